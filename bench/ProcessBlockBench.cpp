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

namespace VemoBench
{
// Other benchmark files add their scenarios through this.
void addScenario (const char* name, void (*setUp) (VemoProcessor&, juce::MidiBuffer&), bool retrigger)
{
    registerScenario ({ name, setUp, retrigger });
}
} // namespace VemoBench

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    registerScenario ({ "Idle", idle, false });
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
