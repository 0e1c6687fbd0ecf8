// After a menu, a dialog or a value entry has closed, the very next click and wheel
// step reach the control under the pointer: nothing is left holding the mouse, a modal
// state or the wheel. Driven with the X server's own pointer and keys, so the events
// take the path a user's take.
#include <gtest/gtest.h>

#include "EditorDriver.h"
#include "ServerPointer.h"
#include "SyntheticMouse.h"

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
        clickElsewhere
    };
    for (const auto ending : { Ending::nothingTyped, Ending::escape, Ending::clickElsewhere })
    {
        SCOPED_TRACE ((int) ending);
        const auto c = driver.window().controls();
        auto& entered = *c.noiseGrain;
        auto& other = *c.decayShort;
        entered.setValue (0.0, juce::dontSendNotification);

        ServerPointer::key (XK_Shift_L, true);
        ServerPointer::clickCentre (entered);
        ServerPointer::key (XK_Shift_L, false);
        if (ending == Ending::escape)
            ServerPointer::tap (XK_Escape);
        if (ending == Ending::clickElsewhere)
            ServerPointer::clickCentre (*c.randomness);
        ServerPointer::settle (800);

        const auto enteredBefore = entered.getValue();
        ServerPointer::wheelUp (entered);
        EXPECT_GT (entered.getValue(), enteredBefore) << "the knob of the entry";
        other.setValue (0.0, juce::dontSendNotification);
        ServerPointer::wheelUp (other);
        EXPECT_GT (other.getValue(), 0.0) << "another knob";
    }
}
