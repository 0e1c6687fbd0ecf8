// After a menu, a dialog or a value entry has closed, the very next click and wheel
// step reach the control under the pointer: nothing is left holding the mouse, a modal
// state or the wheel. Driven with the X server's own pointer and keys, so the events
// take the path a user's take.
// The framework's own X connection, which holds the grab a press starts.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <gtest/gtest.h>

#include "EditorDriver.h"
#include "ServerPointer.h"
#include "SyntheticMouse.h"
#include "vornik/VornikKnobBubbles.h"

namespace
{
class EditorInputRecovery : public testing::Test
{
protected:
    void SetUp() override
    {
        if (! EditorDriver::haveDisplay())
            GTEST_SKIP() << "no X display";
        driver.open();
        ServerPointer::settle (300);
    }

    WindowChrome& chrome() { return driver.window().getChrome(); }

    // A shown menu other than the one given (a sub-menu opens beside its parent).
    juce::Component* otherMenu (juce::Component* other)
    {
        for (auto* child : driver.window().getChildren())
            if (child->isVisible() && child->getName() == "menu" && child != other)
                return child;
        return nullptr;
    }

    bool gearOpensItsMenuAtTheFirstClick()
    {
        ServerPointer::clickCentre (chrome().topBar.optionsButton);
        const bool opened = SyntheticMouse::waitUntil ([this] { return EditorDriver::shownMenu (driver.window()) != nullptr; }, 500);
        juce::PopupMenu::dismissAllActiveMenus();
        ServerPointer::settle (300);
        return opened;
    }

    // A value entry hides as its fade-out starts and reaches alpha 0 as the fade ends.
    bool anEntry (const std::function<bool (const juce::Component&)>& inState)
    {
        for (auto* child : driver.window().getChildren())
            if (dynamic_cast<vornik::VornikKnob::VornikBubbleEditValueKnob*> (child) != nullptr && inState (*child))
                return true;
        return false;
    }
    bool anEntryIsShown()
    {
        return anEntry ([] (const juce::Component& entry) { return entry.isVisible(); });
    }
    bool anEntryIsFading()
    {
        return anEntry ([] (const juce::Component& entry) { return ! entry.isVisible() && entry.getAlpha() > 0.0f; });
    }

    EditorDriver driver;
};
} // namespace

TEST_F (EditorInputRecovery, TheGearOpensAtTheFirstClickAfterWindowSizeBig)
{
    ServerPointer::clickCentre (chrome().topBar.optionsButton);
    ServerPointer::settle (300);
    auto* menu = EditorDriver::shownMenu (driver.window());
    ASSERT_NE (menu, nullptr);

    // Settings, Lock Effects, a separator, Auto Play, a separator, then Window Size.
    auto* sizeItem = menu->getChildren()[5];
    ServerPointer::moveTo (*sizeItem, sizeItem->getLocalBounds().getCentre());
    ServerPointer::moveTo (*sizeItem, sizeItem->getLocalBounds().getCentre() + juce::Point<int> (3, 0));
    ASSERT_TRUE (SyntheticMouse::waitUntil ([&] { return otherMenu (menu) != nullptr; }, 1000)) << "no size menu";
    auto* big = otherMenu (menu)->getChildren()[2];
    ServerPointer::moveTo (*big, { 5, big->getHeight() / 2 });
    ServerPointer::settle (200);
    ServerPointer::clickCentre (*big);
    ASSERT_TRUE (SyntheticMouse::waitUntil ([&] { return driver.editor->getWidth() == 875; }, 1000)) << "Big was not chosen";
    ServerPointer::settle (300);

    EXPECT_TRUE (gearOpensItsMenuAtTheFirstClick());

    // The size is kept in the settings the later editors of this run open with.
    chrome().setWindowScale (1.0);
}

TEST_F (EditorInputRecovery, TheGearOpensAtTheFirstClickAfterThePresetSaveDialog)
{
    for (const juce::String choice : { "Cancel", "Save" })
    {
        SCOPED_TRACE (choice.toStdString());
        ServerPointer::clickCentre (chrome().topBar.savePresetButton);
        juce::Button* dialogButton = nullptr;
        std::function<void (juce::Component&)> find = [&] (juce::Component& c) {
            if (auto* b = dynamic_cast<juce::TextButton*> (&c); b != nullptr && b->getButtonText() == choice && b->isShowing())
                dialogButton = b;
            for (auto* child : c.getChildren())
                find (*child);
        };
        SyntheticMouse::waitUntil ([&] {
            for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
                find (*juce::Desktop::getInstance().getComponent (i));
            return dialogButton != nullptr;
        });
        ASSERT_NE (dialogButton, nullptr) << "no save dialog";
        ServerPointer::clickCentre (*dialogButton);
        ServerPointer::settle (500);

        EXPECT_TRUE (gearOpensItsMenuAtTheFirstClick());
    }
}

TEST_F (EditorInputRecovery, TheWheelTurnsTheKnobsAfterAValueEntry)
{
    enum class Ending
    {
        nothingTyped,
        escape,
        clickElsewhere,
        // Pressed while the last entry fades out, the entry stays closed and the keys go
        // to whatever holds the keyboard focus.
        valueTypedWhileTheLastEntryFades,
        // Into an entry that opened, which stays open after the return key.
        valueTypedIntoTheEntry
    };
    for (const auto ending : { Ending::nothingTyped, Ending::escape, Ending::clickElsewhere,
                               Ending::valueTypedWhileTheLastEntryFades, Ending::valueTypedIntoTheEntry })
    {
        SCOPED_TRACE ((int) ending);
        const auto c = driver.window().controls();
        auto& entered = *c.noiseGrain;
        auto& other = *c.decayShort;
        entered.setValue (0.0, juce::dontSendNotification);
        if (ending == Ending::valueTypedWhileTheLastEntryFades || ending == Ending::valueTypedIntoTheEntry)
            ASSERT_TRUE (SyntheticMouse::waitUntil ([&] { return ! anEntryIsShown() && ! anEntryIsFading(); }, 2000))
                << "the last entry stays";
        if (ending == Ending::valueTypedWhileTheLastEntryFades)
        {
            ServerPointer::key (XK_Shift_L, true);
            ServerPointer::clickCentre (entered);
            ServerPointer::key (XK_Shift_L, false);
            ServerPointer::tap (XK_Escape);
            ASSERT_TRUE (SyntheticMouse::waitUntil ([&] { return anEntryIsFading(); }, 2000)) << "the last entry does not fade";
        }

        ServerPointer::key (XK_Shift_L, true);
        ServerPointer::clickCentre (entered);
        ServerPointer::key (XK_Shift_L, false);
        if (ending == Ending::escape)
            ServerPointer::tap (XK_Escape);
        if (ending == Ending::clickElsewhere)
            ServerPointer::clickCentre (*c.randomness);
        if (ending == Ending::valueTypedWhileTheLastEntryFades || ending == Ending::valueTypedIntoTheEntry)
        {
            ServerPointer::tap (XK_5);
            ServerPointer::tap (XK_Return);
        }
        ServerPointer::settle (800);
        if (ending == Ending::valueTypedIntoTheEntry)
        {
            EXPECT_TRUE (anEntryIsShown());
            EXPECT_FLOAT_EQ (entered.getParameter()->getValue(), entered.getParameter()->getValueForText ("5"));
        }

        const auto enteredBefore = entered.getValue();
        ServerPointer::wheelUp (entered);
        EXPECT_GT (entered.getValue(), enteredBefore) << "the knob of the entry";
        other.setValue (0.0, juce::dontSendNotification);
        ServerPointer::wheelUp (other);
        EXPECT_GT (other.getValue(), 0.0) << "another knob";
    }
}

// A click on a knob or a panel leaves no button of the window holding the keyboard
// focus: the return key typed next (a value meant for an entry that did not open)
// neither presses a button nor opens a menu over the knobs, whose wheel the menu would
// then take.
TEST_F (EditorInputRecovery, TheReturnKeyAfterAClickPressesNoButton)
{
    const auto c = driver.window().controls();
    auto& panel = *c.panels[0];
    struct Case
    {
        const char* name;
        juce::Component* clicked;
        vornik::VornikKnob* wheeled;
    };
    for (const auto& test : { Case { "main knob", c.noiseGrain, c.noiseGrain },
                              Case { "panel knob", panel.knobs[0], panel.knobs[0] },
                              Case { "panel background", &panel, panel.knobs[1] } })
    {
        SCOPED_TRACE (test.name);
        std::vector<float> before;
        for (auto* p : driver.processor->getParameters())
            before.push_back (p->getValue());

        if (test.clicked == &panel)
        {
            // The caption strip above the knobs.
            ServerPointer::moveTo (panel, { panel.getWidth() / 2, 6 });
            ServerPointer::button (1, true);
            ServerPointer::button (1, false);
        }
        else
            ServerPointer::clickCentre (*test.clicked);
        ServerPointer::tap (XK_Return);
        ServerPointer::settle (300);

        EXPECT_EQ (EditorDriver::shownMenu (driver.window()), nullptr) << "a menu opened";
        juce::PopupMenu::dismissAllActiveMenus();
        ServerPointer::settle (300);
        std::vector<float> after;
        for (auto* p : driver.processor->getParameters())
            after.push_back (p->getValue());
        EXPECT_EQ (after, before) << "a parameter changed";

        const auto valueBefore = test.wheeled->getValue();
        ServerPointer::wheelUp (*test.wheeled);
        EXPECT_GT (test.wheeled->getValue(), valueBefore) << "the wheel over the knob";
    }
}

// Whether a press whose release another program took (a host's or window manager's grab
// of the pointer) leaves the editor believing the button is held.
TEST_F (EditorInputRecovery, AReleaseTakenByAnotherProgramLeavesNoButtonHeld)
{
    const auto c = driver.window().controls();
    auto& knob = *c.noiseGrain;
    ServerPointer::moveTo (knob, knob.getLocalBounds().getCentre());
    ServerPointer::button (1, true);
    auto* display = juce::XWindowSystem::getInstance()->getDisplay();
    XUngrabPointer (display, CurrentTime);
    XFlush (display);
    XTestFakeMotionEvent (ServerPointer::display(), -1, 1390, 1190, 0);
    XFlush (ServerPointer::display());
    ServerPointer::settle();
    ServerPointer::button (1, false);
    ServerPointer::settle (300);

    knob.setValue (0.0, juce::dontSendNotification);
    const auto before = knob.getValue();
    ServerPointer::wheelUp (knob);
    EXPECT_GT (knob.getValue(), before) << "the wheel over the knob";
    EXPECT_FALSE (knob.isMouseHeld());
    EXPECT_TRUE (gearOpensItsMenuAtTheFirstClick());
}
