#pragma once

#include <juce_graphics/juce_graphics.h>

// Vector shapes shared by the SVG glyphs and the PNG pictures, each drawn inside the
// given area (its aspect kept by the caller). One shape, one function, so an icon looks
// the same wherever it appears.
namespace vemo::artwork::Glyphs
{
juce::Path padlock (juce::Rectangle<float> area, bool open);
juce::Path padlockKeyhole (juce::Rectangle<float> area);
juce::Path padlockShackle (juce::Rectangle<float> area, bool open);
juce::Path padlockBody (juce::Rectangle<float> area);
juce::Path chevron (juce::Rectangle<float> area, bool pointsLeft);
juce::Path cornerResizer (float side);
juce::Path logoRing (juce::Rectangle<float> area);
juce::Path logo (juce::Rectangle<float> area); // the cymbals inside the ring
juce::Path chatBubble (juce::Rectangle<float> area);
juce::Path camera (juce::Rectangle<float> area);
juce::Path speechMark (juce::Rectangle<float> area);
juce::Path people (juce::Rectangle<float> area);
juce::Path playButton (juce::Rectangle<float> area);
juce::Path download (juce::Rectangle<float> area);
juce::Path circle (juce::Rectangle<float> area);
juce::Path newspaper (juce::Rectangle<float> area);

// Top-bar and switch symbols.
juce::Path triangle (juce::Rectangle<float> area, bool pointsLeft);
juce::Path floppy (juce::Rectangle<float> area);
juce::Path trashCan (juce::Rectangle<float> area);
juce::Path dice (juce::Rectangle<float> area);
juce::Path bell (juce::Rectangle<float> area);
juce::Path gear (juce::Rectangle<float> area);
juce::Path powerSymbol (juce::Rectangle<float> area, float thickness);
juce::Path loopArrows (juce::Rectangle<float> area, float thickness);
juce::Path loopArrowHeads (juce::Rectangle<float> area, float thickness); // filled apart: they meet the strokes
juce::Path menuLines (juce::Rectangle<float> area, float thickness);
juce::Path downTriangle (juce::Rectangle<float> area);
} // namespace vemo::artwork::Glyphs

namespace vemo::artwork::Glyphs
{
// Second shapes of the icons drawn in two parts (their tails and spines overlap the
// first shape, which the first's even-odd holes must not see).
juce::Path chatTail (juce::Rectangle<float> area);
juce::Path speechTail (juce::Rectangle<float> area);
juce::Path newspaperSpine (juce::Rectangle<float> area);
} // namespace vemo::artwork::Glyphs
