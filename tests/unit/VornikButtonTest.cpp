/*
 * Checks the mouse, wheel, painting and lock behaviour of VornikButton by sending synthetic input
 * to real components in a desktop window. The fixture holds two buttons that share the same
 * pictures: one attached to a parameter, which toggles at the press and offers a lock menu, and
 * one set up as a plain action button. Clicks land in one log per button and owner messages in a
 * third, and the tests compare these logs with the toggle state, the bounds and a painted pixel.
 * Menu choices and timers need the message loop, so tests run it before reading their results.
 */
#include <gtest/gtest.h>

#include "KitFixtures.h"
#include "SyntheticMouse.h"
#include "vornik/VornikButton.h"

using namespace KitFixtures;
using namespace SyntheticMouse;
using vornik::VornikButton;

namespace
{
const auto offColour = juce::Colour (0xffc03020);
const auto onColour = juce::Colour (0xff20c040);

class ButtonTest : public ::testing::Test
{
protected:
    ButtonTest() : parameter (makeParameter (ParameterIndex::reverbPower))
    {
        window.setBounds (0, 0, 300, 300);
        window.addToDesktop (0);
        window.setVisible (true);
        for (auto* b : { &parameterButton, &actionButton })
            window.addAndMakeVisible (*b);

        parameterButton.attachParameter (parameter.get(), offImage, onImage, 10, 20);
        parameterButton.addListeners (&parameterClicks, &messages);
        parameterButton.setImageScale (2);
        actionButton.setup (offImage, onImage, 100, 20, &actionClicks);
        actionButton.setImageScale (2);
    }

    // The destructor body runs before the members are destroyed, so an open menu is dismissed
    // while its button still exists.
    ~ButtonTest() override { juce::PopupMenu::dismissAllActiveMenus(); }

    // The colour the button paints at its centre: the off or the on picture.
    static juce::Colour paintedColour (VornikButton& button)
    {
        const auto snapshot = button.createComponentSnapshot (button.getLocalBounds(), true, 1.0f);
        return snapshot.getPixelAt (button.getWidth() / 2, button.getHeight() / 2);
    }

    // Gives queued messages time to arrive. A check that nothing was sent needs this too, because
    // an empty log says little before the loop has run.
    void deliverMessages() { runMessageLoop (20); }

    const juce::Image offImage = filledImage (56, 32, offColour);
    const juce::Image onImage = filledImage (56, 32, onColour);
    std::unique_ptr<FloatParameter> parameter;
    juce::Component window;
    VornikButton parameterButton, actionButton;
    ClickLog parameterClicks, actionClicks;
    MessageLog messages;
};
} // namespace

TEST_F (ButtonTest, AttachingAParameterSizesTheButtonFromItsPictureAndMirrorsTheParameter)
{
    EXPECT_EQ (parameterButton.getBounds(), juce::Rectangle<int> (10, 20, 28, 16));
    EXPECT_TRUE (parameterButton.getToggleState()); // "Reverb Power" starts on
    EXPECT_TRUE (parameterButton.isLockable());
    EXPECT_EQ (parameterButton.getTitle(), "Reverb Power");
    EXPECT_EQ (parameterButton.getParameter(), parameter.get());
    EXPECT_FALSE (actionButton.isLockable());
    EXPECT_EQ (actionButton.getParameter(), nullptr);
}

TEST_F (ButtonTest, OnlyScalesOneToThreeAreTaken)
{
    struct Case
    {
        int asked;
        int used;
    };
    // Values outside 1 to 3 fall back to 1 instead of being clamped to the nearest limit: 4 gives
    // 1, not 3.
    const Case cases[] = { { 0, 1 }, { 1, 1 }, { 2, 2 }, { 3, 3 }, { 4, 1 }, { -2, 1 } };
    for (const auto& c : cases)
    {
        actionButton.setImageScale (c.asked);
        EXPECT_EQ (actionButton.getImageScale(), c.used) << c.asked;
        // The size comes from the full picture by integer division, not from the current size:
        // scale 3 gives 18 by 10, and the following 4 brings back 56 by 32.
        EXPECT_EQ (actionButton.getBounds(), juce::Rectangle<int> (100, 20, 56 / c.used, 32 / c.used)) << c.asked;
    }
}

TEST_F (ButtonTest, AParameterButtonTogglesAndNotifiesAtThePressOnly)
{
    // The parameter starts on, so the first press turns the button off and logs one false at once.
    press (parameterButton, left());
    EXPECT_FALSE (parameterButton.getToggleState());
    EXPECT_EQ (parameterClicks.states, std::vector<bool> { false });

    release (parameterButton, left());
    EXPECT_EQ (parameterClicks.states, std::vector<bool> { false });
    EXPECT_FALSE (parameterButton.isTimerRunning());

    click (parameterButton, left());
    EXPECT_EQ (parameterClicks.states, (std::vector<bool> { false, true }));
}

TEST_F (ButtonTest, AnActionButtonShowsOnFromThePressUntilEightyMillisecondsAfterTheRelease)
{
    EXPECT_EQ (paintedColour (actionButton), offColour);
    press (actionButton, left());
    EXPECT_EQ (paintedColour (actionButton), onColour);
    // Lit but silent: an action button reports at the release, where a parameter button reports at
    // the press.
    EXPECT_TRUE (actionClicks.states.empty());

    release (actionButton, left());
    EXPECT_EQ (actionClicks.states.size(), 1u);
    EXPECT_EQ (paintedColour (actionButton), onColour);
    EXPECT_TRUE (actionButton.isTimerRunning());
    EXPECT_EQ (actionButton.getTimerInterval(), 80);

    EXPECT_TRUE (waitUntil ([this] { return ! actionButton.getToggleState(); }));
    EXPECT_FALSE (actionButton.isTimerRunning());
    EXPECT_EQ (paintedColour (actionButton), offColour);
    // The timed switch-off changes the toggle state without logging a second click.
    EXPECT_EQ (actionClicks.states.size(), 1u);
}

TEST_F (ButtonTest, AnOffButtonShowsItsOffPictureAlsoWhenHoveredOrPressed)
{
    parameterButton.setToggleState (false, juce::dontSendNotification);
    for (auto state : { juce::Button::buttonNormal, juce::Button::buttonOver, juce::Button::buttonDown })
    {
        parameterButton.setState (state);
        EXPECT_EQ (paintedColour (parameterButton), offColour) << (int) state;
        // Comparing juce::Image objects tests whether they share the same pixel data, so this
        // demands the very picture that was attached, not a look-alike.
        EXPECT_TRUE (parameterButton.getCurrentImage() == offImage) << (int) state;
    }
    parameterButton.setToggleState (true, juce::dontSendNotification);
    EXPECT_EQ (paintedColour (parameterButton), onColour);
}

TEST_F (ButtonTest, MenuPressesNeverClickAndOpenTheLockMenuOnlyOnLockableButtons)
{
    struct Case
    {
        const char* what;
        VornikButton* button;
        bool swap;
        juce::ModifierKeys mods;
        bool menu;
    };
    // With the buttons swapped, the left button takes the menu role. An action button has no lock
    // menu, yet a menu press on it must still not count as a click.
    const Case cases[] = {
        { "right on action button", &actionButton, false, right(), false },
        { "right on parameter button", &parameterButton, false, right(), true },
        { "control-click on parameter button", &parameterButton, false, leftWith (juce::ModifierKeys::ctrlModifier), true },
        { "swapped left on parameter button", &parameterButton, true, left(), true },
        { "swapped left on action button", &actionButton, true, left(), false },
    };
    for (const auto& c : cases)
    {
        juce::PopupMenu::dismissAllActiveMenus();
        c.button->setSwapMouseButtons (c.swap);
        const bool stateBefore = c.button->getToggleState();
        parameterClicks.states.clear();
        actionClicks.states.clear();
        click (*c.button, c.mods);
        EXPECT_EQ (c.button->getToggleState(), stateBefore) << c.what;
        EXPECT_TRUE (parameterClicks.states.empty() && actionClicks.states.empty()) << c.what;
        EXPECT_EQ (c.button->getLockMenu().getNumItems() > 0, c.menu) << c.what;
        c.button->setSwapMouseButtons (false);
    }
}

TEST_F (ButtonTest, WithSwappedButtonsTheRightButtonToggles)
{
    parameterButton.setSwapMouseButtons (true);
    click (parameterButton, right());
    EXPECT_EQ (parameterClicks.states, std::vector<bool> { false });
    EXPECT_EQ (parameterButton.getLockMenu().getNumItems(), 0);
}

TEST_F (ButtonTest, TheWheelSwitchesOnUpAndOffDownAndNotifiesOnlyRealChanges)
{
    struct Case
    {
        bool before;
        float dx, dy;
        bool after;
        size_t clicks;
    };
    // Up or left switches on, down or right switches off. A step of 0.02 on one axis is enough
    // while 0.01 is not, and the axes are not added together: 0.01 right with 0.01 down would
    // total 0.02, yet the button stays on.
    const Case cases[] = {
        { false, 0.0f, 0.02f, true, 1 },
        { true, 0.0f, -0.02f, false, 1 },
        { false, -0.02f, 0.0f, true, 1 },
        { true, 0.02f, 0.0f, false, 1 },
        { true, 0.0f, 0.5f, true, 0 },
        { false, 0.0f, -0.5f, false, 0 },
        { false, 0.0f, 0.01f, false, 0 },
        { true, 0.01f, -0.01f, true, 0 },
        { false, -0.01f, 0.005f, false, 0 },
    };
    for (auto* button : { &parameterButton, &actionButton })
        for (const auto& c : cases)
        {
            button->setToggleState (c.before, juce::dontSendNotification);
            parameterClicks.states.clear();
            actionClicks.states.clear();
            wheel (*button, c.dx, c.dy);
            EXPECT_EQ (button->getToggleState(), c.after) << c.dx << "," << c.dy;
            // The two buttons report to different logs, so the sum serves both and would also
            // reveal a click sent to the wrong one.
            EXPECT_EQ (parameterClicks.states.size() + actionClicks.states.size(), c.clicks) << c.dx << "," << c.dy;
        }
}

TEST_F (ButtonTest, TheLockMenuOffersTheItemsForTheLockState)
{
    click (parameterButton, right());
    // The first entry depends on the lock state: id 1 locks and id 2 unlocks. Ids 3 and 4 are
    // offered in both states.
    EXPECT_EQ (describeMenu (parameterButton.getLockMenu()),
               juce::StringArray ({ "1:Lock (icon)", "-", "3:Lock All", "4:Unlock All" }));
    juce::PopupMenu::dismissAllActiveMenus();

    parameterButton.setLocked (true);
    click (parameterButton, right());
    EXPECT_EQ (describeMenu (parameterButton.getLockMenu()),
               juce::StringArray ({ "2:Unlock (icon)", "-", "3:Lock All", "4:Unlock All" }));
}

TEST_F (ButtonTest, ThePadlockIconsAreDrawnInTheButtonsLabelColour)
{
    const juce::Colour colour (0xff202020);
    parameterButton.setColour (juce::Label::textColourId, colour);
    for (bool locked : { false, true })
    {
        parameterButton.setLocked (locked);
        click (parameterButton, right());
        // The icon shows the present state, not the effect of the choice: an unlocked button has
        // the open padlock beside "Lock".
        expectIconIsGlyphIn (parameterButton.getLockMenu(), locked ? vornik::Artwork::File::padlockClosedGlyph : vornik::Artwork::File::padlockOpenGlyph, colour);
        juce::PopupMenu::dismissAllActiveMenus();
    }
}

TEST_F (ButtonTest, ShowsThePointingHandAndTakesClicksOnTransparentPixels)
{
    EXPECT_TRUE (parameterButton.getMouseCursor() == juce::MouseCursor (juce::MouseCursor::PointingHandCursor));
    VornikButton ring;
    window.addAndMakeVisible (ring);
    // The off picture is fully transparent. A hit test that went by pixel opacity would miss the
    // button, and the window itself would be found at this point.
    ring.setup (filledImage (40, 40, juce::Colours::transparentBlack), filledImage (40, 40, onColour), 150, 150, nullptr);
    EXPECT_EQ (window.getComponentAt (juce::Point<int> (170, 170)), &ring);
}

TEST_F (ButtonTest, LockChoicesChangeTheFlagsAndTellTheOwner)
{
    expectLockChoices (
        parameterButton, [this] (int id) { parameterButton.handleLockMenuResult (id); }, messages);
}

TEST_F (ButtonTest, ADismissedLockMenuChangesNothingAndSendsNothing)
{
    click (parameterButton, right());
    juce::PopupMenu::dismissAllActiveMenus();
    deliverMessages();
    EXPECT_FALSE (parameterButton.isLocked());
    EXPECT_TRUE (messages.messages.isEmpty());
}

TEST_F (ButtonTest, AnUnlockableButtonStaysLockedWithoutAPadlock)
{
    // How the top bar pins "Bypass" in the locked list.
    parameterButton.setLockable (false);
    // The first round asks for a lock and the other two ask for its removal; the button has to
    // stay locked through all three without showing the icon.
    for (bool asked : { true, false, false })
    {
        parameterButton.setLocked (asked);
        EXPECT_TRUE (parameterButton.isLocked());
        EXPECT_FALSE (parameterButton.getLockIcon().isVisible());
    }
    click (parameterButton, right());
    EXPECT_EQ (parameterButton.getLockMenu().getNumItems(), 0);
}

TEST_F (ButtonTest, ThePadlockSitsInTheCornerOrWhereTheWindowPlacesItAndNeverTakesClicks)
{
    EXPECT_EQ (parameterButton.getLockIcon().getBounds(), juce::Rectangle<int> (2, 2, 13, 13));
    EXPECT_EQ (parameterButton.getLockIcon().getImage().getBounds(), juce::Rectangle<int> (0, 0, 64, 64));
    // From y 9 a 13 pixel icon reaches down to 22, past the button's height of 16, so the button
    // clips its lower 6 rows.
    parameterButton.placeLockIcon();
    EXPECT_EQ (parameterButton.getLockIcon().getBounds(), juce::Rectangle<int> (0, 9, 13, 13));

    // The icon must be visible first: JUCE skips invisible components in a hit test, and the
    // checks below would then pass for the wrong reason.
    parameterButton.setLocked (true);
    ASSERT_TRUE (parameterButton.getLockIcon().isVisible());
    EXPECT_EQ (parameterButton.getComponentAt (juce::Point<int> (4, 12)), &parameterButton);
    // The same spot as above in window coordinates, with the button at (10, 20): 10 + 4 and 20 +
    // 12.
    EXPECT_EQ (window.getComponentAt (juce::Point<int> (14, 32)), &parameterButton);
}

TEST_F (ButtonTest, ListenersAreAddedOnce)
{
    // Registers the same click listeners a second time; a double registration would show up as two
    // logged states for one click.
    parameterButton.addListeners (&parameterClicks, nullptr);
    actionButton.addListeners (&actionClicks, nullptr);
    click (parameterButton, left());
    click (actionButton, left());
    EXPECT_EQ (parameterClicks.states.size(), 1u);
    EXPECT_EQ (actionClicks.states.size(), 1u);
}

TEST_F (ButtonTest, TheOwnerHearsALockChoiceMadeThroughTheShownMenu)
{
    click (parameterButton, right());
    ASSERT_NE (openMenuWindow(), nullptr);
    // Down highlights the first entry, "Lock", and Return chooses it. The choice comes back
    // through the message loop, hence the wait that follows.
    chooseWithKeys ({ juce::KeyPress::downKey, juce::KeyPress::returnKey });
    EXPECT_TRUE (waitUntil ([this] { return ! messages.messages.isEmpty(); }));
    EXPECT_TRUE (parameterButton.isLocked());
    EXPECT_EQ (messages.messages, juce::StringArray ("LockParameterUpdate"));
}
