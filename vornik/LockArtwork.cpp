#include "vornik/LockArtwork.h"

#include "vornik/Artwork.h"

namespace vornik::lockArtwork
{
juce::Image padlockPicture() { return Artwork::getImage (Artwork::File::padlockPicture); }

std::unique_ptr<juce::Drawable> lockGlyph (bool closed, juce::Colour colour)
{
    // Parsed anew for every menu, so each one carries its widget's current colour.
    auto glyph = Artwork::createDrawable (closed ? Artwork::File::padlockClosedGlyph : Artwork::File::padlockOpenGlyph);
    if (glyph != nullptr)
        glyph->replaceColour (juce::Colours::black, colour);
    return glyph;
}
} // namespace vornik::lockArtwork
