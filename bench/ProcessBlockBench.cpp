// Real-time factors of processBlock: seconds of audio rendered per CPU second.
// Run: vemo_bench --benchmark_counters_tabular=true
// Interleaved against a baseline build: vemo_bench --round-robin --baseline=PATH (RoundRobin.h)
#include <cstdlib>
#include <cstring>

#include <benchmark/benchmark.h>

#include <juce_events/juce_events.h>

#include "NotificationsSwitch.h"
#include "OfflineTestHome.h"
#include "RealtimeCases.h"
#include "RenderScenarios.h"
#include "RoundRobin.h"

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
    // The measuring processes of a round-robin run use the home their parent made (and
    // removes), so the scenario samples are written once.
    const bool inheritedHome = std::getenv ("VEMO_BENCH_SHARED_HOME") != nullptr;
    auto home = juce::File::createTempFile ("vemo-bench-home");
    if (inheritedHome)
        home = juce::File (std::getenv ("HOME"));
    home.createDirectory();
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    setenv ("VEMO_BENCH_SHARED_HOME", "1", 1);
    unsetenv ("XDG_DOCUMENTS_DIR");
    NotificationsSwitch::switchOff();
    OfflineTestHome::keepRequestsOnTheMachine();
    auto removeOwnHome = [&] {
        if (! inheritedHome)
            home.deleteRecursively();
    };

    juce::ScopedJuceInitialiser_GUI juce;

    if (const int measured = BenchTiming::runMeasureMode (argc, argv, RealtimeCases::all()); measured >= 0)
    {
        removeOwnHome();
        return measured;
    }
    for (int i = 1; i < argc; ++i)
        if (std::strcmp (argv[i], "--round-robin") == 0)
        {
            const int result = RoundRobin::run (argc, argv);
            removeOwnHome();
            return result;
        }

    for (const auto& scenario : RenderScenarios::all())
    {
        auto* bench = benchmark::RegisterBenchmark (scenario.name, [scenario] (benchmark::State& s) { runScenario (s, scenario); });
        bench->Args ({ 48000L, 128L });
        for (long rate : { 44100L, 96000L })
            for (long block : { 32L, 512L })
                bench->Args ({ rate, block });
        bench->ArgNames ({ "rate", "block" })->Unit (benchmark::kMicrosecond);
    }
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    removeOwnHome();
    return 0;
}
