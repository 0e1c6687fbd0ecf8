/*
 * Tests the about window through its real mouse handlers, inside a parent component placed on the
 * desktop. The fixture shows the window and waits for its fade, so a test starts with it fully
 * opaque. clickAt then finds the component under a point and hands it a press, and the tests read
 * back the click count, the bubble and the visibility. Fades advance only while the message loop
 * runs, so changes in the bubble are awaited.
 */
#include <gtest/gtest.h>

#include "editor/AboutWindow.h"
#include "engine/processor/FixedTexts.h"
#include "SyntheticMouse.h"

namespace
{
class AboutWindowTest : public ::testing::Test
{
protected:
    AboutWindowTest()
    {
        parent.setBounds (0, 0, 700, 600);
        parent.addChildComponent (about);
        about.setBounds (parent.getLocalBounds());
        parent.addToDesktop (0);
        parent.setVisible (true);
        about.show();
        waitUntilShown();
    }
    ~AboutWindowTest() override { parent.removeFromDesktop(); }

    void waitUntilShown()
    {
        // The result is dropped: after a timeout the test simply goes on, and its own expectations
        // show the failure.
        SyntheticMouse::waitUntil ([this] { return about.isVisible() && about.getAlpha() >= 1.0f; }, 2000);
    }

    // A press at a window point, delivered as the framework would: to the component
    // under the point, and to the window as well when it listens to that component.
    void clickAt (juce::Point<int> point)
    {
        // Components that let clicks through are skipped here, so a press on a label reaches the
        // window itself.
        auto* target = about.getComponentAt (point);
        ASSERT_NE (target, nullptr);
        const auto local = target->getLocalPoint (&about, point).toFloat();
        const auto event = SyntheticMouse::event (*target, local, SyntheticMouse::left());
        target->mouseDown (event);
        // The window gets the same event, still in the bubble's coordinates, as a mouse listener
        // would.
        if (target != &about && target == &about.getBubble())
            about.mouseDown (event);
    }

    juce::Point<int> logoPoint() const { return about.getPanelBounds().getPosition() + juce::Point<int> (120, 30); }

    juce::Component parent;
    // Declared after parent and so destroyed before it, while the parent it sits in still exists.
    AboutWindow about;
};
} // namespace

TEST_F (AboutWindowTest, ShowsNameVersionAndCredits)
{
    // Centred in 700 by 600: (700 - 240) / 2 is 230 and (600 - 300) / 2 is 150.
    EXPECT_EQ (about.getPanelBounds(), juce::Rectangle<int> (230, 150, 240, 300));
    EXPECT_EQ (about.getVersionLabel().getText(), "Version 1.5.2 (build " + FixedTexts::buildText() + ")");
    juce::StringArray texts;
    for (auto* label : about.getLabels())
    {
        texts.add (label->getText());
        // Both start as true, so the check below passes only if the label has switched them off.
        bool self = true, children = true;
        label->getInterceptsMouseClicks (self, children);
        EXPECT_FALSE (self || children);
        EXPECT_TRUE (about.getPanelBounds().contains (label->getBounds()));
    }
    EXPECT_EQ (texts[0], juce::String ("Vemo"));
    EXPECT_TRUE (texts.contains ("DSP & Code") && texts.contains ("Design") && texts.contains ("QA"));
    EXPECT_TRUE (texts.contains (FixedTexts::qaCredits()));
    EXPECT_FALSE (about.getBubble().isVisible());
}

TEST_F (AboutWindowTest, LogoClicksRevealTheBubbleAndItsJokes)
{
    struct Step
    {
        // The total since the window was shown, not the clicks to add: going from 3 to 4 takes one
        // more click.
        int clicks;
        bool bubbleShown;
        const char* text;
    };
    const Step steps[] = {
        { 3, false, "You are uncommonly curious!" },
        { 4, true, "You are uncommonly curious!" },
        { 6, true, "Look behind you,\na Three-Headed Monkey!" },
        { 8, true, "Banana Hammock." },
        { 10, true, "What happens if you\nclick it 42 times?" },
        { 38, true, "The answer is..." },
        { 42, true, "42" },
        { 60, true, "42" },
    };
    for (const auto& s : steps)
    {
        while (about.getLogoClicks() < s.clicks)
            clickAt (logoPoint());
        SyntheticMouse::waitUntil ([&] { return about.getBubble().isVisible() == s.bubbleShown; }, 2000);
        EXPECT_EQ (about.getBubble().isVisible(), s.bubbleShown) << s.clicks;
        EXPECT_EQ (about.getBubble().getText(), juce::String (s.text)) << s.clicks;
        EXPECT_TRUE (about.isVisible()) << "a logo click never closes the window";
    }
}

TEST_F (AboutWindowTest, TheLogoAreaBorderStillCountsAsLogo)
{
    const auto panel = about.getPanelBounds();
    // The first point lies one column past the panel, whose right edge at getX() + 240 is
    // exclusive, and still counts. The second is on the last logo row, 59.
    for (auto point : { juce::Point<int> (panel.getX() + 240, panel.getY() + 30), juce::Point<int> (panel.getX(), panel.getY() + 59),
                        juce::Point<int> (panel.getX() + 10, panel.getY() + 11) })
        clickAt (point);
    EXPECT_EQ (about.getLogoClicks(), 3);
    EXPECT_TRUE (about.isVisible());
    clickAt ({ panel.getX() + 100, panel.getY() + 60 });
    EXPECT_FALSE (about.isVisible()) << "one row below the logo area is outside it";
}

TEST_F (AboutWindowTest, AClickOnTheTextsOrAroundThePanelCloses)
{
    for (auto point : { about.getVersionLabel().getBounds().getCentre(), juce::Point<int> (10, 10) })
    {
        // The first click closes the window, so the second point needs it shown again.
        about.show();
        waitUntilShown();
        clickAt (point);
        EXPECT_FALSE (about.isVisible());
    }
}

TEST_F (AboutWindowTest, AClickOnTheBubbleHidesOnlyTheBubble)
{
    while (about.getLogoClicks() < 4)
        clickAt (logoPoint());
    // The click waits for the end of the fade-in, so that the hiding seen afterwards comes from
    // the click alone.
    ASSERT_TRUE (SyntheticMouse::waitUntil ([this] { return about.getBubble().getAlpha() >= 1.0f; }, 2000));
    clickAt (about.getBubble().getBounds().getCentre());
    EXPECT_TRUE (SyntheticMouse::waitUntil ([this] { return ! about.getBubble().isVisible(); }, 2000));
    EXPECT_TRUE (about.isVisible());
}

TEST_F (AboutWindowTest, ShowingAgainStartsTheLogoCountAfresh)
{
    // Six clicks leave the bubble open with its second text, so show has a count, a text and a
    // visible bubble to reset.
    for (int i = 0; i < 6; ++i)
        clickAt (logoPoint());
    about.show();
    waitUntilShown();
    EXPECT_EQ (about.getLogoClicks(), 0);
    EXPECT_EQ (about.getBubble().getText(), juce::String ("You are uncommonly curious!"));
    ASSERT_TRUE (SyntheticMouse::waitUntil ([this] { return ! about.getBubble().isVisible(); }, 2000))
        << "showing again hides the bubble left from before";
    // One click short of the four that open the bubble; a count carried on from six would reach
    // nine.
    for (int i = 0; i < 3; ++i)
        clickAt (logoPoint());
    // Nothing happening cannot be awaited, so the loop runs for a fixed time in which a bubble
    // opened by mistake would appear.
    SyntheticMouse::runMessageLoop (100);
    EXPECT_FALSE (about.getBubble().isVisible());
}
