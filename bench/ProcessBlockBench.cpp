// Real-time factors of processBlock: seconds of audio rendered per CPU second.
// Run: vemo_bench --benchmark_counters_tabular=true
#include <cstdlib>

#include <benchmark/benchmark.h>

#include <juce_events/juce_events.h>

#include "VemoProcessor.h"

namespace
{
struct Scenario
{
    const char* name;
    void (*setUp) (VemoProcessor&, juce::MidiBuffer& firstBlock);
    bool retrigger; // hits again whenever the previous hits have decayed
};

void idle (VemoProcessor&, juce::MidiBuffer&) {}

void set (VemoProcessor& p, int index, float value) { p.getParameters()[index]->setValue (value); }

void oneHit (VemoProcessor&, juce::MidiBuffer& midi) { midi.addEvent (juce::MidiMessage::noteOn (1, 48, (juce::uint8) 110), 0); }

// Mono off and 16 notes per section: every one of the 32 noise voices sounds.
void allNoiseVoices (VemoProcessor& p, juce::MidiBuffer& midi)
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

void allEffectsLargestReverb (VemoProcessor& p, juce::MidiBuffer& midi)
{
    oneHit (p, midi);
    set (p, ParameterIndex::ringModDepth, 0.6f);
    set (p, ParameterIndex::crusherBit, 0.5f);
    set (p, ParameterIndex::crusherRate, 0.2f);
    set (p, ParameterIndex::filterResonance, 0.5f);
    set (p, ParameterIndex::reverbSize, 1.0f);
    set (p, ParameterIndex::reverbWet, 0.7f);
}

void allEffectsUnderAllNoiseVoices (VemoProcessor& p, juce::MidiBuffer& midi)
{
    allEffectsLargestReverb (p, midi);
    midi.clear();
    allNoiseVoices (p, midi);
}

// Two 10-second stereo files, written once for the run.
juce::File benchSampleFile (int index)
{
    auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("vemo-bench-samples");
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
void allSampleVoicesLoopingPitchLfo (VemoProcessor& p, juce::MidiBuffer& midi)
{
    p.sampleMode = 0;
    p.loadSampleIntoSlot (benchSampleFile (0).getFullPathName(), 0);
    p.loadSampleIntoSlot (benchSampleFile (1).getFullPathName(), 1);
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

template <int destination>
void lfoAtOneKilohertz (VemoProcessor& p, juce::MidiBuffer& midi)
{
    allNoiseVoices (p, midi);
    set (p, ParameterIndex::lfoDestination, 0.01f + 0.1f * destination);
    set (p, ParameterIndex::lfoRate, 1.0f);
    set (p, ParameterIndex::lfoDepth, 0.8f);
    set (p, ParameterIndex::ringModDepth, 0.5f);
}

void runScenario (benchmark::State& state, const Scenario& scenario)
{
    const double sampleRate = (double) state.range (0);
    const int blockSize = (int) state.range (1);

    VemoProcessor processor;
    processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer firstBlock, midi;
    scenario.setUp (processor, firstBlock);
    midi = firstBlock;

    const int retriggerEvery = (int) (sampleRate * 0.5) / blockSize + 1;
    std::int64_t blocks = 0;
    for (auto _ : state)
    {
        processor.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
        ++blocks;
        midi.clear();
        if (scenario.retrigger && blocks % retriggerEvery == 0)
            midi = firstBlock;
    }

    const double audioSeconds = (double) blocks * blockSize / sampleRate;
    state.counters["realtime_factor"] = benchmark::Counter (audioSeconds, benchmark::Counter::kIsRate);
}

void registerScenario (const Scenario& scenario)
{
    auto* bench = benchmark::RegisterBenchmark (scenario.name, [scenario] (benchmark::State& s) { runScenario (s, scenario); });
    for (long rate : { 44100L, 96000L })
        for (long block : { 32L, 512L })
            bench->Args ({ rate, block });
    bench->ArgNames ({ "rate", "block" })->Unit (benchmark::kMicrosecond);
}
} // namespace

int main (int argc, char** argv)
{
    // Processors read and create their settings files; a benchmark run keeps them
    // out of the user's documents.
    const auto home = juce::File::createTempFile ("vemo-bench-home");
    home.createDirectory();
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    unsetenv ("XDG_DOCUMENTS_DIR");

    juce::ScopedJuceInitialiser_GUI juce;
    registerScenario ({ "Idle", idle, false });
    registerScenario ({ "OneHit", oneHit, true });
    registerScenario ({ "AllNoiseVoicesStereoLimiter", allNoiseVoices, true });
    registerScenario ({ "AllEffectsLargestReverb", allEffectsLargestReverb, true });
    registerScenario ({ "AllEffectsUnderAllNoiseVoices", allEffectsUnderAllNoiseVoices, true });
    registerScenario ({ "AllSampleVoicesLoopingPitchLfo1kHz", allSampleVoicesLoopingPitchLfo, true });
    registerScenario ({ "LfoNoiseGrain1kHz", lfoAtOneKilohertz<0>, true });
    registerScenario ({ "LfoNoiseLevel1kHz", lfoAtOneKilohertz<1>, true });
    registerScenario ({ "LfoSamplePitch1kHz", lfoAtOneKilohertz<2>, true });
    registerScenario ({ "LfoSampleGain1kHz", lfoAtOneKilohertz<3>, true });
    registerScenario ({ "LfoFilterCutoff1kHz", lfoAtOneKilohertz<4>, true });
    registerScenario ({ "LfoCrusherRate1kHz", lfoAtOneKilohertz<5>, true });
    registerScenario ({ "LfoRingModDepth1kHz", lfoAtOneKilohertz<6>, true });
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    home.deleteRecursively();
    return 0;
}
