// The options menu's acceleration switch in an open editor: switched on, an OpenGL
// context (Mesa's software GL on the virtual display) draws the window in a window of
// its own and shows what the window shows without it, changes included; switched off,
// the context goes and the window draws itself again.
#include <gtest/gtest.h>

#include "EditorDriver.h"
#include "engine/processor/FixedTexts.h"
#include "NativeWindows.h"
#include "engine/processor/ParameterIndex.h"
#include "PictureTest.h"
#include "engine/processor/SettingsStore.h"
#include "SyntheticMouse.h"
#include "editor/WindowChrome.h"

namespace
{
constexpr int settleMs = 600;

void storeAcceleration (bool on)
{
    SettingsStore store;
    store.setMakerInt ("QX-AccelerateGUI", on ? 1 : 0);
    store.saveMakerSettings();
}

class EditorOpenGL : public testing::Test
{
protected:
    void SetUp() override
    {
        if (! EditorDriver::haveDisplay())
            GTEST_SKIP() << "no X display";
        // The software GL driver the virtual display loads is not built for the
        // sanitizers: its allocations outlive its unloading and its own threads' locking
        // looks racy to them.
        if (builtWithSanitizer())
            GTEST_SKIP() << "the software GL driver is not built for the sanitizers";
        storeAcceleration (false);
        driver.open();
        EditorDriver::wait (settleMs);
    }

    void TearDown() override
    {
        driver.close();
        storeAcceleration (false);
    }

    unsigned long windowHandle() { return (unsigned long) (juce::pointer_sized_uint) driver.editor->getWindowHandle(); }

    juce::Image screen() { return NativeWindows::capture (windowHandle(), VemoEditor::designWidth, VemoEditor::designHeight); }

    // Clicks the top bar's options button and picks the acceleration switch from the
    // menu that opens, with the keys, as a user might.
    void chooseAccelerationInTheOptionsMenu()
    {
        auto& chrome = driver.window().getChrome();
        driver.clickCentre (chrome.topBar.optionsButton);
        EditorDriver::wait (100);
        auto* menu = EditorDriver::shownMenu (driver.window());
        ASSERT_NE (menu, nullptr) << "the options menu did not open";

        // The keys step through the items that can be chosen (or open a sub-menu).
        int stepsDown = 0;
        bool found = false;
        for (juce::PopupMenu::MenuItemIterator it (chrome.optionsMenu); it.next() && ! found;)
        {
            const auto& item = it.getItem();
            const bool selectable = item.isEnabled && ! item.isSectionHeader && (item.itemID != 0 || item.subMenu != nullptr);
            if (! selectable)
                continue;
            ++stepsDown;
            found = item.text == FixedTexts::optionsMenuText (FixedTexts::OptionsText::accelerateGui);
        }
        ASSERT_TRUE (found) << "no acceleration item in the options menu";
        for (int step = 0; step < stepsDown; ++step)
            menu->keyPressed (juce::KeyPress (juce::KeyPress::downKey));
        menu->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        EditorDriver::wait (100);
    }

    EditorDriver driver;
};
} // namespace

TEST_F (EditorOpenGL, TheOptionsSwitchAttachesAContextThatDrawsTheWindowAndDetachesIt)
{
    const auto drawnByItself = screen();
    ASSERT_TRUE (drawnByItself.isValid());
    ASSERT_FALSE (driver.window().isOpenGLAttached());
    const int ownChildWindows = NativeWindows::childWindowCount (windowHandle());

    chooseAccelerationInTheOptionsMenu();
    EXPECT_TRUE (driver.window().isOpenGLAttached());
    EXPECT_TRUE (SyntheticMouse::waitUntil ([&] { return NativeWindows::childWindowCount (windowHandle()) == ownChildWindows + 1; }, 3000))
        << "no window of the GL context's own under the editor";
    EditorDriver::wait (settleMs);

    // The same picture through the GL renderer: its own antialiasing blends a few edge
    // pixels its way (167 of 420000 differ here, none by more than the tolerance within a
    // pixel), while a blank or black window misses on most of the window.
    const vemo::test::PictureTolerance glRasteriser { 32, 0.005, 1 };
    const auto drawnThroughGl = screen();
    const auto difference = vemo::test::measureDifference (drawnThroughGl, drawnByItself, glRasteriser);
    RecordProperty ("pixelsDifferingThroughGl", difference.mismatchedPixels);
    EXPECT_LE (difference.mismatchedPixels, glRasteriser.maxMismatchedFraction * drawnByItself.getWidth() * drawnByItself.getHeight())
        << difference.mismatchedPixels << " pixels differ from the window drawn without GL";

    // It keeps drawing (a stale window would pass the comparison above): a knob the host
    // moves turns on the screen.
    auto* gain = driver.processor->getParameterByIndex (ParameterIndex::masterGain);
    gain->setValueNotifyingHost (gain->getValue() > 0.5f ? 0.0f : 1.0f);
    EditorDriver::wait (EditorDriver::onePollMs + settleMs);
    const auto* knob = driver.window().controls().masterGain;
    const auto knobArea = knob->getBoundsInParent();
    const auto moved = vemo::test::measureDifference (screen().getClippedImage (knobArea), drawnThroughGl.getClippedImage (knobArea),
                                                      vemo::test::PictureTolerance::strict());
    EXPECT_GT (moved.mismatchedPixels, knobArea.getWidth() * knobArea.getHeight() / 20) << "the GL window did not show the knob move";

    chooseAccelerationInTheOptionsMenu();
    EXPECT_FALSE (driver.window().isOpenGLAttached());
    EXPECT_TRUE (SyntheticMouse::waitUntil ([&] { return NativeWindows::childWindowCount (windowHandle()) == ownChildWindows; }, 3000))
        << "the GL context's window stayed";
    EXPECT_TRUE (juce::File (SettingsStore().getMakerSettingsFile()).loadFileAsString().contains ("QX-AccelerateGUI=\"0\""));
}
