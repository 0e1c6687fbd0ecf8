#include "engine/processor/VemoProcessor.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace
{
bool isOn (float switchValue) noexcept { return switchValue > 0.5f; }

// A soft clip whose output magnitude stays below 1 for any input.
float softLimit (float sample) noexcept
{
    const double x = sample;
    const double a = std::abs (x);
    const double x2 = x * x;
    const double y = ((x2 * 0.215166815390934 * a + 1.05622909486427) * x2 + (a + 1.0)) * x;
    return (float) (y / (std::abs (y) + 1.02718982441289));
}

// Both channels hold only zeros (of either sign): the silence most effects pass on
// unchanged, so they can be skipped.
bool isSilent (const float* left, const float* right, int numSamples) noexcept
{
    std::uint32_t bits = 0;
    for (int i = 0; i < numSamples; ++i)
    {
        std::uint32_t l, r;
        std::memcpy (&l, left + i, sizeof (l));
        std::memcpy (&r, right + i, sizeof (r));
        bits |= (l | r) & 0x7fffffffu;
    }
    return bits == 0;
}

// About -180 dBFS: 36 dB under the smallest step of a 24-bit output.
constexpr float silenceFloor = 1.0e-9f;

// Once the voices have ended and the effects' tails have decayed, the filters and the
// reverb keep circulating values of the order of 1e-38 that never reach zero. A block
// lying wholly under the floor holds nothing but that residue: it goes out as exact
// silence, which hosts and the plug-ins after this one detect.
void settleToExactSilence (juce::AudioBuffer<float>& stereo, int numSamples) noexcept
{
    if (stereo.getMagnitude (0, 0, numSamples) < silenceFloor && stereo.getMagnitude (1, 0, numSamples) < silenceFloor)
        stereo.clear (0, numSamples);
}
} // namespace

void VemoProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    const int numSamples = buffer.getNumSamples();
    const int numChannels = getTotalNumOutputChannels();

    buffer.clear();
    prepareScratchBuffers (numSamples);
    feedKeyActivityMeters (midi, numSamples);

    if (isBypassed())
        return;

    if (numChannels == 2 && buffer.getNumChannels() >= 2)
    {
        renderBlock (buffer, midi, numSamples);
    }
    else if (numChannels == 1 && buffer.getNumChannels() >= 1)
    {
        // A mono bus hears the left channel of the stereo render.
        monoRenderBuffer.setSize (2, numSamples, false, false, true);
        monoRenderBuffer.clear();
        monoRenderBuffer.copyFrom (0, 0, buffer, 0, 0, numSamples);
        monoRenderBuffer.copyFrom (1, 0, buffer, 0, 0, numSamples);
        renderBlock (monoRenderBuffer, midi, numSamples);
        buffer.copyFrom (0, 0, monoRenderBuffer, 0, 0, numSamples);
    }
}

void VemoProcessor::feedKeyActivityMeters (const juce::MidiBuffer& midi, int numSamples)
{
    for (const auto metadata : midi)
    {
        // Events without a note byte say nothing about a section.
        if (metadata.numBytes < 2)
            continue;
        const auto* bytes = metadata.data;
        const int section = bytes[1] < noteSplit.load (std::memory_order_relaxed) ? 0 : 1;
        const bool noteOn = (bytes[0] & 0xF0) == 0x90 && metadata.numBytes >= 3 && bytes[2] != 0;
        activityLevels[(size_t) section] = keyActivityMeters[(size_t) section].process (noteOn ? 1.0 : 0.0);
    }

    // The meters are shown, not heard: one step for the block's silent samples.
    for (size_t section = 0; section < 2; ++section)
        activityLevels[section] = keyActivityMeters[section].processSilence (numSamples);
}

double VemoProcessor::readHostTempo()
{
    if (auto* head = getPlayHead())
    {
        if (const auto position = head->getPosition())
        {
            hostPosition.resetToDefault();
            if (const auto bpm = position->getBpm())
            {
                hostPosition.bpm = *bpm;
                return *bpm;
            }
        }
    }
    hostPosition.bpm = fallbackTempoBpm;
    return fallbackTempoBpm;
}

void VemoProcessor::addAutoPlayEvents (juce::MidiBuffer& midi, int numSamples)
{
    double tempo = readHostTempo();
    if (tempo != autoPlayBpm)
    {
        if (! (tempo > 0.0))
            tempo = fallbackTempoBpm;
        autoPlayBpm = tempo;
        autoPlayPeriod = juce::jmax (1, (int) (currentSampleRate / 1000.0 * (autoPlayBarMillisecondsAtOneBpm / tempo * autoPlayStepOfBar)));
    }

    for (int i = 0; i < numSamples; ++i)
    {
        ++autoPlayStep;
        const bool noteOn = autoPlayStep >= autoPlayPeriod;
        if (! noteOn && autoPlayStep != autoPlayPeriod / 2)
            continue;

        const bool longNote = autoPlayCount >= autoPlayShortHitsPerLongHit;
        const int note = (longNote ? noteLong.load() : noteShort.load()) & 127;
        midi.addEvent (noteOn ? juce::MidiMessage::noteOn (1, note, (juce::uint8) 127)
                              : juce::MidiMessage::noteOff (1, note, (juce::uint8) 0),
                       i);

        if (noteOn)
            autoPlayStep = 0;
        autoPlayCount = longNote ? 0 : autoPlayCount + 1;
    }
}

void VemoProcessor::renderBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi, int numSamples)
{
    juce::ScopedNoDenormals noDenormals;

    juce::MidiBuffer* renderMidi = &midi;
    if (autoPlayEnabled.load (std::memory_order_relaxed))
    {
        autoPlayMidi.clear();
        autoPlayMidi.addEvents (midi, 0, -1, 0);
        addAutoPlayEvents (autoPlayMidi, numSamples);
        // The caller's buffer takes a copy of the merged events (they are the plug-in's
        // MIDI out). Swapping would leave the host's storage here, too small perhaps for
        // the next block's events.
        midi.clear();
        midi.addEvents (autoPlayMidi, 0, -1, 0);
        renderMidi = &autoPlayMidi;
    }

    buffer.clear();
    sampleLayerBuffer.clear();

    if (isOn (getParameterValue (ParameterIndex::noisePower)))
        renderNoiseLayer (buffer, *renderMidi, numSamples);

    const bool samplesOn = isOn (getParameterValue (ParameterIndex::samplePower));
    if (getParameterValue (ParameterIndex::samplePostFilter) == 0.0f && samplesOn)
    {
        // Silence added would change nothing.
        if (renderSampleLayer (sampleLayerBuffer, *renderMidi, numSamples))
            for (int channel = 0; channel < 2; ++channel)
                buffer.addFrom (channel, 0, sampleLayerBuffer, channel, 0, numSamples);
    }

    auto* left = buffer.getWritePointer (0);
    auto* right = buffer.getWritePointer (1);

    const auto order = readModuleOrderForBlock();
    for (int slot = 0; slot < EffectCode::count; ++slot)
    {
        switch (order[(size_t) slot])
        {
            case EffectCode::ringMod:
                if (isOn (getParameterValue (ParameterIndex::ringModPower)))
                    processRingModSlot (left, right, numSamples);
                break;

            case EffectCode::crusher:
                if (isOn (getParameterValue (ParameterIndex::crusherPower))
                    && ! (bitCrusher.passesSilenceUnchanged() && isSilent (left, right, numSamples)))
                    bitCrusher.process (left, right, numSamples);
                break;

            case EffectCode::filter:
                if (isOn (getParameterValue (ParameterIndex::filterPower)))
                    processFilterSlot (buffer, numSamples);
                // The post-filter sample layer joins here, whether the filter runs or not.
                if (getParameterValue (ParameterIndex::samplePostFilter) != 0.0f && samplesOn)
                {
                    if (renderSampleLayer (sampleLayerBuffer, *renderMidi, numSamples))
                        for (int channel = 0; channel < 2; ++channel)
                            buffer.addFrom (channel, 0, sampleLayerBuffer, channel, 0, numSamples);
                }
                break;

            case EffectCode::reverb:
                if (isOn (getParameterValue (ParameterIndex::reverbPower)))
                    processReverbSlot (buffer, reverbBuffer, numSamples);
                break;

            default:
                break; // an unknown code leaves its slot empty
        }
    }

    // Gain and limiter leave silence silent.
    if (isSilent (left, right, numSamples))
    {
        masterGain.skip (numSamples);
        return;
    }

    for (int i = 0; i < numSamples; ++i)
    {
        const float gain = masterGain.getNextValue();
        left[i] *= gain;
        right[i] *= gain;
    }

    if (limiterOn.load (std::memory_order_relaxed))
    {
        for (int i = 0; i < numSamples; ++i)
        {
            left[i] = softLimit (left[i]);
            right[i] = softLimit (right[i]);
        }
    }

    settleToExactSilence (buffer, numSamples);
}

void VemoProcessor::renderNoiseLayer (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi, int numSamples)
{
    if ((int) noiseGrainLfoValues.size() < numSamples)
        noiseGrainLfoValues.resize ((size_t) numSamples); // only a block larger than announced
    noiseGrainLfo.fillNextValues (noiseGrainLfoValues.data(), numSamples);

    for (auto& synth : noiseSynths)
    {
        if (synth != nullptr)
        {
            synth->setBlockLfoValues (noiseGrainLfoValues.data());
            synth->renderNextBlock (buffer, midi, 0, numSamples);
        }
    }

    auto* left = buffer.getWritePointer (0);
    auto* right = buffer.getWritePointer (1);
    const float lfoAmount = lfoAmountNoiseLevel.load (std::memory_order_relaxed);
    const bool silent = isSilent (left, right, numSamples);
    if (silent)
    {
        noiseLevelGain.skip (numSamples);
        if (lfoAmount > 0.0f)
            skipMainLfo (numSamples);
    }
    else
    {
        for (int i = 0; i < numSamples; ++i)
        {
            float gain = noiseLevelGain.getNextValue();
            if (lfoAmount > 0.0f)
                gain = mainLfo.getNextValue (0) * lfoAmount + gain;
            left[i] *= gain;
            right[i] *= gain;
        }
    }

    if (! isOn (getParameterValue (ParameterIndex::noiseStereo)))
        return;

    // The right channel becomes the left one 14 ms later, and the two feed each
    // other a little out of phase, which widens the hit.
    auto& delay = noiseStereoDelay;
    if (silent && delay.silentRun >= delay.length)
    {
        // Only zeros are in the line: the indices move on and the output stays silent.
        delay.writeIndex = (delay.writeIndex + numSamples) % delay.length;
        delay.readIndex = (delay.readIndex + numSamples) % delay.length;
        return;
    }
    delay.silentRun = silent ? delay.silentRun + numSamples : 0;
    for (int i = 0; i < numSamples; ++i)
    {
        if (++delay.writeIndex >= delay.length)
            delay.writeIndex = 0;
        if (++delay.readIndex >= delay.length)
            delay.readIndex = 0;

        delay.samples[(size_t) delay.writeIndex] = left[i];
        const double delayed = delay.samples[(size_t) delay.readIndex];
        const double newLeft = left[i] - 0.125 * delayed;
        left[i] = (float) newLeft;
        right[i] = (float) (delayed - 0.125 * (double) left[i]);
    }
}

bool VemoProcessor::renderSampleLayer (juce::AudioBuffer<float>& target, juce::MidiBuffer& midi, int numSamples)
{
    // One run of the LFO per block, shared by both slots.
    const float lfoAmount = lfoAmountSampleGain.load (std::memory_order_relaxed);
    if (lfoAmount > 0.0f)
    {
        if ((int) sampleGainLfoValues.size() < numSamples)
            sampleGainLfoValues.resize ((size_t) numSamples); // only a block larger than announced
        for (int i = 0; i < numSamples; ++i)
            sampleGainLfoValues[(size_t) i] = mainLfo.getNextValue (0) * lfoAmount;
    }

    bool sounded = false;
    for (int slot = 0; slot < 2; ++slot)
    {
        auto& slotBuffer = slotBuffers[(size_t) slot];
        slotBuffer.clear (0, numSamples);

        // A slot without a file renders nothing and its synthesiser never sees the block's MIDI.
        if (auto* synth = sampleSynths[(size_t) slot].get(); synth != nullptr && sampleReaders[(size_t) slot] != nullptr)
            synth->renderNextBlock (slotBuffer, midi, 0, numSamples);

        auto* left = slotBuffer.getWritePointer (0);
        auto* right = slotBuffer.getWritePointer (1);
        auto& gainSmoother = sampleGains[(size_t) slot];
        if (isSilent (left, right, numSamples))
        {
            gainSmoother.skip (numSamples);
            continue;
        }
        sounded = true;
        for (int i = 0; i < numSamples; ++i)
        {
            float gain = gainSmoother.getNextValue();
            if (lfoAmount > 0.0f)
                gain += sampleGainLfoValues[(size_t) i];
            left[i] *= gain;
            right[i] *= gain;
        }
    }

    // Two silent slots leave the target as the caller cleared it.
    if (! sounded)
        return false;
    for (int channel = 0; channel < 2; ++channel)
    {
        target.copyFrom (channel, 0, slotBuffers[0], channel, 0, numSamples);
        target.addFrom (channel, 0, slotBuffers[1], channel, 0, numSamples);
    }
    return true;
}

void VemoProcessor::skipMainLfo (int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
        mainLfo.getNextValue (0);
}

void VemoProcessor::processRingModSlot (float* left, float* right, int numSamples)
{
    const float lfoAmount = lfoAmountRingModDepth.load (std::memory_order_relaxed);

    // Silence stays silent, and a depth of 0 passes the input through unchanged; the
    // carrier, the depth and the LFO still move on.
    const bool identity = ! (lfoAmount > 0.0f) && ringModDepthGain.isSettled() && ringModDepthGain.getCurrentValue() == 0.0f;
    if (identity || isSilent (left, right, numSamples))
    {
        ringModDepthGain.skip (numSamples);
        if (lfoAmount > 0.0f)
            skipMainLfo (numSamples);
        ringModOscillator.skip (numSamples);
        return;
    }

    for (int i = 0; i < numSamples; ++i)
    {
        float depth = ringModDepthGain.getNextValue();
        if (lfoAmount > 0.0f)
            depth = mainLfo.getNextValue (0) * lfoAmount + depth;
        const float carrier = ringModOscillator.getNextSample();
        left[i] = carrier * depth * left[i] + (1.0f - depth) * left[i];
        right[i] = carrier * depth * right[i] + (1.0f - depth) * right[i];
    }
}

void VemoProcessor::processFilterSlot (juce::AudioBuffer<float>& buffer, int numSamples)
{
    auto* left = buffer.getWritePointer (0);
    auto* right = buffer.getWritePointer (1);
    const float lfoAmount = lfoAmountFilterCutoff.load (std::memory_order_relaxed);

    // Silence through empty, settled stages is silence.
    if (! (lfoAmount > 0.0f) && filterGain.isSettled() && filterStages[0].isSettledAndEmpty()
        && filterStages[1].isSettledAndEmpty() && isSilent (left, right, numSamples))
        return;

    // With no LFO and no ramp, both stages step with their coefficients held, side by side.
    StateVariableFilter::Steady first, second;
    if (! (lfoAmount > 0.0f) && filterStages[0].takeSteady (first) && filterStages[1].takeSteady (second))
    {
        for (int i = 0; i < numSamples; ++i)
        {
            const float l = second.step (first.step (left[i], 0), 0);
            const float r = second.step (first.step (right[i], 1), 1);
            const auto gain = (float) filterGain.getNextValue();
            left[i] = l * gain;
            right[i] = r * gain;
        }
        filterStages[0].putSteady (first);
        filterStages[1].putSteady (second);
        return;
    }

    for (int i = 0; i < numSamples; ++i)
    {
        if (lfoAmount > 0.0f)
        {
            const float u = mainLfo.getNextUnipolarValue();
            if (i % 16 == 0)
            {
                const float cutoff = cutoffForFilterValue ((double) getParameterValue (ParameterIndex::filterFrequency) + u * lfoAmount);
                for (auto& stage : filterStages)
                    stage.setCutoff (juce::jmax (1.0f, juce::jmin (cutoff, stage.getCutoffLimit())));
            }
        }

        float l = filterStages[0].processSample (left[i], 0);
        float r = filterStages[0].processSample (right[i], 1);
        l = filterStages[1].processSample (l, 0);
        r = filterStages[1].processSample (r, 1);

        const auto gain = (float) filterGain.getNextValue();
        left[i] = l * gain;
        right[i] = r * gain;
    }
}

void VemoProcessor::processReverbSlot (juce::AudioBuffer<float>& buffer, juce::AudioBuffer<float>& scratch, int numSamples)
{
    if (getParameterValue (ParameterIndex::reverbWet) <= 0.0f)
        return;

    for (int channel = 0; channel < 2; ++channel)
        scratch.copyFrom (channel, 0, buffer, channel, 0, numSamples);

    auto* wetLeft = scratch.getWritePointer (0);
    auto* wetRight = scratch.getWritePointer (1);
    reverb.process (wetLeft, wetRight, wetLeft, wetRight, numSamples);

    // The dry signal stays at full level; the tail goes on top.
    auto* left = buffer.getWritePointer (0);
    auto* right = buffer.getWritePointer (1);
    for (int i = 0; i < numSamples; ++i)
    {
        const float wet = reverbWetGain.getNextValue();
        left[i] += wetLeft[i] * wet;
        right[i] += wetRight[i] * wet;
    }
}
