// The editor of every built deliverable, opened the way a host opens it (VST3 and VST2
// through the framework's hosting, CLAP embedded through its gui extension), at scale 1
// and 2: its whole window compared with the committed reference picture. On Linux it
// needs an X display (xvfb-run); without one the tests skip. The Windows build runs the
// same tests under Wine against the same references, within the tolerance for the other
// platform's text rasteriser.
#include <iostream>

#include <gtest/gtest.h>

#include "Deliverables.h"
#include "EditorSnapshot.h"
#include "HeadlessHost.h"
#include "PictureTest.h"
#include "SavedWindowScale.h"

namespace
{
// How far the picture is from its reference, pixel for pixel and under the tolerance it
// is judged by: on Windows the figures the text tolerance stands on.
void reportDifference (const juce::Image& picture, const juce::String& name, double scale)
{
    const auto reference = vemo::test::loadReference (name);
    if (! reference.isValid() || reference.getBounds() != picture.getBounds())
        return;
    const auto exact = vemo::test::measureDifference (picture, reference, { 0, 0.0, 0 });
    const auto judged = vemo::test::measureDifference (picture, reference, vemo::test::PictureTolerance::text (scale));
    std::cout << name << ": " << exact.mismatchedPixels << " of " << picture.getWidth() * picture.getHeight()
              << " pixels differ at all (largest channel difference " << exact.largestChannelDifference << "), "
              << judged.mismatchedPixels << " beyond the tolerance" << std::endl;
}

class EditorPicture : public testing::TestWithParam<Deliverable>
{
protected:
    void SetUp() override
    {
#if ! JUCE_WINDOWS
        const char* display = std::getenv ("DISPLAY");
        if (display == nullptr || *display == 0)
            GTEST_SKIP() << "no X display";
#endif
    }
};
} // namespace

TEST_P (EditorPicture, TheWholeWindowAtScaleOneAndTwo)
{
    for (const double scale : { 1.0, 2.0 })
    {
        SCOPED_TRACE ("scale " + std::to_string (scale));
        // A VST2 host cannot size the plug-in's view: the plug-in asks for its size, the
        // one the product settings keep. So each scale is saved first and opened by an
        // instance of its own, in every format alike.
        SavedWindowScale saved (scale);
        HeadlessHost host;
        ASSERT_EQ (host.load (juce::File (GetParam().path), 44100.0, 512), juce::String());
        juce::String error;
        const auto picture = EditorSnapshot::take (*host.getInstance(), scale, error);
        ASSERT_TRUE (picture.isValid()) << error;
        EXPECT_EQ (picture.getWidth(), juce::roundToInt (700 * scale));
        EXPECT_EQ (picture.getHeight(), juce::roundToInt (600 * scale));
        // Every format shows the same window: one reference per scale.
        const auto name = "editor-window-" + juce::String (juce::roundToInt (scale * 100));
        reportDifference (picture, name, scale);
        EXPECT_MATCHES_REFERENCE (picture, name, vemo::test::PictureTolerance::text (scale));
    }
}

// A host that sizes the view (VST3, CLAP) and makes an editor opened at scale 1 twice as
// large: the whole window repaints at the new size. (Under Wine the framework's Windows
// peers never handed their repaints to the window system, so the window kept the first,
// small paint in one corner.)
TEST_P (EditorPicture, AHostResizeRepaintsTheWholeWindow)
{
    if (juce::String (GetParam().format) == "VST")
        GTEST_SKIP() << "a VST2 host cannot size the plug-in's view";
    SavedWindowScale saved (1.0);
    HeadlessHost host;
    ASSERT_EQ (host.load (juce::File (GetParam().path), 44100.0, 512), juce::String());
    juce::String error;
    const auto picture = EditorSnapshot::take (*host.getInstance(), 2.0, error);
    ASSERT_TRUE (picture.isValid()) << error;
    EXPECT_MATCHES_REFERENCE (picture, "editor-window-200", vemo::test::PictureTolerance::text (2.0));
}

INSTANTIATE_TEST_SUITE_P (Formats, EditorPicture, testing::ValuesIn (everyDeliverable), deliverableName);
