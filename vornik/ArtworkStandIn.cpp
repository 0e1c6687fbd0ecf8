#include "Artwork.h"

#include <cstring>

// A stand-in for the generated artwork until the generator lands: the three glyphs the
// kit's look-and-feel and combo box draw, and nothing else. Removed when the real
// access point arrives.
namespace vornik::Artwork
{
namespace
{
struct StandInGlyph
{
    const char* name;
    const char* text;
};

const StandInGlyph glyphs[] = {
    { File::cornerResizer,
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"512\" height=\"512\">"
      "<path d=\"M338 87A87 87 0 0 1 512 87L512 425A87 87 0 0 1 425 512L87 512A87 87 0 0 1 87 338L338 338Z\"/></svg>" },
    { File::chevronLeft,
      "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 320 512\">"
      "<path d=\"M250 40L290 80L114 256L290 432L250 472L34 256Z\"/></svg>" },
    { File::chevronRight,
      "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 320 512\">"
      "<path d=\"M70 40L286 256L70 472L30 432L206 256L30 80Z\"/></svg>" },
};
} // namespace

Asset find (const char* fileName) noexcept
{
    for (const auto& glyph : glyphs)
        if (fileName != nullptr && std::strcmp (glyph.name, fileName) == 0)
            return { glyph.text, (int) std::strlen (glyph.text) };
    return {};
}

juce::Image getImage (const char*)
{
    return {};
}

juce::Image decodeImage (const char*)
{
    return {};
}

std::unique_ptr<juce::Drawable> createDrawable (const char* fileName)
{
    const auto text = getText (fileName);
    if (text.isEmpty())
        return {};
    if (auto xml = juce::XmlDocument::parse (text))
        return juce::Drawable::createFromSVG (*xml);
    return {};
}

juce::String getText (const char* fileName)
{
    const auto asset = find (fileName);
    return asset.isValid() ? juce::String::fromUTF8 (asset.data, asset.size) : juce::String();
}
} // namespace vornik::Artwork
