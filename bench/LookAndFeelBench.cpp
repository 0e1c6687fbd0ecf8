// What the kit's look-and-feel costs per paint: the corner resizer parses its glyph on
// every paint, and popup-menu rows and tooltips build their fonts and layouts each time.
#include <benchmark/benchmark.h>

#include "vornik/VornikLookAndFeel.h"

namespace
{
vornik::VornikLookAndFeel& lookAndFeel()
{
    static vornik::VornikLookAndFeel lnf;
    return lnf;
}

void CornerResizerPaint (benchmark::State& state)
{
    juce::Image image (juce::Image::ARGB, 20, 20, true);
    juce::Graphics g (image);
    for (auto _ : state)
        lookAndFeel().drawCornerResizer (g, 20, 20, true, false);
}
BENCHMARK (CornerResizerPaint);

void PopupMenuItemPaint (benchmark::State& state)
{
    juce::Image image (juce::Image::ARGB, 200, 24, true);
    juce::Graphics g (image);
    for (auto _ : state)
        lookAndFeel().drawPopupMenuItem (g, { 0, 0, 200, 24 }, false, true, true, true, false, "Load Sample...", {},
                                         nullptr, nullptr);
}
BENCHMARK (PopupMenuItemPaint);

void TooltipBounds (benchmark::State& state)
{
    const juce::String tip ("Drag to change, double-click to reset");
    for (auto _ : state)
        benchmark::DoNotOptimize (lookAndFeel().getTooltipBounds (tip, { 100, 100 }, { 0, 0, 1000, 800 }));
}
BENCHMARK (TooltipBounds);
} // namespace
