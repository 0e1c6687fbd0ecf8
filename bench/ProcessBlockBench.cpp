// Real-time factors of processBlock: seconds of audio rendered per CPU second.
// Run: vemo_bench --benchmark_counters_tabular=true
#include <cstdlib>

#include <benchmark/benchmark.h>

#include <juce_events/juce_events.h>

#include "NotificationsSwitch.h"
#include "OfflineTestHome.h"
#include "RenderScenarios.h"

namespace
{
void runScenario (benchmark::State& state, const RenderScenarios::Scenario& scenario)
{
    const double sampleRate = (double) state.range (0);
    const int blockSize = (int) state.range (1);

    // Several megabytes (the reverb lines are members): never on the stack.

    auto processorOwner = std::make_unique<VemoProcessor>();

    auto& processor = *processorOwner;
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
} // namespace

int main (int argc, char** argv)
{
    // Processors read and create their settings files; a benchmark run keeps them
    // out of the user's documents, and its instances never ask the outside for news.
    const auto home = juce::File::createTempFile ("vemo-bench-home");
    home.createDirectory();
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    unsetenv ("XDG_DOCUMENTS_DIR");
    NotificationsSwitch::switchOff();
    OfflineTestHome::keepRequestsOnTheMachine();

    juce::ScopedJuceInitialiser_GUI juce;
    for (const auto& scenario : RenderScenarios::all())
    {
        auto* bench = benchmark::RegisterBenchmark (scenario.name, [scenario] (benchmark::State& s) { runScenario (s, scenario); });
        for (long rate : { 44100L, 96000L })
            for (long block : { 32L, 512L })
                bench->Args ({ rate, block });
        bench->ArgNames ({ "rate", "block" })->Unit (benchmark::kMicrosecond);
    }
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    home.deleteRecursively();
    return 0;
}
