/*
 * Pins down the options menu from both ends: the popup that OptionsMenu::build makes out of ticks
 * and actions, and the ticks that readTicks gathers from a processor and a settings store. The
 * menu tests run on a Recorder in place of the real actions, so they need no processor and compare
 * plain text. The storage tests write the switches through one store and read them through
 * another, with the maker settings file as the state between them. Build and readTicks meet only
 * in the Ticks struct, so a new menu item usually touches both groups of tests.
 */
#include <gtest/gtest.h>

#include "engine/processor/FixedTexts.h"
#include "MenuOutline.h"
#include "NotificationsSwitch.h"
#include "editor/OptionsMenu.h"
#include "engine/processor/SettingsStore.h"
#include "engine/processor/VemoProcessor.h"

using FixedTexts::OptionsText;

namespace
{
juce::String describe (const juce::PopupMenu& menu) { return MenuOutline::of (menu, MenuOutline::Ids::hidden); }

// Runs the action of the item with the given text, searching the sub-menus too.
bool choose (const juce::PopupMenu& menu, const juce::String& text)
{
    // An item that has the text but no action is passed over, since there would be nothing to run.
    // The first match wins, and false tells the caller that no runnable item carries the text.
    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
        if (it.getItem().text == text && it.getItem().action != nullptr)
        {
            it.getItem().action();
            return true;
        }
    return false;
}

// Takes the place of the real actions: each one adds a short entry to calls, which shows what ran,
// how often and with what argument. The lambdas capture this, so a Recorder has to outlive the
// menus built from its actions; the tests declare it before the menu for that reason.
struct Recorder
{
    juce::StringArray calls;
    OptionsMenu::Actions actions()
    {
        OptionsMenu::Actions a;
        // Keeps only the pointer, which is enough because the words passed in are string literals.
        auto note = [this] (const char* what) { return [this, what] { calls.add (what); }; };
        a.showSettings = note ("settings");
        a.toggleModuleLock = note ("moduleLock");
        a.toggleAutoPlay = note ("autoPlay");
        // The argument becomes part of the entry, so the three window sizes can be told apart
        // although they share one action.
        a.setWindowScale = [this] (double s) { calls.add ("scale " + juce::String (s)); };
        a.copyPreset = note ("copy");
        a.pastePreset = note ("paste");
        // The handler is given the state the menu was built with, not the one the click leads to.
        a.toggleNotifications = [this] (bool wasOn) { calls.add (juce::String ("notifications ") + (wasOn ? "on" : "off")); };
        a.toggleLeftHandedMouse = note ("leftHanded");
        a.toggleAccelerateGui = note ("accelerate");
        a.openStoredUrl = note ("url");
        a.showAbout = note ("about");
        return a;
    }
};

juce::String text (OptionsText t) { return FixedTexts::optionsMenuText (t); }
} // namespace

TEST (OptionsMenu, ItemsInOrderWithTheirTicks)
{
    OptionsMenu::Ticks ticks;
    ticks.effectsLocked = true;
    ticks.windowScale = 1.25;
    ticks.notificationsOn = true;
    ticks.accelerateGui = true;
    Recorder recorder;
    juce::PopupMenu menu;
    OptionsMenu::build (menu, ticks, recorder.actions());
    EXPECT_EQ (describe (menu), "Settings, Lock Effects*, -, Auto Play, -, Window Size>[Small, Standard, Big*], "
                                "Copy/Paste Preset>[Copy to Clipboard, Paste from Clipboard], -, Notifications*, "
                                "Swap Mouse Buttons, GPU Acceleration*, -, Visit Website, About");
}

TEST (OptionsMenu, EachItemRunsItsOwnAction)
{
    OptionsMenu::Ticks ticks;
    // This value travels through the menu into the action, hence the expected entry "notifications
    // off" below.
    ticks.notificationsOn = false;
    Recorder recorder;
    juce::PopupMenu menu;
    OptionsMenu::build (menu, ticks, recorder.actions());

    const std::pair<OptionsText, const char*> cases[] = {
        { OptionsText::settings, "settings" },
        { OptionsText::lockEffects, "moduleLock" },
        { OptionsText::autoPlay, "autoPlay" },
        { OptionsText::sizeSmall, "scale 0.75" },
        { OptionsText::sizeStandard, "scale 1" },
        { OptionsText::sizeBig, "scale 1.25" },
        { OptionsText::copyPreset, "copy" },
        { OptionsText::pastePreset, "paste" },
        { OptionsText::notifications, "notifications off" },
        { OptionsText::leftHandedMouse, "leftHanded" },
        { OptionsText::accelerateGui, "accelerate" },
        { OptionsText::visitWebsite, "url" },
        { OptionsText::about, "about" },
    };
    for (const auto& [item, expected] : cases)
    {
        // Starting from an empty list lets the comparison with a single entry also catch an action
        // that runs twice or sets off another one.
        recorder.calls.clear();
        ASSERT_TRUE (choose (menu, text (item))) << text (item);
        EXPECT_EQ (recorder.calls, juce::StringArray (expected)) << text (item);
    }
}

TEST (OptionsMenu, WindowScaleTicksOneSizeOrNone)
{
    struct Case
    {
        double scale;
        int tickedItem; // -1: none
    };
    // Values on both sides of each boundary: 0.5 to 0.989 ticks item 0, 0.99 to 1.01 item 1, 1.02
    // to 2.0 item 2, and 0.49 or 2.01 none. Asking all three items for each scale also rules out
    // two ticks at once.
    for (const auto& c : { Case { 0.5, 0 }, Case { 0.75, 0 }, Case { 0.989, 0 }, Case { 0.99, 1 }, Case { 1.0, 1 },
                           Case { 1.01, 1 }, Case { 1.02, 2 }, Case { 2.0, 2 }, Case { 0.49, -1 }, Case { 2.01, -1 } })
        for (int item = 0; item < 3; ++item)
            EXPECT_EQ (OptionsMenu::sizeIsTicked (item, c.scale), item == c.tickedItem) << c.scale << " item " << item;
}

TEST (OptionsMenu, SwitchesWriteTheKeysTheTicksRead)
{
    auto processor = std::make_unique<VemoProcessor>();
    SettingsStore windowStore;
    // The two switches get opposite values in each round, so swapped keys would show, and off, on,
    // off covers a change in both directions.
    for (bool on : { false, true, false })
    {
        OptionsMenu::storeNotificationsSwitch (windowStore, on);
        OptionsMenu::storeAccelerateSwitch (windowStore, ! on);
        // Another store (another instance) sees what was written.
        SettingsStore otherStore;
        const auto ticks = OptionsMenu::readTicks (*processor, otherStore, false);
        EXPECT_EQ (ticks.notificationsOn, on);
        EXPECT_EQ (ticks.accelerateGui, ! on);
        EXPECT_EQ (processor->accelerateGui, ! on) << "the acceleration switch is stored into the processor";

        // Reads the file past the store to hold the key names themselves. The default of -1 tells
        // a missing key from a stored 0.
        auto maker = juce::parseXML (juce::File (windowStore.getMakerSettingsFile()));
        ASSERT_NE (maker, nullptr);
        EXPECT_EQ (maker->getIntAttribute ("QX-pn1", -1), on ? 1 : 0);
        EXPECT_EQ (maker->getIntAttribute ("QX-AccelerateGUI", -1), on ? 0 : 1);
    }
    NotificationsSwitch::switchOff();
}

TEST (OptionsMenu, TicksFollowTheProcessor)
{
    auto processor = std::make_unique<VemoProcessor>();
    SettingsStore store;
    processor->autoPlayEnabled = true;
    processor->uiScale = 0.75;
    processor->leftHandedMouse = true;
    // The effects lock comes in as the third argument, while the other ticks checked here are read
    // from the processor's own fields.
    const auto ticks = OptionsMenu::readTicks (*processor, store, true);
    EXPECT_TRUE (ticks.autoPlay);
    EXPECT_TRUE (ticks.effectsLocked);
    EXPECT_TRUE (ticks.leftHandedMouse);
    EXPECT_DOUBLE_EQ (ticks.windowScale, 0.75);
}
