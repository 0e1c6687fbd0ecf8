/*
 * Carries a parameter's value to the parts of the sound engine it controls: routeParameter
 * converts the value to what its target takes and hands it to voices, effects, gains, meters or
 * LFO amounts. The LFO's power, destination and depth depend on each other, so the first two clear
 * stale targets and then call reapplyParameter for the values that must land again. That chain
 * runs from power or destination to depth and on to the filter frequency, whose case reapplies
 * nothing, so it ends there.
 */
#include "engine/processor/VemoProcessor.h"

#include <cmath>

void VemoProcessor::routeParameter (int index, float x)
{
    switch (index)
    {
        case ParameterIndex::noiseGrain:
            // Both sections take the same spread, 100 times the value: 0.25 becomes 25.
            for (int section = 0; section < 2; ++section)
                forEachNoiseVoice (section, [x] (vornik::NoiseVoice& voice) { voice.setSpread (100.0f * x); });
            break;

        case ParameterIndex::attackShort:
        case ParameterIndex::attackLong:
        {
            const int section = index == ParameterIndex::attackShort ? 0 : 1;
            if (! sectionSynthsExist (section))
                break;
            // The length is in samples, so it holds only for the current sample rate and must be
            // routed again after a rate change: 0.01 s is 480 samples at 48000 Hz.
            const auto samples = (float) (FloatParameter::attackSecondsForValue (x) * currentSampleRate);
            forEachVoice (section, [samples] (auto& voice) { voice.setAttackRate (samples); });
            break;
        }

        case ParameterIndex::decayShort:
        case ParameterIndex::decayLong:
        {
            const bool shortSection = index == ParameterIndex::decayShort;
            const int section = shortSection ? 0 : 1;
            const double fraction = shortSection ? FloatParameter::shortDecayFractionForValue (x) : FloatParameter::longDecayFractionForValue (x);
            const double longest = shortSection ? FloatParameter::longestShortDecaySeconds : FloatParameter::longestLongDecaySeconds;
            // The curve gives a fraction of the section's longest decay. A fraction of 0.5 with a
            // longest decay of 2 s would be 48000 samples at 48000 Hz.
            const auto samples = (float) (fraction * currentSampleRate * longest);
            if (sectionSynthsExist (section))
            {
                forEachVoice (section, [samples] (auto& voice) { voice.setDecayRate (samples); });
            }
            // The meter's release follows the decay: the long section's tails ring longer.
            const double meterReleaseMs = shortSection ? 250.0 + 500.0 * x * x : 1000.0 + 6000.0 * x * x;
            // This runs even when the section has no synths. At x = 0.5 the release is 375 ms for
            // the short section and 2500 ms for the long one; the ends are 250 and 750 ms, and
            // 1000 and 7000 ms.
            keyActivityMeters[(size_t) section].prepare ((int) currentSampleRate, 0.0, meterReleaseMs);
            break;
        }

        case ParameterIndex::lfoRate:
        {
            // One rate goes to every receiver in this case; one left out would keep running at its
            // old rate. Noise voices are not visited, as the grain has noiseGrainLfo.
            const auto hz = (float) FloatParameter::lfoRateForValue (x);
            for (int section = 0; section < 2; ++section)
                forEachSampleVoice (section, [hz] (auto& voice) { voice.setLfoRate (hz); });
            noiseGrainLfo.setRate (hz);
            bitCrusher.setLfoRate (hz);
            mainLfo.setRate (hz);
            break;
        }

        case ParameterIndex::ringModFreq:
            ringModOscillator.setFrequency (FloatParameter::ringModFrequencyForValue (x));
            break;

        case ParameterIndex::crusherBit: bitCrusher.setBits (FloatParameter::crusherBitsForValue (x)); break;
        case ParameterIndex::crusherRate: bitCrusher.setRate (x); break;
        case ParameterIndex::reverbSize: reverb.setParameter (5, x); break;

        case ParameterIndex::randomness:
            for (int section = 0; section < 2; ++section)
            {
                // Skips just this section, so a missing first section does not keep the second
                // from being set.
                if (! sectionSynthsExist (section))
                    continue;
                forEachVoice (section, [x] (auto& voice) { voice.setRandomness (x); });
            }
            break;

        case ParameterIndex::samplePitch:
        case ParameterIndex::samplePitch2:
        {
            const int section = index == ParameterIndex::samplePitch ? 0 : 1;
            forEachSampleVoice (section, [x] (vornik::SampleVoice& voice) { voice.setPitch (x); });
            break;
        }

        case ParameterIndex::sampleStart:
        case ParameterIndex::sampleStart2:
        {
            const int section = index == ParameterIndex::sampleStart ? 0 : 1;
            forEachSampleVoice (section, [x] (vornik::SampleVoice& voice) { voice.setStartFraction (x); });
            break;
        }

        // Noise level and reverb wet share one gain curve and the two sample gains share another,
        // while the ring modulator's depth is used as it is.
        case ParameterIndex::noiseLevel: noiseLevelGain.setTarget ((float) FloatParameter::levelGainForValue (x)); break;
        case ParameterIndex::sampleGain: sampleGains[0].setTarget ((float) FloatParameter::sampleGainForValue (x)); break;
        case ParameterIndex::sampleGain2: sampleGains[1].setTarget ((float) FloatParameter::sampleGainForValue (x)); break;
        case ParameterIndex::masterGain: masterGain.setTarget ((float) FloatParameter::masterGainForValue (x)); break;
        case ParameterIndex::ringModDepth: ringModDepthGain.setTarget (x); break;
        case ParameterIndex::reverbWet: reverbWetGain.setTarget ((float) FloatParameter::levelGainForValue (x)); break;
        case ParameterIndex::filterResonance:
            for (auto& stage : filterStages)
                stage.setResonance (0.75f * x);
            // The gain falls as the resonance rises: 3 at x = 0, 2 at 0.5 and 1 at 1.
            filterGain.setTarget (3.0 - 2.0 * (double) x);
            break;
        case ParameterIndex::filterFrequency: setFilterFrequency (x); break;
        // Exactly 0.5 counts as on here, whereas the LFO's power needs more than 0.5.
        case ParameterIndex::bypass: setBypassed (x >= 0.5f); break;

        case ParameterIndex::lfoDepth:
        {
            // With the LFO off the depth goes nowhere; switching it on reapplies it. The test
            // reads the stored parameter, so the power must already hold its new value when its
            // own case gets here.
            if (getParameterValue (ParameterIndex::lfoPower) <= 0.5f)
                break;
            switch (lfoDestination.load())
            {
                case LfoDestination::noiseGrain:
                    for (int section = 0; section < 2; ++section)
                        forEachNoiseVoice (section, [x] (vornik::NoiseVoice& voice) {
                            voice.setGrainLfoAmount (x);
                            // At depth 0 the voice is given its own spread again, so that it goes
                            // on from the unmodulated value.
                            if (x == 0.0f)
                                voice.setSpread (voice.getSpread());
                        });
                    break;
                case LfoDestination::noiseLevel: lfoAmountNoiseLevel = x; break;
                case LfoDestination::samplePitch:
                    for (int section = 0; section < 2; ++section)
                        forEachSampleVoice (section, [x] (vornik::SampleVoice& voice) {
                            voice.setPitchLfoAmount (x);
                            if (x == 0.0f)
                                voice.requestPlaybackRateUpdate();
                        });
                    break;
                case LfoDestination::sampleGain: lfoAmountSampleGain = x; break;
                case LfoDestination::filterCutoff:
                    lfoAmountFilterCutoff = x;
                    // Sets the stages to the parameter's own cutoff again, after the new amount is
                    // stored.
                    reapplyParameter (ParameterIndex::filterFrequency);
                    break;
                case LfoDestination::crusherRate: bitCrusher.setHoldLfoDepth (x); break;
                case LfoDestination::ringModDepth: lfoAmountRingModDepth = x; break;
                default: break;
            }
            break;
        }

        case ParameterIndex::lfoDestination:
        {
            // A value that selects nothing keeps the destination there is.
            const int selected = LfoDestination::forValue (x);
            // 0.25 passes the thresholds 0.1 and 0.2 and selects 2, samplePitch; a negative value
            // or NaN gives -1.
            if (selected >= 0)
                lfoDestination = selected;

            // The destination must be stored before this call, which spares the stored one and
            // zeroes the others. Without it the previous target would keep its amount once the
            // depth lands on the new one.
            clearLfoTargets (false);
            reapplyParameter (ParameterIndex::lfoDepth);
            reapplyParameter (ParameterIndex::lfoRate);
            break;
        }

        case ParameterIndex::lfoPower:
            if (x > 0.5f)
            {
                clearLfoTargets (false);
                reapplyParameter (ParameterIndex::lfoDepth);
                reapplyParameter (ParameterIndex::lfoRate);
            }
            else
            {
                // Here the current destination is cleared too, since the depth case does nothing
                // while the power is off.
                clearLfoTargets (true);
            }
            break;

        default:
            // Switches and the pre/post selector are read by the render chain itself.
            break;
    }
}

// Takes the LFO's amount away from its targets: from all of them, or from all but the current
// destination, whose amount the caller then sets through the depth.
void VemoProcessor::clearLfoTargets (bool all)
{
    // No destination has the code -1, so with it every test below holds. With 2 stored and all
    // false, samplePitch is left alone and the other six are cleared. The single load keeps one
    // answer for the whole pass.
    const int current = all ? -1 : lfoDestination.load();
    auto clears = [current] (int destination) { return destination != current; };

    if (clears (LfoDestination::noiseGrain))
        for (int section = 0; section < 2; ++section)
            forEachNoiseVoice (section, [] (vornik::NoiseVoice& voice) {
                voice.setGrainLfoAmount (0.0f);
                voice.setSpread (voice.getSpread());
            });
    if (clears (LfoDestination::noiseLevel))
        lfoAmountNoiseLevel = 0.0f;
    if (clears (LfoDestination::samplePitch))
        for (int section = 0; section < 2; ++section)
            forEachSampleVoice (section, [] (vornik::SampleVoice& voice) {
                voice.setPitchLfoAmount (0.0f);
                voice.requestPlaybackRateUpdate();
            });
    if (clears (LfoDestination::sampleGain))
        lfoAmountSampleGain = 0.0f;
    if (clears (LfoDestination::filterCutoff))
    {
        // The amount goes to 0 before the cutoff is set again, the same order as in the depth
        // case.
        lfoAmountFilterCutoff = 0.0f;
        reapplyParameter (ParameterIndex::filterFrequency);
    }
    if (clears (LfoDestination::crusherRate))
        bitCrusher.setHoldLfoDepth (0.0f);
    if (clears (LfoDestination::ringModDepth))
        lfoAmountRingModDepth = 0.0f;
}

// Values outside 0 to 1 are clamped before conversion, so 1.2 gives the same cutoff as 1.
float VemoProcessor::cutoffForFilterValue (double x) noexcept
{
    return (float) FloatParameter::filterCutoffForValue (juce::jlimit (0.0, 1.0, x));
}

void VemoProcessor::setFilterFrequency (float x)
{
    const float cutoff = cutoffForFilterValue (x);
    // Each stage is held to its own limit, and a cutoff below 1 is raised to 1.
    for (auto& stage : filterStages)
        stage.setCutoff (cutoff < 1.0f ? 1.0f : juce::jmin (cutoff, stage.getCutoffLimit()));
}
