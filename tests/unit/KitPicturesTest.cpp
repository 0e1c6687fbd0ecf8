// The kit's widgets in their main states, painted at scale 1 and 2 and compared with
// the committed references (tests/references/kit_*.png).
#include <gtest/gtest.h>

#include "ImageProbe.h"
#include "KitGallery.h"
#include "ContactSheet.h"
#include "PictureTest.h"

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

// The same references serve the Windows build, whose text rasteriser differs at glyph
// edges by a pixel; everything else must match there too.
vemo::test::PictureTolerance kitTolerance()
{
#if JUCE_WINDOWS
    return vemo::test::PictureTolerance::platformText();
#else
    return vemo::test::PictureTolerance::strict();
#endif
}

class KitPictures : public testing::TestWithParam<KitGallery::Scene>
{
};
} // namespace

TEST_P (KitPictures, MatchesItsReferencesAtBothScales)
{
    const auto& scene = GetParam();
    const auto single = KitGallery::render (scene, 1.0f);
    const auto twice = KitGallery::render (scene, 2.0f);
    EXPECT_EQ (single.getBounds(), juce::Rectangle<int> (scene.width, scene.height));
    EXPECT_EQ (twice.getBounds(), juce::Rectangle<int> (2 * scene.width, 2 * scene.height));

    // Painted at full resolution at scale 2: about four times the painted pixels.
    const auto inked = pixelsUnlike (single, scene.backdrop);
    EXPECT_GT (inked, 100);
    EXPECT_NEAR ((double) pixelsUnlike (twice, scene.backdrop) / inked, 4.0, 1.2);

    EXPECT_MATCHES_REFERENCE (single, "kit_" + scene.name + "@1x", kitTolerance());
    EXPECT_MATCHES_REFERENCE (twice, "kit_" + scene.name + "@2x", kitTolerance());
}

INSTANTIATE_TEST_SUITE_P (Scenes, KitPictures, testing::ValuesIn (KitGallery::scenes()),
                          [] (const testing::TestParamInfo<KitGallery::Scene>& info) {
                              return info.param.name.toStdString();
                          });

// A reviewer's page of the kit's widgets next to the artwork's contact sheet.
TEST (KitPictureSheet, WritesEveryWidgetSceneAtBothScales)
{
    vemo::test::ContactSheet sheet;
    for (const auto& scene : KitGallery::scenes())
        sheet.addRow (scene.name, { KitGallery::render (scene, 1.0f), KitGallery::render (scene, 2.0f) }, scene.backdrop);
    const auto file = vemo::test::contactSheetFile().getSiblingFile ("kit-widgets-sheet.png");
    ASSERT_TRUE (sheet.writeTo (file)) << file.getFullPathName();
    EXPECT_GT (juce::ImageFileFormat::loadFrom (file).getHeight(), 8 * 40);
}
