// The cost of opening the editor: building the window with every control, and its
// first paint at scale 1 and 2 (off screen, into an image). Registered from
// ProcessBlockBench's main, which sets up the framework and a private HOME.
#include <benchmark/benchmark.h>

#include "VemoEditor.h"
#include "VemoProcessor.h"

namespace
{
void openEditor (benchmark::State& state)
{
    auto processor = std::make_unique<VemoProcessor>();
    const double scale = (double) state.range (0) / 100.0;
    for (auto _ : state)
    {
        processor->uiScale = scale;
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor->createEditor());
        auto picture = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
        benchmark::DoNotOptimize (picture.getWidth());
    }
}
} // namespace

BENCHMARK (openEditor)->Arg (100)->Arg (200)->ArgName ("scale_percent")->Unit (benchmark::kMillisecond);
