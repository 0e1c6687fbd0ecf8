#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <vector>

namespace vemo::artwork
{
// One generated file: its name and what it holds, made on demand.
struct Asset
{
    juce::String fileName;
    std::function<juce::Image()> drawPicture; // set for PNG files
    std::function<juce::String()> writeText;  // set for SVG files
};

// Every file the generator writes, in a fixed order.
std::vector<Asset> allAssets();
} // namespace vemo::artwork
