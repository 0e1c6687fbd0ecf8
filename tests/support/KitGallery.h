#pragma once

// The kit's look-and-feel and small widgets in their main states, each painted into a
// picture at a given scale: what the picture tests compare with their references.
#include <functional>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

namespace KitGallery
{
struct Scene
{
    juce::String name;
    int width, height; // in logical pixels; the picture is scaled up from these
    juce::Colour backdrop;
    std::function<void (juce::Graphics&)> paint;
};

// Every scene, painted with one shared look-and-feel kept alive by the gallery.
const std::vector<Scene>& scenes();

// The scene painted at the scale on its backdrop.
juce::Image render (const Scene& scene, float scale);
} // namespace KitGallery
