#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace vemo::artwork
{
// An SVG document we compose ourselves: filled paths in absolute coordinates, no fill
// colour given (so they fill black), even-odd where a shape has holes.
struct SvgDocument
{
    enum class Canvas
    {
        viewBox,    // viewBox="0 0 w h"
        widthHeight // width="w" height="h", no view box
    };

    float width = 0.0f;
    float height = 0.0f;
    Canvas canvas = Canvas::viewBox;
    std::vector<juce::Path> paths;

    juce::String toText() const;
};

// One path's outline as SVG path data (absolute commands only).
juce::String toSvgPathData (const juce::Path& path);
} // namespace vemo::artwork
