// The cost of opening the editor: building the window with every control, and its
// first paint at scale 1 and 2 (off screen, into an image). Registered from
// ProcessBlockBench's main, which sets up the framework and a private HOME.
#include <benchmark/benchmark.h>

#include "editor/VemoEditor.h"
#include "editor/VemoPluginWindow.h"
#include "engine/processor/VemoProcessor.h"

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

namespace
{
// One tick of the open window's poll with nothing changing, the cost an idle editor
// adds every 38 ms; core_percent is that cost as a share of one core.
void idleEditorPoll (benchmark::State& state)
{
    auto processor = std::make_unique<VemoProcessor>();
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor->createEditor());
    auto* window = dynamic_cast<VemoEditor&> (*editor).getWindow();
    window->timerCallback (VemoPluginWindow::pollTimerId);
    for (auto _ : state)
        window->timerCallback (VemoPluginWindow::pollTimerId);
    // (seconds per tick) / (seconds between ticks) x 100, as a rate counter inverted.
    const double secondsBetweenTicks = processor->uiRefreshMs / 1000.0;
    state.counters["core_percent"] = benchmark::Counter ((double) state.iterations() * secondsBetweenTicks / 100.0,
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
} // namespace

BENCHMARK (idleEditorPoll)->Unit (benchmark::kMicrosecond);
