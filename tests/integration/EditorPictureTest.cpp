// The editor of every built deliverable, opened the way a host opens it (VST3 and VST2
// through the framework's hosting, CLAP embedded through its gui extension), at scale 1
// and 2: its whole window compared with the committed reference picture. Needs an X
// display (xvfb-run); without one the tests skip.
#include <gtest/gtest.h>

#include "Deliverables.h"
#include "EditorSnapshot.h"
#include "HeadlessHost.h"
#include "PictureTest.h"

namespace
{
class EditorPicture : public testing::TestWithParam<Deliverable>
{
protected:
    void SetUp() override
    {
        const char* display = std::getenv ("DISPLAY");
        if (display == nullptr || *display == 0)
            GTEST_SKIP() << "no X display";
        ASSERT_EQ (host.load (juce::File (GetParam().path), 44100.0, 512), juce::String());
    }

    HeadlessHost host;
};
} // namespace

TEST_P (EditorPicture, TheWholeWindowAtScaleOneAndTwo)
{
    for (const double scale : { 1.0, 2.0 })
    {
        // A VST2 host cannot size the plug-in's view (the plug-in asks for its size): its
        // second editor in one instance keeps the first one's size.
        if (scale != 1.0 && juce::String (GetParam().format) == "VST")
            continue;
        juce::String error;
        const auto picture = EditorSnapshot::take (*host.getInstance(), scale, error);
        ASSERT_TRUE (picture.isValid()) << error;
        EXPECT_EQ (picture.getWidth(), juce::roundToInt (700 * scale));
        EXPECT_EQ (picture.getHeight(), juce::roundToInt (600 * scale));
        // Every format shows the same window: one reference per scale.
        EXPECT_MATCHES_REFERENCE (picture, "editor-window-" + juce::String (juce::roundToInt (scale * 100)));
    }
}

INSTANTIATE_TEST_SUITE_P (Formats, EditorPicture, testing::ValuesIn (everyDeliverable), deliverableName);
