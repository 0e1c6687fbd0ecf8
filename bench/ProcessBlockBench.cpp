// Real-time factors of processBlock: seconds of audio rendered per CPU second.
// Run: vemo_bench --benchmark_counters_tabular=true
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
    juce::ScopedJuceInitialiser_GUI juce;
    registerScenario ({ "Idle", idle, false });
    registerScenario ({ "OneHit", oneHit, true });
    registerScenario ({ "AllNoiseVoicesStereoLimiter", allNoiseVoices, true });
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
    return 0;
}
