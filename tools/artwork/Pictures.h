#pragma once

#include <juce_graphics/juce_graphics.h>

// The PNG pictures, each painted at its full pixel size into a transparent image.
namespace vemo::artwork::Pictures
{
juce::Image knobFilmstrip (int side, int frames);
juce::Image meterFilmstrip (int side, int frames);
juce::Image knobSocket (int side);
juce::Image power (int width, int height, bool on);
juce::Image toggle (int side, bool on);
juce::Image selector (int side, bool on);
juce::Image sampleMenu (int width, int height);
juce::Image loop (int width, int height, bool on);
juce::Image captionArrow (int side);
juce::Image padlock (int side);

enum class TopBarSymbol
{
    previous,
    next,
    save,
    remove,
    randomize,
    notifications,
    options,
    bypass
};

juce::Image topBarButton (int width, int height, TopBarSymbol symbol, bool on);
} // namespace vemo::artwork::Pictures
