#pragma once

#include <vector>

#include "engine/processor/VemoProcessor.h"

// The render scenarios the benchmarks time and the audio-thread audit checks: each
// sets a prepared processor up and fills the MIDI of the block that starts it.
namespace RenderScenarios
{
struct Scenario
{
    const char* name;
    void (*setUp) (VemoProcessor&, juce::MidiBuffer& firstBlock);
    bool retrigger; // the first block's MIDI is sent again whenever the hits have faded
};

inline void set (VemoProcessor& p, int index, float value) { p.getParameters()[index]->setValue (value); }

inline void idle (VemoProcessor&, juce::MidiBuffer&) {}

inline void oneHit (VemoProcessor&, juce::MidiBuffer& midi) { midi.addEvent (juce::MidiMessage::noteOn (1, 48, (juce::uint8) 110), 0); }

// Mono off and 16 notes per section: every one of the 32 noise voices sounds.
inline void allNoiseVoices (VemoProcessor& p, juce::MidiBuffer& midi)
{
    p.setMono (false);
    p.limiterOn = true;
    set (p, ParameterIndex::noiseStereo, 1.0f);
    set (p, ParameterIndex::decayShort, 1.0f);
    set (p, ParameterIndex::decayLong, 1.0f);
    for (int i = 0; i < 16; ++i)
    {
        midi.addEvent (juce::MidiMessage::noteOn (1, 40 + i, (juce::uint8) 110), 0);
        midi.addEvent (juce::MidiMessage::noteOn (1, 70 + i, (juce::uint8) 110), 0);
    }
}

// All four effects at work, the reverb at its largest.
inline void setAllEffectsLargestReverb (VemoProcessor& p)
{
    set (p, ParameterIndex::ringModDepth, 0.6f);
    set (p, ParameterIndex::crusherBit, 0.5f);
    set (p, ParameterIndex::crusherRate, 0.2f);
    set (p, ParameterIndex::filterResonance, 0.5f);
    set (p, ParameterIndex::reverbSize, 1.0f);
    set (p, ParameterIndex::reverbWet, 0.7f);
}

inline void allEffectsLargestReverb (VemoProcessor& p, juce::MidiBuffer& midi)
{
    oneHit (p, midi);
    setAllEffectsLargestReverb (p);
}

inline void allEffectsUnderAllNoiseVoices (VemoProcessor& p, juce::MidiBuffer& midi)
{
    allEffectsLargestReverb (p, midi);
    midi.clear();
    allNoiseVoices (p, midi);
}

// Two 10-second stereo files of noise, written once per run into the given folder.
inline juce::File longSampleFile (int index)
{
    auto folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("scenario-samples");
    auto file = folder.getChildFile ("sample" + juce::String (index) + ".wav");
    if (file.existsAsFile())
        return file;
    folder.createDirectory();
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (new juce::FileOutputStream (file), 44100.0, 2, 16, {}, 0));
    juce::AudioBuffer<float> block (2, 44100);
    juce::Random random (index);
    for (int second = 0; second < 10; ++second)
    {
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 44100; ++i)
                block.setSample (c, i, random.nextFloat() * 0.5f - 0.25f);
        writer->writeFromAudioSampleBuffer (block, 0, 44100);
    }
    return file;
}

// 32 sample voices looping over two 10-second files with the pitch LFO at 1 kHz.
inline void allSampleVoicesLoopingPitchLfo (VemoProcessor& p, juce::MidiBuffer& midi)
{
    p.sampleMode = 0;
    p.loadSampleIntoSlot (longSampleFile (0).getFullPathName(), 0);
    p.loadSampleIntoSlot (longSampleFile (1).getFullPathName(), 1);
    p.setSampleLoop (true, 0);
    p.setSampleLoop (true, 1);
    set (p, ParameterIndex::noisePower, 0.0f);
    set (p, ParameterIndex::lfoDestination, 0.21f);
    set (p, ParameterIndex::lfoRate, 1.0f);
    set (p, ParameterIndex::lfoDepth, 0.7f);
    p.setMono (false);
    p.setOneShot (false);
    set (p, ParameterIndex::decayShort, 1.0f);
    set (p, ParameterIndex::decayLong, 1.0f);
    for (int i = 0; i < 16; ++i)
    {
        midi.addEvent (juce::MidiMessage::noteOn (1, 40 + i, (juce::uint8) 110), 0);
        midi.addEvent (juce::MidiMessage::noteOn (1, 70 + i, (juce::uint8) 110), 0);
    }
}

// Every voice and both samples sounding, with the LFO at 1 kHz on one destination.
template <int destination>
void lfoAtOneKilohertz (VemoProcessor& p, juce::MidiBuffer& midi)
{
    allSampleVoicesLoopingPitchLfo (p, midi);
    set (p, ParameterIndex::noisePower, 1.0f);
    set (p, ParameterIndex::lfoDestination, 0.01f + 0.1f * destination);
    set (p, ParameterIndex::lfoRate, 1.0f);
    set (p, ParameterIndex::lfoDepth, 0.8f);
    set (p, ParameterIndex::ringModDepth, 0.5f);
}

// Everything at once: all 32 noise and 32 looping sample voices, all four effects
// with the largest reverb, the LFO at 1 kHz on the filter cutoff, Noise Stereo and
// the limiter.
inline void worstCase (VemoProcessor& p, juce::MidiBuffer& midi)
{
    lfoAtOneKilohertz<4> (p, midi);
    set (p, ParameterIndex::noiseStereo, 1.0f);
    p.limiterOn = true;
    setAllEffectsLargestReverb (p);
}

inline void autoPlay (VemoProcessor& p, juce::MidiBuffer&)
{
    p.autoPlayEnabled = true;
    set (p, ParameterIndex::reverbWet, 0.3f);
}

inline std::vector<Scenario> all()
{
    return {
        { "Idle", idle, false },
        { "OneHit", oneHit, true },
        { "AllNoiseVoicesStereoLimiter", allNoiseVoices, true },
        { "AllEffectsLargestReverb", allEffectsLargestReverb, true },
        { "AllEffectsUnderAllNoiseVoices", allEffectsUnderAllNoiseVoices, true },
        { "AllSampleVoicesLoopingPitchLfo1kHz", allSampleVoicesLoopingPitchLfo, true },
        { "LfoNoiseGrain1kHz", lfoAtOneKilohertz<0>, true },
        { "LfoNoiseLevel1kHz", lfoAtOneKilohertz<1>, true },
        { "LfoSamplePitch1kHz", lfoAtOneKilohertz<2>, true },
        { "LfoSampleGain1kHz", lfoAtOneKilohertz<3>, true },
        { "LfoFilterCutoff1kHz", lfoAtOneKilohertz<4>, true },
        { "LfoCrusherRate1kHz", lfoAtOneKilohertz<5>, true },
        { "LfoRingModDepth1kHz", lfoAtOneKilohertz<6>, true },
        { "AutoPlay", autoPlay, false },
        { "WorstCase", worstCase, true },
    };
}
} // namespace RenderScenarios
