/*
 * Drives a VornikKnob in a desktop window with synthetic mouse, wheel and key input and checks its
 * value, painted frame, bubbles, menu and messages. The fixture attaches the knob to a parameter
 * and names the window as the parent of its bubbles, so a test finds a bubble among the window's
 * children and gets null until one has been needed. Bubbles work with fades, timers and posted
 * messages, so tests wait for a condition or run the message loop between a step and its check. An
 * edit bubble asked for during its fade-out stays hidden, so a fade has to finish before the next
 * request.
 */
#include <gtest/gtest.h>

#include "KitFixtures.h"
#include "SyntheticMouse.h"
#include "vornik/VornikKnob.h"
#include "vornik/VornikKnobBubbles.h"

using namespace KitFixtures;
using namespace SyntheticMouse;
using vornik::VornikKnob;

namespace
{
constexpr int frameSize = 134;
// Frames 0 to 128 divide the value range into 128 equal steps, so 0.5 falls exactly on frame 64.
constexpr int frameCount = 129;

// The bubble font of the product's look-and-feel, so bubble sizes are the shipped ones;
// it also notes the component each menu is aimed at.
struct BubbleFontLookAndFeel : juce::LookAndFeel_V4
{
    juce::Font getSliderPopupFont (juce::Slider&) override { return juce::Font (14.0f).withExtraKerningFactor (0.01f); }

    juce::Component* getParentComponentForMenuOptions (const juce::PopupMenu::Options& options) override
    {
        // Noted before handing on to the base class, so menus behave as usual. The pointer is not
        // owned and keeps its value until the next menu asks.
        menuTarget = options.getTargetComponent();
        return juce::LookAndFeel_V4::getParentComponentForMenuOptions (options);
    }

    juce::Component* menuTarget = nullptr;
};

// A main-window knob: attached, bubble mode, half-size frames, offset as the window sets it.
class KnobTest : public ::testing::Test
{
protected:
    explicit KnobTest (int parameterIndex = ParameterIndex::reverbSize) : parameter (makeParameter (parameterIndex))
    {
        // Set on the window and not on the knob, because JUCE components without a look-and-feel
        // of their own take their parent's. The bubbles added to the window get it this way too.
        window.setLookAndFeel (&lookAndFeel);
        window.setBounds (0, 0, 400, 400);
        window.addToDesktop (0);
        window.setVisible (true);
        window.addAndMakeVisible (knob);
        knob.attachParameter (parameter.get(), numberedFilmstrip (frameSize, frameCount), frameCount, 100, 80);
        // The window passed here becomes the parent of the bubbles, which is where valueBubble()
        // and editBubble() search.
        knob.setValueDisplayMode (VornikKnob::valueBubbleMode, &window);
        knob.addListeners (&gestures, &messages);
        knob.setImageScale (2);
        // Moves the bubbles up by 8 pixels; the placement tests carry this as "80 - 8".
        knob.setBubbleOffset (-8.0f);
    }

    ~KnobTest() override
    {
        juce::PopupMenu::dismissAllActiveMenus();
        // JUCE requires a LookAndFeel to be out of use before it is destroyed, so the window lets
        // go of it while both still exist.
        window.setLookAndFeel (nullptr);
    }

    // The frame the knob paints, read back from the colour of its centre pixel.
    int paintedFrame()
    {
        const auto snapshot = knob.createComponentSnapshot (knob.getLocalBounds(), true, 1.0f);
        // The filmstrip carries the frame number in the red channel, whose range of 0 to 255 has
        // room for frame 128.
        return snapshot.getPixelAt (knob.getWidth() / 2, knob.getHeight() / 2).getRed();
    }

    VornikKnob::VornikBubbleKnob* valueBubble() { return findChild<VornikKnob::VornikBubbleKnob> (window); }
    VornikKnob::VornikBubbleEditValueKnob* editBubble() { return findChild<VornikKnob::VornikBubbleEditValueKnob> (window); }

    void deliverMessages() { runMessageLoop (20); }

    BubbleFontLookAndFeel lookAndFeel;
    std::unique_ptr<FloatParameter> parameter;
    juce::Component window;
    VornikKnob knob;
    GestureLog gestures;
    MessageLog messages;
};

// 0.95 * 255 is 242.25, of which 242 is kept, so a comparison with 0.95 itself would fail.
constexpr float alphaShown = 242.0f / 255.0f; // 0.95 as a component stores it
} // namespace

TEST_F (KnobTest, AFullSizeFilmstripAtHalfScaleMakesASixtySevenPixelKnob)
{
    EXPECT_EQ (knob.getBounds(), juce::Rectangle<int> (100, 80, 67, 67));
}

TEST_F (KnobTest, EachValueShowsItsFrame)
{
    struct Case
    {
        double value;
        int frame;
    };
    // The frame is value * 128 cut down to a whole number: 0.999 gives 127.87 and so frame 127,
    // 0.0077 gives 0.99 and frame 0, 0.0079 gives 1.01 and frame 1. The last frame needs the full
    // 1.0.
    const Case cases[] = { { 0.0, 0 }, { 0.5, 64 }, { 1.0, 128 }, { 0.25, 32 }, { 0.999, 127 }, { 0.0077, 0 }, { 0.0079, 1 } };
    for (const auto& c : cases)
    {
        knob.setValue (c.value, juce::dontSendNotification);
        EXPECT_EQ (paintedFrame(), c.frame) << c.value;
    }
}

TEST_F (KnobTest, DraggingUpOrRightTurnsTheKnobByAQuarterThousandthPerPixel)
{
    struct Case
    {
        double start;
        float dx, dy;
        double expected;
    };
    // One pixel is worth 0.004, so 25 pixels make 0.1 and 250 pixels cross the whole range.
    // Rightward and upward travel add up: 10 + 15 pixels again give 0.1. The last two rows would
    // leave the range, with 0.9 + 0.4 and 0.1 - 0.4, and stop at its ends.
    const Case cases[] = {
        { 0.5, 0.0f, -25.0f, 0.6 },
        { 0.5, 25.0f, 0.0f, 0.6 },
        { 0.5, 0.0f, 50.0f, 0.3 },
        { 0.5, 10.0f, -15.0f, 0.6 },
        { 0.9, 0.0f, -100.0f, 1.0 },
        { 0.1, -100.0f, 0.0f, 0.0 },
    };
    for (const auto& c : cases)
    {
        knob.setValue (c.start, juce::dontSendNotification);
        gestures = {};
        drag (knob, left(), c.dx, c.dy);
        EXPECT_NEAR (knob.getValue(), c.expected, 1.0e-6) << c.start << " " << c.dx << "," << c.dy;
        // One start and one end per drag keep the gesture paired, also in the rows that run into a
        // limit.
        EXPECT_EQ (gestures.starts, 1);
        EXPECT_EQ (gestures.ends, 1);
        EXPECT_FALSE (knob.isMouseHeld());
    }
}

// A press that resets, opens typing or the menu starts no drag, even right after an
// ordinary drag of the same knob.
TEST_F (KnobTest, OnlyAnOrdinaryPressLetsTheFollowingDragTurnTheKnob)
{
    struct Case
    {
        const char* what;
        juce::ModifierKeys mods;
        double expected;
    };
    // The shift and right rows stay at 0.5, and the alt row rests at the default that its press
    // restored. If the drag still counted, its 25 pixels would add 0.1, as they do in the plain
    // row.
    const Case cases[] = {
        { "plain", left(), 0.6 },
        { "shift", leftWith (juce::ModifierKeys::shiftModifier), 0.5 },
        { "alt", leftWith (juce::ModifierKeys::altModifier), parameter->getDefaultValue() },
        { "right", right(), 0.5 },
    };
    for (const auto& c : cases)
    {
        drag (knob, left(), 0.0f, -10.0f); // an ordinary drag just before
        // Puts the value back without notifying, so each row starts at 0.5 wherever the drag
        // before it ended.
        knob.setValue (0.5, juce::dontSendNotification);
        drag (knob, c.mods, 0.0f, -25.0f);
        EXPECT_NEAR (knob.getValue(), c.expected, 1.0e-6) << c.what;
        juce::PopupMenu::dismissAllActiveMenus();
    }
}

TEST_F (KnobTest, EachWheelStepMovesTheKnobByFifteenPercentOfItsMovement)
{
    struct Case
    {
        double start;
        float dx, dy;
        double expected;
    };
    // A step is 0.15 times the wheel movement: 0.1 gives 0.015. Sideways the sign is the reverse
    // of a drag: a negative dx raises the value here, while dragging right raises it. The last two
    // rows overshoot, with 0.99 + 0.15 and 0.01 - 0.15, and are held at the limits.
    const Case cases[] = {
        { 0.5, 0.0f, 0.1f, 0.515 },
        { 0.5, 0.0f, -0.2f, 0.47 },
        { 0.5, -0.1f, 0.0f, 0.515 },
        { 0.99, 0.0f, 1.0f, 1.0 },
        { 0.01, 0.0f, -1.0f, 0.0 },
    };
    for (const auto& c : cases)
    {
        knob.setValue (c.start, juce::dontSendNotification);
        wheel (knob, c.dx, c.dy);
        EXPECT_NEAR (knob.getValue(), c.expected, 1.0e-6) << c.start << " " << c.dx << "," << c.dy;
    }
}

TEST_F (KnobTest, ADisabledKnobIgnoresDragsAndWheels)
{
    knob.setValue (0.5, juce::dontSendNotification);
    knob.setEnabled (false);
    // On an enabled knob this drag would add 0.2 and the wheel step below another 0.075.
    drag (knob, left(), 0.0f, -50.0f);
    wheel (knob, 0.0f, 0.5f);
    EXPECT_NEAR (knob.getValue(), 0.5, 1.0e-6);
}

TEST_F (KnobTest, DoubleClickAndAltPressReturnToTheDefaultInsideOneGesture)
{
    using Reset = std::function<void (VornikKnob&)>;
    // The alt key resets with the left and the right button alike, so a right press with alt does
    // not act as a plain menu press.
    const std::pair<const char*, Reset> cases[] = {
        { "double-click", [] (VornikKnob& k) { doubleClick (k); } },
        { "alt-press", [] (VornikKnob& k) { click (k, leftWith (juce::ModifierKeys::altModifier)); } },
        { "alt-right-press", [] (VornikKnob& k) { click (k, right().withFlags (juce::ModifierKeys::altModifier)); } },
    };
    for (const auto& [name, reset] : cases)
    {
        knob.setValue (0.9, juce::dontSendNotification);
        gestures = {};
        reset (knob);
        EXPECT_FLOAT_EQ ((float) knob.getValue(), parameter->getDefaultValue()) << name;
        EXPECT_EQ (gestures.starts, 1) << name;
        EXPECT_EQ (gestures.ends, 1) << name;
        ASSERT_EQ (gestures.values.size(), 1u) << name;
    }
}

TEST_F (KnobTest, ShiftPressOpensTheEditBubbleWithTheParameterTextSelectedAndDoesNotTurn)
{
    // Knob and parameter are both set by hand to the same value, so the text check holds whichever
    // of the two the bubble reads.
    parameter->setValue (0.37f);
    knob.setValue (0.37, juce::dontSendNotification);
    drag (knob, leftWith (juce::ModifierKeys::shiftModifier), 0.0f, -40.0f);

    auto* bubble = editBubble();
    ASSERT_NE (bubble, nullptr);
    EXPECT_TRUE (bubble->isVisible());
    EXPECT_EQ (bubble->valueEditor.getText(), parameter->getText (0.37f, 12));
    // The whole text is selected, so the first character typed replaces it.
    EXPECT_EQ (bubble->valueEditor.getHighlightedRegion().getLength(), bubble->valueEditor.getText().length());
    // An ordinary drag of 40 pixels up would have added 0.16.
    EXPECT_NEAR (knob.getValue(), 0.37, 1.0e-6);
    EXPECT_TRUE (gestures.values.empty());
}

TEST_F (KnobTest, TypedValuesGoThroughTheParameterAndTheBubbleStaysOpenWithItsText)
{
    knob.handleContextMenuResult (VornikKnob::editValueItemId);
    auto* bubble = editBubble();
    ASSERT_NE (bubble, nullptr);

    struct Case
    {
        const char* typed;
    };
    const Case cases[] = { { "25" }, { "80 %" }, { "0" }, { "100" }, { "250" }, { "-3" }, { "nonsense" } };
    for (const auto& c : cases)
    {
        // The expectation uses the parameter's own parser and then limits the result to 0 to 1, so
        // entries such as "250" and "-3" must not push the parameter out of range.
        const auto expected = juce::jlimit (0.0f, 1.0f, parameter->getValueForText (c.typed));
        bubble->valueEditor.setText (c.typed);
        bubble->valueEditor.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        // JUCE's TextEditor posts its return notification instead of calling its listeners at
        // once, so the value is not set until the loop has run.
        deliverMessages();
        EXPECT_FLOAT_EQ (parameter->getValue(), expected) << c.typed;
        // What was typed gives way to the parameter's own wording of the stored value, selected
        // again so that the next entry replaces it.
        EXPECT_EQ (bubble->valueEditor.getText(), parameter->getText (parameter->getValue(), 12)) << c.typed;
        EXPECT_EQ (bubble->valueEditor.getHighlightedRegion().getLength(), bubble->valueEditor.getText().length());
        EXPECT_TRUE (bubble->isVisible()) << c.typed;
    }
    // Pins the parser's scale with a fixed number, since the loop above takes its expectations
    // from that same parser.
    EXPECT_NEAR (parameter->getValueForText ("25"), 0.25f, 1.0e-4f);
}

TEST_F (KnobTest, TheValueBubbleSitsCentredUnderTheKnob)
{
    click (knob, left());
    auto* bubble = valueBubble();
    ASSERT_NE (bubble, nullptr);
    EXPECT_EQ (bubble->getText(), parameter->getText ((float) knob.getValue(), 4));

    // The text width is rounded up and padded. For a text 27 pixels wide, (67 - 47) / 2 + 1 = 11,
    // so the bubble starts at x 111 and is 48 wide; its top is at 80 - 8 + 67 + 5 = 144.
    const int textWidth = (int) std::ceil (lookAndFeel.getSliderPopupFont (knob).getStringWidthFloat (bubble->getText()));
    EXPECT_EQ (bubble->getBounds(),
               juce::Rectangle<int> (100 + (67 - (textWidth + 20)) / 2 + 1, 80 - 8 + 67 + 5, textWidth + 21, 25));
}

TEST_F (KnobTest, TheEditBubbleIsAtLeastFiftyWideAndCentredOnTheKnob)
{
    struct Case
    {
        int knobSize;
        juce::Rectangle<int> expected;
    };
    // The first knob is 67 wide and the bubble takes that width. The second is 30 wide, below the
    // minimum of 50, so the bubble starts (50 - 30) / 2 = 10 pixels further left to stay centred.
    const Case cases[] = {
        { 134, { 100 + 1, 80 - 8 + 67 + 5, 67, 28 } },
        { 60, { 100 + 1 - 10, 80 - 8 + 30 + 5, 50, 28 } },
    };
    for (const auto& c : cases)
    {
        knob.setFilmstrip (numberedFilmstrip (c.knobSize, frameCount), frameCount);
        knob.setImageScale (2);
        // The bubble opened in the first row is still there in the second, so this also checks
        // that asking again moves and resizes it.
        knob.handleContextMenuResult (VornikKnob::editValueItemId);
        ASSERT_NE (editBubble(), nullptr);
        EXPECT_EQ (editBubble()->getBounds(), c.expected) << c.knobSize;
        EXPECT_EQ (editBubble()->valueEditor.getBounds(), juce::Rectangle<int> (0, -2, c.expected.getWidth(), 28));
    }
}

TEST_F (KnobTest, APressShowsTheBubbleWhileHeldAndItFadesHalfASecondAfterTheRelease)
{
    press (knob, left());
    auto* bubble = valueBubble();
    ASSERT_NE (bubble, nullptr);
    EXPECT_TRUE (knob.isMouseHeld());
    EXPECT_TRUE (bubble->isVisible());
    EXPECT_TRUE (bubble->isFading());

    EXPECT_TRUE (waitUntil ([&] { return ! bubble->isFading(); }));
    EXPECT_FLOAT_EQ (bubble->getAlpha(), alphaShown);
    EXPECT_FALSE (bubble->isTimerRunning()); // held: it stays

    release (knob, left());
    EXPECT_FALSE (knob.isMouseHeld());
    // The release starts the countdown, not the press, so a long hold cannot use up the half
    // second.
    EXPECT_TRUE (bubble->isTimerRunning());
    EXPECT_EQ (bubble->getTimerInterval(), 500);

    EXPECT_TRUE (waitUntil ([&] { return ! bubble->isVisible(); })); // hidden at once; its proxy fades
    EXPECT_TRUE (waitUntil ([&] { return ! bubble->isFading(); }));
    EXPECT_EQ (bubble->getAlpha(), 0.0f);
    EXPECT_FALSE (bubble->isVisible());
}

// A bubble whose window is off the screen when its time is up has no fade to show; it
// must still come back at the next touch.
TEST_F (KnobTest, ABubbleThatTimesOutInAHiddenWindowShowsAgainAtTheNextTouch)
{
    press (knob, left()); // held: no fade-out pending yet
    auto* bubble = valueBubble();
    ASSERT_NE (bubble, nullptr);
    ASSERT_TRUE (waitUntil ([&] { return ! bubble->isFading(); }));
    window.setVisible (false);
    knob.mouseExit (event (knob, {}, {}));
    release (knob, left());
    EXPECT_TRUE (waitUntil ([&] { return ! bubble->isVisible(); }));
    // The alpha has to reach zero even without a fade on screen, which leaves the bubble ready to
    // fade in at the next press.
    EXPECT_EQ (bubble->getAlpha(), 0.0f);

    window.setVisible (true);
    press (knob, left());
    EXPECT_TRUE (bubble->isVisible());
    EXPECT_TRUE (bubble->isFading());
}

TEST_F (KnobTest, TheFirstWheelStepShowsTheBubbleUntilThePointerLeavesAndLaterStepsForSixHundredMilliseconds)
{
    wheel (knob, 0.0f, 0.1f);
    auto* bubble = valueBubble();
    ASSERT_NE (bubble, nullptr);
    EXPECT_TRUE (bubble->isVisible());
    EXPECT_FALSE (bubble->isTimerRunning());

    // The first step set no time limit; the second one starts a countdown of 600 milliseconds.
    wheel (knob, 0.0f, 0.1f);
    EXPECT_TRUE (bubble->isTimerRunning());
    EXPECT_EQ (bubble->getTimerInterval(), 600);
    EXPECT_EQ (bubble->getText(), parameter->getText ((float) knob.getValue(), 4));

    // Leaving the knob replaces the running countdown with one of 500 milliseconds.
    knob.mouseExit (event (knob, {}, {}));
    EXPECT_EQ (bubble->getTimerInterval(), 500);
}

TEST_F (KnobTest, ABubbleAskedToShowWhileVisibleKeepsItsAlphaAndLosesItsPendingFade)
{
    press (knob, left());
    auto* bubble = valueBubble();
    ASSERT_NE (bubble, nullptr);
    ASSERT_TRUE (waitUntil ([&] { return ! bubble->isFading(); }));
    release (knob, left()); // its fade-out is now pending
    ASSERT_TRUE (bubble->isTimerRunning());

    // The bubble is already fully shown, so this press cancels the countdown but starts no new
    // fade-in, which would make the bubble flicker.
    press (knob, left());
    EXPECT_FALSE (bubble->isTimerRunning());
    EXPECT_FALSE (bubble->isFading());
    EXPECT_FLOAT_EQ (bubble->getAlpha(), alphaShown);
}

TEST_F (KnobTest, AnEditBubbleAskedForDuringItsFadeOutStaysHiddenAndShowsAfterIt)
{
    knob.handleContextMenuResult (VornikKnob::editValueItemId);
    auto* bubble = editBubble();
    ASSERT_NE (bubble, nullptr);
    ASSERT_TRUE (waitUntil ([&] { return ! bubble->isFading(); }));
    ASSERT_FLOAT_EQ (bubble->getAlpha(), alphaShown);

    bubble->fadeOut();
    knob.handleContextMenuResult (VornikKnob::editValueItemId);
    // The bubble already counts as hidden while its fade still runs, so isFading() and isVisible()
    // have to be asked separately.
    EXPECT_TRUE (bubble->isFading());
    EXPECT_FALSE (bubble->isVisible());

    ASSERT_TRUE (waitUntil ([&] { return ! bubble->isFading(); }));
    knob.handleContextMenuResult (VornikKnob::editValueItemId);
    EXPECT_TRUE (bubble->isVisible());
}

TEST_F (KnobTest, DraggingTheKnobClosesItsEditBubbleAtOnce)
{
    knob.handleContextMenuResult (VornikKnob::editValueItemId);
    ASSERT_TRUE (waitUntil ([this] { return ! editBubble()->isFading(); }));
    ASSERT_TRUE (editBubble()->isVisible());

    // The two events are sent one by one to tell their effects apart: the press sets a countdown
    // of 250 milliseconds, and the drag hides the bubble without waiting for it.
    const auto start = centreOf (knob);
    knob.mouseDown (event (knob, start, left()));
    EXPECT_EQ (editBubble()->getTimerInterval(), 250);
    knob.mouseDrag (event (knob, start.translated (0, -5), left(), 1, start, true));
    EXPECT_FALSE (editBubble()->isVisible());
}

TEST_F (KnobTest, EscapeAndLostFocusCloseTheEditBubbleLater)
{
    struct Case
    {
        const char* what;
        std::function<void (juce::TextEditor&)> act;
        int delayMs;
    };
    const Case cases[] = {
        { "escape", [] (juce::TextEditor& e) { e.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)); }, 250 },
        { "focus lost", [] (juce::TextEditor& e) { e.focusLost (juce::Component::focusChangedByMouseClick); }, 500 },
    };
    for (const auto& c : cases)
    {
        knob.handleContextMenuResult (VornikKnob::editValueItemId);
        auto* bubble = editBubble();
        ASSERT_TRUE (waitUntil ([&] { return ! bubble->isFading(); }));
        c.act (bubble->valueEditor);
        // The editor posts its escape and focus-loss notifications, so the countdown does not
        // start before the loop has run.
        deliverMessages();
        EXPECT_TRUE (bubble->isTimerRunning()) << c.what;
        EXPECT_EQ (bubble->getTimerInterval(), c.delayMs) << c.what;
        EXPECT_TRUE (waitUntil ([&] { return ! bubble->isVisible(); })) << c.what;
        // The fade-out has to end before the next row, because a request made during it would
        // leave the bubble hidden.
        ASSERT_TRUE (waitUntil ([&] { return ! bubble->isFading(); }));
    }
}

TEST_F (KnobTest, TheMenuOffersEditValueAndTheLockItemsForTheLockState)
{
    // Indented lines are the items of the submenu. Ids 1 to 4 are the ones the button's lock menu
    // uses, and just the first lock item changes with the lock state.
    const juce::StringArray unlocked { "8:Edit Value", "-", ">Parameter Lock", "  1:Lock (icon)", "  -", "  3:Lock All", "  4:Unlock All" };
    const juce::StringArray locked { "8:Edit Value", "-", ">Parameter Lock", "  2:Unlock (icon)", "  -", "  3:Lock All", "  4:Unlock All" };

    click (knob, right());
    EXPECT_EQ (describeMenu (knob.getContextMenu()), unlocked);
    juce::PopupMenu::dismissAllActiveMenus();

    knob.setLocked (true);
    click (knob, right());
    EXPECT_EQ (describeMenu (knob.getContextMenu()), locked);
}

TEST_F (KnobTest, ThePadlockIconsAreDrawnInTheKnobsLabelColour)
{
    for (auto colour : { juce::Colour (0xff202020), juce::Colour (0xff3070d0) })
    {
        // The colour changes between openings, so the icon has to be drawn anew for each menu; a
        // picture kept from the first round would have the wrong colour in the second.
        knob.setColour (juce::Label::textColourId, colour);
        for (bool locked : { false, true })
        {
            knob.setLocked (locked);
            click (knob, right());
            expectIconIsGlyphIn (knob.getContextMenu(), locked ? vornik::Artwork::File::padlockClosedGlyph : vornik::Artwork::File::padlockOpenGlyph, colour);
            juce::PopupMenu::dismissAllActiveMenus();
        }
    }
}

TEST_F (KnobTest, LockChoicesChangeTheFlagsAndTellTheOwner)
{
    // One handler takes the lock ids as well as editValueItemId, so the lambda can pass on a
    // choice without a menu being shown.
    expectLockChoices (
        knob, [this] (int id) { knob.handleContextMenuResult (id); }, messages);
}

TEST_F (KnobTest, APanelKnobAimsItsMenuAtThePanelsParent)
{
    click (knob, right());
    EXPECT_EQ (lookAndFeel.menuTarget, &knob);
    juce::PopupMenu::dismissAllActiveMenus();

    // Declared before the knob it holds, so the knob is destroyed first and leaves a parent that
    // still exists.
    juce::Component panel;
    window.addAndMakeVisible (panel);
    VornikKnob panelKnob;
    panel.addAndMakeVisible (panelKnob);
    panelKnob.attachParameter (parameter.get(), numberedFilmstrip (frameSize, frameCount), frameCount, 0, 0);
    // The knob's parent is the panel and the panel's parent is the window, so the menu's target
    // moves from the knob to the window.
    panelKnob.setMenuOnGrandparent (1);
    click (panelKnob, right());
    EXPECT_EQ (lookAndFeel.menuTarget, &window);
}

TEST_F (KnobTest, EditValueChosenInTheShownMenuOpensTheEditBubble)
{
    click (knob, right());
    ASSERT_NE (openMenuWindow(), nullptr);
    // "Edit Value" is the first entry, so one Down and Return choose it.
    chooseWithKeys ({ juce::KeyPress::downKey, juce::KeyPress::returnKey });
    // The bubble is not created until the choice has come back through the message loop, so the
    // search may find null at first.
    ASSERT_TRUE (waitUntil ([this] { return editBubble() != nullptr; }));
    EXPECT_TRUE (editBubble()->isVisible());
    EXPECT_EQ (editBubble()->valueEditor.getText(), parameter->getText (parameter->getValue(), 12));
}

TEST_F (KnobTest, ADismissedMenuChangesNothingAndSendsNothing)
{
    click (knob, right());
    juce::PopupMenu::dismissAllActiveMenus();
    deliverMessages();
    EXPECT_FALSE (knob.isLocked());
    EXPECT_TRUE (messages.messages.isEmpty());
    EXPECT_EQ (editBubble(), nullptr);
}

TEST_F (KnobTest, AChoiceArrivingAfterTheKnobIsGoneIsDropped)
{
    auto doomed = std::make_unique<VornikKnob>();
    window.addAndMakeVisible (*doomed);
    doomed->attachParameter (parameter.get(), numberedFilmstrip (frameSize, frameCount), frameCount, 0, 0);
    doomed->setValueDisplayMode (VornikKnob::valueBubbleMode, &window);
    doomed->addListeners (nullptr, &messages);
    click (*doomed, right());
    ASSERT_NE (openMenuWindow(), nullptr);
    // Counted while the knob is still in the window. Its deletion takes one child away, so one
    // less is the right number if no bubble was added.
    const int children = window.getNumChildComponents();
    doomed.reset();

    chooseWithKeys ({ juce::KeyPress::downKey, juce::KeyPress::returnKey });
    // Runs longer than deliverMessages() does, so that a late choice has time to arrive and be
    // dropped.
    runMessageLoop (100);
    EXPECT_TRUE (messages.messages.isEmpty());
    EXPECT_EQ (window.getNumChildComponents(), children - 1); // no edit bubble appeared
}

TEST_F (KnobTest, EnteringTheKnobSendsItsNameMessage)
{
    knob.mouseEnter (event (knob, {}, {}));
    deliverMessages();
    EXPECT_EQ (messages.messages, juce::StringArray ("VornikKnobName"));
}

TEST_F (KnobTest, SwappedButtonsTurnWithTheRightButtonAndOpenTheMenuWithTheLeft)
{
    knob.setSwapMouseButtons (true);
    knob.setValue (0.5, juce::dontSendNotification);

    drag (knob, right(), 0.0f, -25.0f);
    EXPECT_NEAR (knob.getValue(), 0.6, 1.0e-6);

    // The left button now opens the menu, so the same 25 pixels leave the value at 0.6 instead of
    // taking it to 0.7.
    drag (knob, left(), 0.0f, -25.0f);
    EXPECT_NEAR (knob.getValue(), 0.6, 1.0e-6);
    // Three lines for the top level and four for the lock items in the submenu.
    EXPECT_EQ (describeMenu (knob.getContextMenu()).size(), 7);
}

TEST_F (KnobTest, ALevelMeterIsDisabledAndShowsNoBubbleMenuOrEditBubble)
{
    VornikKnob meter;
    window.addAndMakeVisible (meter);
    meter.setValueDisplayMode (VornikKnob::noValueDisplayMode, &window);
    // Without a parameter the knob is a mere display: disabled, not lockable and with "na" as its
    // text. No scale is set here, so frames of 18 pixels give a knob of 18 pixels.
    meter.attachParameter (nullptr, numberedFilmstrip (18, 21), 21, 10, 10);

    EXPECT_FALSE (meter.isEnabled());
    EXPECT_FALSE (meter.isLockable());
    EXPECT_EQ (meter.getTextFromValue (0.5), "na");
    EXPECT_EQ (meter.getBounds(), juce::Rectangle<int> (10, 10, 18, 18));

    // On an ordinary knob these would open the menu, the edit bubble and the value bubble, and the
    // wheel step would add 0.045.
    click (meter, right());
    click (meter, leftWith (juce::ModifierKeys::shiftModifier));
    click (meter, left());
    wheel (meter, 0.0f, 0.3f);
    meter.setLocked (true);

    EXPECT_EQ (meter.getContextMenu().getNumItems(), 0);
    EXPECT_EQ (valueBubble(), nullptr);
    EXPECT_EQ (editBubble(), nullptr);
    EXPECT_FALSE (meter.isLocked());
    EXPECT_DOUBLE_EQ (meter.getValue(), 0.5);
}

// Nothing but the padlock and the hidden value label: no text box of the framework
// slider is left behind to take focus or clicks.
TEST_F (KnobTest, TheKnobHasNoOtherChildren)
{
    ASSERT_EQ (knob.getNumChildComponents(), 2);
    EXPECT_NE (dynamic_cast<juce::ImageComponent*> (knob.getChildComponent (0)), nullptr);
    auto* label = dynamic_cast<juce::Label*> (knob.getChildComponent (1));
    ASSERT_NE (label, nullptr);
    EXPECT_FALSE (label->isVisible());
    // The hidden label still carries the value's text, with the same length limit of 4 as the
    // value bubble.
    EXPECT_EQ (label->getText(), parameter->getText ((float) knob.getValue(), 4));
}

TEST_F (KnobTest, TheKnobIsNamedAfterItsParameter)
{
    EXPECT_EQ (knob.getTitle(), "Reverb Size");
    EXPECT_FLOAT_EQ ((float) knob.getDoubleClickReturnValue(), parameter->getDefaultValue());
}

TEST_F (KnobTest, DeletingTheKnobTakesItsBubblesOutOfTheWindow)
{
    auto extra = std::make_unique<VornikKnob>();
    extra->attachParameter (parameter.get(), numberedFilmstrip (frameSize, frameCount), frameCount, 0, 0);
    // This knob is never added to the window, so the children counted below are its bubbles alone.
    extra->setValueDisplayMode (VornikKnob::valueBubbleMode, &window);
    const int before = window.getNumChildComponents();
    click (*extra, left());
    extra->handleContextMenuResult (VornikKnob::editValueItemId);
    // The click made the value bubble and the menu id made the edit bubble.
    EXPECT_EQ (window.getNumChildComponents(), before + 2);
    extra.reset();
    // The window is the parent of both bubbles, yet they have to go with the knob they belong to.
    EXPECT_EQ (window.getNumChildComponents(), before);
}
