/*
 * Serves embedded pictures, SVG text and drawables by file name. The image and text getters first
 * ask find for the bytes, and createDrawable builds on getText, so an unknown or null name ends in
 * an empty result instead of an error.
 */
#include "vornik/Artwork.h"

#include <VemoArtworkData.h>

#include <cstring>

namespace vornik::Artwork
{
Asset find (const char* fileName) noexcept
{
    if (fileName == nullptr)
        return {};
    for (int i = 0; i < VemoArtworkData::namedResourceListSize; ++i)
    {
        if (std::strcmp (VemoArtworkData::originalFilenames[i], fileName) != 0)
            continue;
        // The two tables run in parallel: the index of the matching file name gives the symbol
        // name that getNamedResource looks up, and that call also fills in the size.
        Asset asset;
        asset.data = VemoArtworkData::getNamedResource (VemoArtworkData::namedResourceList[i], asset.size);
        return asset;
    }
    return {};
}

juce::Image getImage (const char* fileName)
{
    const auto asset = find (fileName);
    return asset.isValid() ? juce::ImageCache::getFromMemory (asset.data, asset.size) : juce::Image();
}

juce::Image decodeImage (const char* fileName)
{
    const auto asset = find (fileName);
    if (! asset.isValid())
        return {};
    // False makes the stream read the embedded bytes in place instead of copying them.
    juce::MemoryInputStream stream (asset.data, (size_t) asset.size, false);
    return juce::ImageFileFormat::loadFrom (stream);
}

juce::String getText (const char* fileName)
{
    const auto asset = find (fileName);
    return asset.isValid() ? juce::String::fromUTF8 (asset.data, asset.size) : juce::String();
}

juce::StringArray allFileNames()
{
    juce::StringArray names;
    for (int i = 0; i < VemoArtworkData::namedResourceListSize; ++i)
        names.add (VemoArtworkData::originalFilenames[i]);
    return names;
}

std::unique_ptr<juce::Drawable> createDrawable (const char* fileName)
{
    const auto text = getText (fileName);
    if (text.isEmpty())
        return {};
    const auto document = juce::XmlDocument::parse (text);
    return document != nullptr ? juce::Drawable::createFromSVG (*document) : nullptr;
}
} // namespace vornik::Artwork
