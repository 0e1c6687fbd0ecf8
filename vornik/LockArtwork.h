#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// The lock pictures, taken from the embedded artwork.
namespace vornik::lockArtwork
{
// The 64 by 64 padlock shown over a locked control.
juce::Image padlockPicture();

// A closed or open padlock glyph for a menu item, its black parts drawn in the colour.
std::unique_ptr<juce::Drawable> lockGlyph (bool closed, juce::Colour colour);
} // namespace vornik::lockArtwork
