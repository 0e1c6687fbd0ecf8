// Writes every picture and glyph of the product into one folder:
//
//   vemo_artwork_generator OUTPUT_DIR FILE_NAME...
//
// The build passes the names it expects; a name the generator does not make, or a file
// it makes that the build does not expect, is an error, so the two lists cannot drift.
#include <juce_graphics/juce_graphics.h>

#include "AssetList.h"

#include <iostream>

namespace
{
bool writeAsset (const vemo::artwork::Asset& asset, const juce::File& folder)
{
    const auto file = folder.getChildFile (asset.fileName);
    juce::MemoryOutputStream bytes;
    if (asset.writeText)
        bytes << asset.writeText();
    else if (! juce::PNGImageFormat().writeImageToStream (asset.drawPicture(), bytes))
        return false;
    // Written only when changed, so an unchanged asset does not rebuild what embeds it.
    if (file.existsAsFile())
    {
        juce::MemoryBlock existing;
        if (file.loadFileAsData (existing) && existing == bytes.getMemoryBlock())
            return true;
    }
    return file.replaceWithData (bytes.getData(), bytes.getDataSize());
}
} // namespace

int main (int argc, char** argv)
{
    if (argc < 2)
    {
        std::cerr << "usage: vemo_artwork_generator OUTPUT_DIR FILE_NAME...\n";
        return 2;
    }
    const juce::File folder (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    if (! folder.createDirectory())
    {
        std::cerr << "vemo_artwork_generator: cannot create " << folder.getFullPathName() << "\n";
        return 1;
    }

    juce::StringArray expected;
    for (int i = 2; i < argc; ++i)
        expected.add (argv[i]);

    const auto assets = vemo::artwork::allAssets();
    juce::StringArray made;
    for (const auto& asset : assets)
        made.add (asset.fileName);

    int failures = 0;
    for (const auto& name : expected)
        if (! made.contains (name))
        {
            std::cerr << "vemo_artwork_generator: the build expects " << name << ", which the generator does not make\n";
            ++failures;
        }
    for (const auto& asset : assets)
    {
        if (expected.size() > 0 && ! expected.contains (asset.fileName))
        {
            std::cerr << "vemo_artwork_generator: " << asset.fileName << " is made but not embedded by the build\n";
            ++failures;
            continue;
        }
        if (! writeAsset (asset, folder))
        {
            std::cerr << "vemo_artwork_generator: cannot write " << asset.fileName << "\n";
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}
