// The kit's widgets in their main states, painted at scale 1 and 2. The pictures are
// written to kit-pictures/ in the build folder for a reviewer to look at.
#include <gtest/gtest.h>

#include "ImageProbe.h"
#include "KitGallery.h"

namespace
{
int pixelsUnlike (const juce::Image& image, juce::Colour backdrop)
{
    int count = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (! ImageProbe::near (image.getPixelAt (x, y), backdrop, 8))
                ++count;
    return count;
}

void save (const juce::Image& image, const juce::String& name)
{
    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile ("kit-pictures");
    folder.createDirectory();
    const auto file = folder.getChildFile (name + ".png");
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat().writeImageToStream (image, out);
}
} // namespace

TEST (KitPictures, EveryScenePaintsItsContentAtBothScales)
{
    for (const auto& scene : KitGallery::scenes())
    {
        const auto single = KitGallery::render (scene, 1.0f);
        const auto twice = KitGallery::render (scene, 2.0f);
        save (single, scene.name + "@1x");
        save (twice, scene.name + "@2x");
        EXPECT_EQ (single.getBounds(), juce::Rectangle<int> (scene.width, scene.height)) << scene.name;
        EXPECT_EQ (twice.getBounds(), juce::Rectangle<int> (2 * scene.width, 2 * scene.height)) << scene.name;

        // Painted at full resolution at scale 2: about four times the painted pixels.
        const auto inked = pixelsUnlike (single, scene.backdrop);
        EXPECT_GT (inked, 100) << scene.name;
        EXPECT_NEAR ((double) pixelsUnlike (twice, scene.backdrop) / inked, 4.0, 1.2) << scene.name;
    }
}
