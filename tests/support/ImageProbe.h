#pragma once

// Small measurements of painted pictures for the widget-kit tests: what was painted
// where, without comparing whole pictures.
#include <cstdlib>
#include <functional>

#include <juce_gui_basics/juce_gui_basics.h>

namespace ImageProbe
{
// A transparent ARGB picture of the given size, painted by the function.
inline juce::Image paint (int width, int height, const std::function<void (juce::Graphics&)>& painter)
{
    juce::Image image (juce::Image::ARGB, juce::jmax (1, width), juce::jmax (1, height), true);
    {
        juce::Graphics g (image);
        painter (g);
    }
    return image;
}

// A component painted with its children, as it would appear on screen at the scale.
inline juce::Image snapshot (juce::Component& component, float scale = 1.0f)
{
    return component.createComponentSnapshot (component.getLocalBounds(), true, scale);
}

inline juce::Colour at (const juce::Image& image, int x, int y)
{
    return image.getPixelAt (x, y);
}

// True when every channel of the two colours differs by at most the tolerance (a
// translucent pixel loses some precision to premultiplied storage).
inline bool near (juce::Colour a, juce::Colour b, int tolerance)
{
    return std::abs (a.getAlpha() - b.getAlpha()) <= tolerance && std::abs (a.getRed() - b.getRed()) <= tolerance
           && std::abs (a.getGreen() - b.getGreen()) <= tolerance && std::abs (a.getBlue() - b.getBlue()) <= tolerance;
}

// Pixels whose alpha is above the threshold, inside the area (the whole picture if empty).
inline int countInk (const juce::Image& image, juce::Rectangle<int> area = {}, int alphaThreshold = 0)
{
    if (area.isEmpty())
        area = image.getBounds();
    area = area.getIntersection (image.getBounds());
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (image.getPixelAt (x, y).getAlpha() > alphaThreshold)
                ++count;
    return count;
}

// The smallest rectangle holding every pixel the predicate picks; empty when none.
inline juce::Rectangle<int> boundsWhere (const juce::Image& image, const std::function<bool (juce::Colour)>& picks)
{
    juce::Rectangle<int> bounds;
    bool any = false;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (picks (image.getPixelAt (x, y)))
            {
                const juce::Rectangle<int> pixel (x, y, 1, 1);
                bounds = any ? bounds.getUnion (pixel) : pixel;
                any = true;
            }
    return bounds;
}

// The bounding box of every pixel whose alpha is above the threshold.
inline juce::Rectangle<int> inkBounds (const juce::Image& image, int alphaThreshold = 0)
{
    return boundsWhere (image, [alphaThreshold] (juce::Colour c) { return c.getAlpha() > alphaThreshold; });
}
} // namespace ImageProbe
