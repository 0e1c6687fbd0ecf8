// The kit's widgets in their main states, painted at scale 1 and 2.
#include <gtest/gtest.h>

#include "ImageProbe.h"
#include "KitGallery.h"

TEST (KitPictures, EveryScenePaintsAtBothScales)
{
    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile ("kit-pictures");
    folder.createDirectory();
    for (const auto& scene : KitGallery::scenes())
        for (const auto scale : { 1.0f, 2.0f })
        {
            const auto image = KitGallery::render (scene, scale);
            EXPECT_EQ (image.getWidth(), juce::roundToInt (scene.width * scale)) << scene.name;
            juce::PNGImageFormat png;
            const auto file = folder.getChildFile (scene.name + "@" + juce::String ((int) scale) + "x.png");
            file.deleteFile();
            juce::FileOutputStream out (file);
            png.writeImageToStream (image, out);
        }
}
