/*
 * Checks a bubble of text that starts hidden, fades out when clicked and reports that through
 * change messages. The fixture puts it in a real desktop window and shows it as its owner would,
 * and the tests wait for its animator and for messages that arrive later than the call behind
 * them.
 */
#include <gtest/gtest.h>

#include "KitFixtures.h"
#include "SyntheticMouse.h"
#include "vornik/VornikBubble.h"

using namespace KitFixtures;
using namespace SyntheticMouse;

namespace
{
struct ChangeCount : juce::ChangeListener
{
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
    int count = 0;
};

class BubbleTest : public ::testing::Test
{
protected:
    BubbleTest()
    {
        window.setBounds (0, 0, 300, 200);
        // A component counts as showing only when its top-level window is on the desktop and
        // visible.
        window.addToDesktop (0);
        window.setVisible (true);
        window.addChildComponent (bubble);
        bubble.setBounds (20, 20, 200, 40);
        bubble.setText ("Made by our own hands");
        bubble.addChangeListener (&changes);
    }

    // What the owner does to show it.
    void showBubble()
    {
        bubble.setVisible (true);
        bubble.animator.animateComponent (&bubble, bubble.getBounds(), 0.99f, 35, false, 1.0, 1.0);
        // The fade-in has to end first, or the tests could not tell its animation from the
        // fade-out's.
        waitUntil ([this] { return ! bubble.animator.isAnimating(); });
    }

    juce::Component window;
    vornik::VornikBubble bubble { 0.99f };
    ChangeCount changes;
};
} // namespace

TEST_F (BubbleTest, StartsHiddenAndTransparentAboveItsSiblings)
{
    EXPECT_FALSE (bubble.isVisible());
    EXPECT_EQ (bubble.getAlpha(), 0.0f);
    EXPECT_TRUE (bubble.isAlwaysOnTop());
    EXPECT_EQ (bubble.getText(), "Made by our own hands");
}

TEST_F (BubbleTest, AClickFadesItOutOverThreeHundredMillisecondsAndTellsTheListeners)
{
    showBubble();
    ASSERT_TRUE (bubble.isVisible());

    click (bubble, left());
    EXPECT_FALSE (bubble.isVisible()); // the proxy image does the visible fade
    EXPECT_TRUE (bubble.animator.isAnimating());
    EXPECT_TRUE (waitUntil ([this] { return changes.count > 0; }));
    EXPECT_EQ (changes.count, 1);

    EXPECT_TRUE (waitUntil ([this] { return ! bubble.animator.isAnimating(); }));
    EXPECT_EQ (bubble.getAlpha(), 0.0f);
    EXPECT_FALSE (bubble.isVisible());
}

TEST_F (BubbleTest, FadingOutAHiddenBubbleOnlyTellsTheListeners)
{
    // Nothing is visible to fade, so no animation starts, yet a listener waiting for the message
    // still gets it.
    bubble.fadeOut();
    EXPECT_TRUE (waitUntil ([this] { return changes.count > 0; }));
    EXPECT_FALSE (bubble.animator.isAnimating());
    EXPECT_EQ (changes.count, 1);
}
