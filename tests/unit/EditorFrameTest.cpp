// The editor frame: the uniform scale that follows the editor's width, its limits,
// the corner resizer's double click, and when the scale is saved.
#include <gtest/gtest.h>

#include "EditorDriver.h"
#include "engine/processor/SettingsStore.h"

namespace
{
class EditorFrame : public testing::Test
{
protected:
    void SetUp() override
    {
        if (! EditorDriver::haveDisplay())
            GTEST_SKIP() << "no X display";
        // Removes a scale left by an earlier test, so a test that stores none opens at the default
        // of 1.0.
        juce::File (SettingsStore().getProductSettingsFile()).deleteFile();
    }

    // Reads through a new store each time, so the result is what has reached the file and not a
    // value held in memory. A missing entry gives -1.0, which no test expects.
    static double storedScale()
    {
        SettingsStore store;
        store.loadProductSettings();
        return store.getProductDouble ("WindowSize", -1.0);
    }

    // Loads first, so that saving writes back the other product settings along with the new scale.
    static void storeScale (double scale)
    {
        SettingsStore store;
        store.loadProductSettings();
        store.setProductDouble ("WindowSize", scale);
        store.saveProductSettings();
    }

    // The window's place in the editor, after its scale.
    static juce::Rectangle<int> shownWindowBounds (VemoEditor& editor) { return editor.getWindow()->getBoundsInParent(); }
};
} // namespace

TEST_F (EditorFrame, OpensAtTheStoredScale)
{
    struct Case
    {
        double stored;
        int width, height;
    };
    for (const auto& c : { Case { 0.75, 525, 450 }, Case { 1.0, 700, 600 }, Case { 2.0, 1400, 1200 }, Case { 0.5, 350, 300 } })
    {
        storeScale (c.stored);
        // A new driver for each case, opened after storeScale, because the stored scale takes
        // effect when an editor opens.
        EditorDriver driver;
        auto& editor = driver.open();
        EXPECT_EQ (editor.getWidth(), c.width) << c.stored;
        EXPECT_EQ (editor.getHeight(), c.height) << c.stored;
        EXPECT_EQ (driver.window().getWidth(), 700) << "the window keeps its design size";
        // The scale is a transform on the window: its own width stays 700, while its bounds in the
        // parent include the transform, for example 700 * 0.75 = 525.
        EXPECT_EQ (shownWindowBounds (editor), juce::Rectangle<int> (0, 0, c.width, c.height)) << c.stored;
        EXPECT_DOUBLE_EQ (driver.processor->uiScale, c.stored);
    }
}

TEST_F (EditorFrame, TheWidthDecidesTheScaleWithinItsLimits)
{
    struct Case
    {
        int width, height;
        double scale;
    };
    // 2100 / 700 would be 3.0 and is held at 2.0; 200 / 700 is about 0.29 and is raised to 0.5;
    // 700 by 100 still gives 1.0, since the height plays no part.
    const Case cases[] = { { 1000, 857, 1000.0 / 700.0 }, { 2100, 1800, 2.0 }, { 200, 171, 0.5 }, { 700, 100, 1.0 } };
    EditorDriver driver;
    auto& editor = driver.open();
    for (const auto& c : cases)
    {
        editor.setSize (c.width, c.height);
        EXPECT_NEAR (driver.processor->uiScale, c.scale, 1.0e-9) << c.width;
        const auto shown = shownWindowBounds (editor);
        EXPECT_EQ (shown.getPosition(), juce::Point<int> (0, 0));
        // A pixel of tolerance, because bounds are whole numbers: 600 * 1000 / 700 is 857.14.
        EXPECT_NEAR (shown.getWidth(), 700 * c.scale, 1.0) << c.width;
        EXPECT_NEAR (shown.getHeight(), 600 * c.scale, 1.0) << c.width << ": the height is not consulted";
    }
}

TEST_F (EditorFrame, DraggingTheCornerKeepsTheAspectAndTheLimits)
{
    EditorDriver driver;
    auto& editor = driver.open();
    auto* corner = editor.getCornerResizer();
    ASSERT_NE (corner, nullptr);

    // Each drag starts from the corner where the last one left it.
    auto dragCornerBy = [&] (float dx, float dy) {
        const auto start = corner->getLocalBounds().toFloat().getCentre();
        // Converted before the press, because the corner moves as the editor grows. Positions
        // relative to the editor stay valid for the whole drag.
        const auto startOnEditor = editor.getLocalPoint (corner, start);
        driver.press (*corner, start);
        driver.dragTo (editor, startOnEditor + juce::Point<float> (dx * 0.5f, dy * 0.5f));
        driver.dragTo (editor, startOnEditor + juce::Point<float> (dx, dy));
        driver.release (editor, startOnEditor + juce::Point<float> (dx, dy));
    };

    // The mouse asks for 1000 by 850, but the width decides: 1000 * 6 / 7 rounds to 857.
    dragCornerBy (300.0f, 250.0f);
    EXPECT_EQ (editor.getWidth(), 1000);
    EXPECT_EQ (editor.getHeight(), 857) << "the height stays at 6/7 of the width";
    EXPECT_NEAR (driver.processor->uiScale, 1000.0 / 700.0, 1.0e-9);

    // Far beyond both limits in turn: the size stops at 2.0 times the design size, then at half of
    // it.
    dragCornerBy (2000.0f, 2000.0f);
    EXPECT_EQ (editor.getWidth(), 1400);
    EXPECT_EQ (editor.getHeight(), 1200);

    dragCornerBy (-3000.0f, -3000.0f);
    EXPECT_EQ (editor.getWidth(), 350);
    EXPECT_EQ (editor.getHeight(), 300);
    EXPECT_DOUBLE_EQ (driver.processor->uiScale, 0.5);
}

TEST_F (EditorFrame, ADoubleClickOnTheCornerReturnsToTheDesignSizeAndSaves)
{
    // Opens at 1050 by 900, away from the design size, so that the return to 700 by 600 can be
    // seen.
    storeScale (1.5);
    EditorDriver driver;
    auto& editor = driver.open();
    auto* corner = editor.getCornerResizer();
    ASSERT_NE (corner, nullptr);
    EditorDriver::wait (1700); // the save that opening starts
    ASSERT_DOUBLE_EQ (storedScale(), 1.5);

    const auto centre = corner->getLocalBounds().toFloat().getCentre();
    driver.moveTo (*corner, centre);
    EXPECT_FLOAT_EQ (corner->getAlpha(), 1.0f) << "the resizer lights up under the mouse";
    driver.click (*corner, centre);
    EditorDriver::wait (300);
    EXPECT_EQ (editor.getWidth(), 1050) << "a single click does nothing";

    driver.click (*corner, centre);
    driver.click (*corner, centre);
    // Well short of the 1.5 s a resize waits for its save, so finding 1.0 in the file below shows
    // that the double click saves without that delay.
    EditorDriver::wait (400);
    EXPECT_EQ (editor.getWidth(), 700);
    EXPECT_EQ (editor.getHeight(), 600);
    EXPECT_DOUBLE_EQ (driver.processor->uiScale, 1.0);
    EXPECT_DOUBLE_EQ (storedScale(), 1.0);
}

TEST_F (EditorFrame, ABurstOfResizingIsSavedOnceAfterItsFirstStep)
{
    EditorDriver driver;
    auto& editor = driver.open();
    // Lets the save that opening starts run out, so that the first setSize below begins a new
    // delay.
    EditorDriver::wait (1700);
    ASSERT_DOUBLE_EQ (storedScale(), 1.0);

    editor.setSize (1000, 857);
    EditorDriver::wait (700);
    editor.setSize (1050, 900);
    EditorDriver::wait (500);
    EXPECT_DOUBLE_EQ (storedScale(), 1.0) << "not yet: 1.2 s after the first step";
    // This ends 1.8 s after the first step. Had the second step, at 0.7 s, restarted the delay,
    // the save would be due at 2.2 s and the file would still say 1.0. The saved 1.5 is 1050 /
    // 700, the second step's scale.
    EditorDriver::wait (600);
    EXPECT_DOUBLE_EQ (storedScale(), 1.5) << "saved 1.5 s after the first step, with the last scale";
}

TEST_F (EditorFrame, ClosingSoonAfterAResizeDropsThePendingSave)
{
    storeScale (1.0);
    {
        // The inner scope destroys the driver, and the editor with it, 0.3 s after the resize,
        // while its save is still pending.
        EditorDriver driver;
        auto& editor = driver.open();
        editor.setSize (1400, 1200);
        EditorDriver::wait (300);
    }
    // Waits past the moment the save was due; a timer that outlived the editor would have written
    // 2.0 by then.
    EditorDriver::wait (1600);
    EXPECT_DOUBLE_EQ (storedScale(), 1.0);
}

TEST_F (EditorFrame, EveryFormatGetsThisEditor)
{
    VemoProcessor processor;
    // The caller owns the editor that createEditor returns. Declared after the processor, it is
    // destroyed before it.
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    EXPECT_NE (dynamic_cast<VemoEditor*> (editor.get()), nullptr);
    EXPECT_TRUE (processor.hasEditor());
}
