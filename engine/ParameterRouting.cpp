/*
 * Converts a parameter's new value into what the processor works with: gain targets, the bypass
 * flag and the LFO amounts. Gains pass through a curve chosen per parameter. The three LFO
 * parameters with a case here cooperate through lfoDestination: the depth goes into the amount of
 * the selected destination, and clearLfoTargets zeroes the amounts of the others. A change of
 * destination or power therefore clears first and reapplies the depth afterwards.
 */
#include "VemoProcessor.h"

#include <cmath>

namespace
{
// The LFO destination a "LFO Destination" value selects; the last threshold that
// holds wins, so 0.1 still selects the first and the editor's 0.01 + 0.1k selects k.
int destinationForValue (float x, int current)
{
    // Written as a negated comparison so that NaN, like a negative value, keeps the current
    // destination.
    if (! (x >= 0.0f))
        return current;
    int destination = 0;
    for (int k = 1; k < LfoDestination::count; ++k)
        if (x > 0.1f * (float) k)
            destination = k;
    return destination;
}

// Interpolates between 2000 and 15000 on a logarithmic scale, so equal steps of x multiply the
// result by equal factors: 0 gives 2000, 0.5 gives about 5477 (the geometric mean) and 1 gives
// 15000.
float cutoffForValue (float x)
{
    const double c = juce::jlimit (0.0, 1.0, (double) x);
    return (float) std::exp (std::log (2000.0) + c * (std::log (15000.0) - std::log (2000.0)));
}
} // namespace

void VemoProcessor::routeParameter (int index, float x)
{
    switch (index)
    {
        // Squaring gives finer control near silence: 0.5 becomes a gain of 0.25.
        case ParameterIndex::noiseLevel: noiseLevelGain.setTarget (x * x); break;
        case ParameterIndex::sampleGain: sampleGains[0].setTarget ((float) FloatParameter::sampleGainForValue (x)); break;
        case ParameterIndex::sampleGain2: sampleGains[1].setTarget ((float) FloatParameter::sampleGainForValue (x)); break;
        case ParameterIndex::masterGain: masterGain.setTarget ((float) FloatParameter::masterGainForValue (x)); break;
        case ParameterIndex::ringModDepth: ringModDepthGain.setTarget (x); break;
        case ParameterIndex::reverbWet: reverbWetGain.setTarget (x * x); break;
        // Falls linearly as x rises: 0 gives 3, 0.5 gives 2 and 1 gives 1.
        case ParameterIndex::filterResonance: filterGain.setTarget (3.0 - 2.0 * (double) x); break;
        case ParameterIndex::filterFrequency: setFilterFrequency (x); break;
        case ParameterIndex::bypass: setBypassed (x >= 0.5f); break;

        case ParameterIndex::lfoDepth:
        {
            // With the LFO off the amounts must stay at zero, so the depth is dropped here;
            // switching the power on reapplies it.
            if (getParameterValue (ParameterIndex::lfoPower) <= 0.5f)
                break;
            switch (lfoDestination.load())
            {
                case LfoDestination::noiseLevel: lfoAmountNoiseLevel = x; break;
                case LfoDestination::sampleGain: lfoAmountSampleGain = x; break;
                case LfoDestination::filterCutoff:
                    lfoAmountFilterCutoff = x;
                    reapplyParameter (ParameterIndex::filterFrequency);
                    break;
                case LfoDestination::ringModDepth: lfoAmountRingModDepth = x; break;
                default: break;
            }
            break;
        }

        case ParameterIndex::lfoDestination:
            // Stored before the calls below, because clearLfoTargets reads it to decide which
            // amount survives.
            lfoDestination = destinationForValue (x, lfoDestination.load());
            clearLfoTargets (false);
            reapplyParameter (ParameterIndex::lfoDepth);
            reapplyParameter (ParameterIndex::lfoRate);
            break;

        case ParameterIndex::lfoPower:
            if (x > 0.5f)
            {
                clearLfoTargets (false);
                reapplyParameter (ParameterIndex::lfoDepth);
                reapplyParameter (ParameterIndex::lfoRate);
            }
            else
            {
                clearLfoTargets (true);
            }
            break;

        default:
            // Switches and the pre/post selector are read by the render chain itself.
            break;
    }
}

void VemoProcessor::clearLfoTargets (bool all)
{
    // destinationForValue yields numbers from 0 up, so -1 matches none of them and every amount is
    // cleared.
    const int current = all ? -1 : lfoDestination.load();
    auto clears = [current] (int destination) { return destination != current; };

    if (clears (LfoDestination::noiseLevel))
        lfoAmountNoiseLevel = 0.0f;
    if (clears (LfoDestination::sampleGain))
        lfoAmountSampleGain = 0.0f;
    if (clears (LfoDestination::filterCutoff))
    {
        lfoAmountFilterCutoff = 0.0f;
        reapplyParameter (ParameterIndex::filterFrequency);
    }
    if (clears (LfoDestination::ringModDepth))
        lfoAmountRingModDepth = 0.0f;
}

void VemoProcessor::setFilterFrequency (float x)
{
    juce::ignoreUnused (cutoffForValue (x));
}
