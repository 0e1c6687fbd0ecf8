// Lock Effects in the real editor, driven with the mouse through the editor's window
// peer: however the flag arrives (the options menu, a preset chosen in the preset box,
// pasted state, a host restore), the menu's tick, the panels and the processor agree.
#include <gtest/gtest.h>

#include <array>
#include <functional>

#include "EditorDriver.h"
#include "MenuOutline.h"
#include "SyntheticMouse.h"
#include "TestPresets.h"
#include "engine/processor/FixedTexts.h"
#include "engine/processor/SettingsStore.h"

namespace
{
constexpr int onePollMs = EditorDriver::onePollMs;

// The order every loaded sound below brings, so a load shows in the panels.
constexpr int loadedOrder[] = { 3, 2, 1, 0 };

class EditorEffectLock : public testing::Test
{
protected:
    void SetUp() override
    {
        if (! EditorDriver::haveDisplay())
            GTEST_SKIP() << "no X display";
        emptyPresetsFolder();
        driver = std::make_unique<EditorDriver>();
        driver->open();
        EditorDriver::wait (100);
    }

    void TearDown() override
    {
        driver.reset();
        emptyPresetsFolder();
    }

    static juce::File presetsFolder() { return TestPresets::folder(); }
    static void emptyPresetsFolder() { TestPresets::emptyFolder(); }

    // Another instance whose sound carries the flag and the loaded order.
    static std::unique_ptr<VemoProcessor> soundWithLock (bool locked)
    {
        auto other = std::make_unique<VemoProcessor>();
        other->moduleLock = locked;
        other->publishModuleOrder ({ loadedOrder[0], loadedOrder[1], loadedOrder[2], loadedOrder[3] });
        return other;
    }

    VemoProcessor& processor() { return *driver->processor; }
    VemoPluginWindow& window() { return driver->window(); }
    WindowChrome& chrome() { return window().getChrome(); }

    // The menu shown last (a sub-menu lies after its parent), or null.
    juce::Component* innermostMenu()
    {
        juce::Component* found = nullptr;
        for (auto* child : window().getChildren())
            if (child->isVisible() && child->getName() == "menu")
                found = child;
        return found != nullptr ? found : EditorDriver::shownMenu (window());
    }

    void pressKeys (std::initializer_list<int> keyCodes)
    {
        for (auto code : keyCodes)
        {
            auto* menu = innermostMenu();
            ASSERT_NE (menu, nullptr);
            menu->keyPressed (juce::KeyPress (code));
            EditorDriver::wait (20);
        }
    }

    void openOptionsMenu()
    {
        driver->clickCentre (chrome().topBar.optionsButton);
        ASSERT_TRUE (SyntheticMouse::waitUntil ([this] { return innermostMenu() != nullptr; }, 1000));
    }

    // What the options menu ticks when the user opens it.
    bool lockEffectsTicked()
    {
        openOptionsMenu();
        bool ticked = false;
        for (juce::PopupMenu::MenuItemIterator it (chrome().optionsMenu); it.next();)
            if (it.getItem().text == FixedTexts::optionsMenuText (FixedTexts::OptionsText::lockEffects))
                ticked = it.getItem().isTicked;
        juce::PopupMenu::dismissAllActiveMenus();
        EditorDriver::wait (30);
        return ticked;
    }

    void chooseLockEffects()
    {
        openOptionsMenu();
        pressKeys ({ juce::KeyPress::downKey, juce::KeyPress::downKey, juce::KeyPress::returnKey });
        EditorDriver::wait (onePollMs);
    }

    void choosePasteFromClipboard()
    {
        openOptionsMenu();
        // Settings, Lock Effects, Auto Play, Window Size, then the Copy/Paste sub-menu.
        pressKeys ({ juce::KeyPress::downKey, juce::KeyPress::downKey, juce::KeyPress::downKey, juce::KeyPress::downKey,
                     juce::KeyPress::downKey, juce::KeyPress::rightKey, juce::KeyPress::downKey, juce::KeyPress::returnKey });
    }

    void chooseFirstPresetInTheBox()
    {
        driver->clickCentre (chrome().topBar.presetBox);
        ASSERT_TRUE (SyntheticMouse::waitUntil ([this] { return innermostMenu() != nullptr; }, 1000));
        pressKeys ({ juce::KeyPress::downKey, juce::KeyPress::returnKey });
    }

    std::array<int, 4> order()
    {
        std::array<int, 4> now {};
        for (size_t slot = 0; slot < 4; ++slot)
            now[slot] = processor().moduleOrder[slot].load();
        return now;
    }

    // Drags the ring-modulator panel from its slot to the far end of the row; true when
    // the release changed the order.
    bool dragRingModulatorAcross()
    {
        auto* ringMod = window().controls().panels[0];
        const auto before = order();
        const auto grip = juce::Point<float> (50.0f, 10.0f);
        const auto start = window().getLocalPoint (ringMod, grip);
        const float distance = ringMod->getX() < 200 ? 420.0f : -420.0f;
        driver->press (*ringMod, grip);
        for (int step = 1; step <= 4; ++step)
            driver->dragTo (window(), start + juce::Point<float> (distance * (float) step / 4.0f, 0.0f));
        driver->release (window(), start + juce::Point<float> (distance, 0.0f));
        EditorDriver::wait (onePollMs);
        return order() != before;
    }

    std::unique_ptr<EditorDriver> driver;
};
} // namespace

TEST_F (EditorEffectLock, TheTickThePanelsAndTheProcessorAgreeAfterEveryLoad)
{
    struct Way
    {
        const char* name;
        std::function<void (bool locked)> bringSound;
    };
    const Way ways[] = {
        { "a preset chosen in the box",
          [this] (bool) { chooseFirstPresetInTheBox(); } },
        { "pasted state",
          [this] (bool locked) {
              soundWithLock (locked)->copyStateToClipboard();
              choosePasteFromClipboard();
          } },
        { "a host restore",
          [this] (bool locked) {
              juce::MemoryBlock state;
              soundWithLock (locked)->getStateInformation (state);
              processor().setStateInformation (state.getData(), (int) state.getSize());
          } },
    };

    for (const auto& way : ways)
        for (const bool lockedBefore : { true, false })
        {
            SCOPED_TRACE (juce::String (way.name) + (lockedBefore ? ", locked before" : ", unlocked before"));
            driver->close();
            emptyPresetsFolder();
            // The preset box lists it from the start.
            const auto preset = presetsFolder().getChildFile ("Lock.qxp");
            ASSERT_TRUE (soundWithLock (! lockedBefore)->savePresetFile (preset.getFullPathName()).isEmpty());
            driver = std::make_unique<EditorDriver>();
            driver->open();
            EditorDriver::wait (100);
            if (lockedBefore)
                chooseLockEffects();
            ASSERT_EQ (processor().moduleLock.load(), lockedBefore);
            ASSERT_EQ (lockEffectsTicked(), lockedBefore);

            way.bringSound (! lockedBefore);
            EditorDriver::wait (onePollMs);
            ASSERT_EQ (order(), (std::array<int, 4> { loadedOrder[0], loadedOrder[1], loadedOrder[2], loadedOrder[3] }))
                << "the sound arrived";

            EXPECT_EQ (processor().moduleLock.load(), ! lockedBefore);
            EXPECT_EQ (lockEffectsTicked(), ! lockedBefore);
            EXPECT_EQ (dragRingModulatorAcross(), lockedBefore) << "a locked chain moves no panel";
        }
}
