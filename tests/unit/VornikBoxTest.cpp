// The combo box with arrows: its press zones, wrapping and skipping steps, the damping
// of rapid steps, the chevrons' fades and the wheel.
#include <gtest/gtest.h>

#include <set>

#include "ImageProbe.h"
#include "SyntheticMouse.h"
#include "TestAudio.h"
#include "vornik/VornikBox.h"
#include "vornik/VornikLookAndFeel.h"

using vornik::VornikBox;

namespace
{
// Keeps the ids in the order the callbacks come. The id is read when the callback runs, so it is
// the selection at delivery, not necessarily the one that caused the message.
struct ChangeCounter : juce::ComboBox::Listener
{
    std::vector<int> ids;
    void comboBoxChanged (juce::ComboBox* box) override { ids.push_back (box->getSelectedId()); }
};

// A box in a parent, with the kit's look-and-feel, as the main window holds it.
struct BoxFixture
{
    // Declared first so that it outlives the parent and the box that draw with it.
    vornik::VornikLookAndFeel lnf;
    juce::Component parent;
    VornikBox box;

    // Item ids are the index plus one, since a combo box keeps id 0 for no selection; `disabled`
    // holds indices. The default width of 128 and the height of 24 are what the coordinates in the
    // tests are worked out from.
    explicit BoxFixture (int items, bool arrows = true, std::set<int> disabled = {}, int width = 128)
    {
        parent.setLookAndFeel (&lnf);
        parent.setSize (400, 200);
        parent.addAndMakeVisible (box);
        box.setBounds (10, 10, width, 24);
        if (arrows)
            box.enableArrows();
        for (int i = 0; i < items; ++i)
            box.addItem ("Sample " + juce::String (i + 1), i + 1);
        for (const auto index : disabled)
            box.setItemEnabled (index + 1, false);
    }

    ~BoxFixture()
    {
        // A test may end with the list still open. Its closing is left to the message loop, so
        // messages are pumped while the box and the look-and-feel still exist.
        juce::PopupMenu::dismissAllActiveMenus();
        TestAudio::pumpMessages (20);
        parent.setLookAndFeel (nullptr);
    }
};
} // namespace

// At width 128 a fifth is 25 whole pixels. The left zone includes 25 and the right one starts at 4
// x 25 = 100, so the ends are 26 and 28 pixels wide. Without arrows the full width opens the list.
TEST (VornikBox, PressZonesAreTheOuterFifths)
{
    struct Case
    {
        int x;
        VornikBox::Zone withArrows;
    };
    BoxFixture withArrows (3);
    BoxFixture without (3, false);
    for (const auto c : { Case { 0, VornikBox::Zone::previous }, Case { 25, VornikBox::Zone::previous },
                          Case { 26, VornikBox::Zone::list }, Case { 64, VornikBox::Zone::list },
                          Case { 99, VornikBox::Zone::list }, Case { 100, VornikBox::Zone::next },
                          Case { 127, VornikBox::Zone::next } })
    {
        EXPECT_EQ (withArrows.box.zoneAt (c.x), c.withArrows) << "x " << c.x;
        EXPECT_EQ (without.box.zoneAt (c.x), VornikBox::Zone::list) << "x " << c.x;
    }
}

TEST (VornikBox, PressesStepOrOpenTheList)
{
    struct Case
    {
        const char* what;
        float x;
        juce::ModifierKeys mods;
        int selectedAfter;
        bool listOpen;
    };
    const juce::ModifierKeys left (juce::ModifierKeys::leftButtonModifier);
    const Case cases[] = {
        { "left end steps back", 25.0f, left, 3, false },
        { "right end steps on", 100.0f, left, 2, false },
        { "middle opens the list", 26.0f, left, 1, true },
        { "right button does nothing", 100.0f, juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier), 1, false },
        { "right button in the middle does nothing", 60.0f, juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier), 1,
          false },
        { "control-click does nothing", 10.0f,
          juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier), 1, false },
    };
    for (const auto& c : cases)
    {
        // A new box per case, so that the damping begun by one press cannot hold back the next.
        BoxFixture f (3);
        f.box.setSelectedId (1, juce::dontSendNotification);
        f.box.mouseDown (SyntheticMouse::event (f.box, { c.x, 12.0f }, c.mods));
        EXPECT_EQ (f.box.getSelectedId(), c.selectedAfter) << c.what;
        EXPECT_EQ (f.box.isPopupActive(), c.listOpen) << c.what;
    }
}

TEST (VornikBox, StepsWrapAndSkipDisabledItems)
{
    struct Case
    {
        const char* what;
        int items;
        std::set<int> disabled;
        int startIndex;
        bool forward;
        int expectedIndex;
    };
    // An index of -1 stands for no selection. To follow one across the wrap: from 2 with 3 and 0
    // disabled, a step on passes 3, wraps to 0, passes that too and stops at 1. When all are
    // disabled the search still ends, and it leaves a disabled item selected.
    const Case cases[] = {
        { "back from the first selects the last", 4, {}, 0, false, 3 },
        { "on from the last selects the first", 4, {}, 3, true, 0 },
        { "on skips a disabled item", 4, { 1 }, 0, true, 2 },
        { "back skips a disabled item", 4, { 2 }, 3, false, 1 },
        { "on skips across the wrap", 4, { 3, 0 }, 2, true, 1 },
        { "back skips across the wrap", 4, { 0, 3 }, 1, false, 2 },
        { "all disabled, back: where probing stopped", 3, { 0, 1, 2 }, 1, false, 0 },
        { "all disabled, on: where probing stopped", 3, { 0, 1, 2 }, 1, true, 2 },
        { "a single item stays, back", 1, {}, 0, false, 0 },
        { "a single item stays, on", 1, {}, 0, true, 0 },
        { "no items, back: nothing selected", 0, {}, -1, false, -1 },
        { "no items, on: nothing selected", 0, {}, -1, true, -1 },
        { "nothing selected, on: the first", 3, {}, -1, true, 0 },
        { "nothing selected, back: the last", 3, {}, -1, false, 2 },
    };
    for (const auto& c : cases)
    {
        BoxFixture f (c.items, true, c.disabled);
        f.box.setSelectedItemIndex (c.startIndex, juce::dontSendNotification);
        c.forward ? f.box.stepToNextItem() : f.box.stepToPreviousItem();
        EXPECT_EQ (f.box.getSelectedItemIndex(), c.expectedIndex) << c.what;
    }
}

TEST (VornikBox, RapidStepsAreDamped)
{
    BoxFixture f (6);
    ChangeCounter counter;
    f.box.addListener (&counter);
    f.box.setSelectedId (1, juce::dontSendNotification);

    // Two clicks 50 ms apart in the right zone: the first acts at once...
    f.box.mouseDown (SyntheticMouse::event (f.box, { 110.0f, 12.0f }, SyntheticMouse::left()));
    const auto firstClick = juce::Time::getMillisecondCounter();
    EXPECT_EQ (f.box.getSelectedId(), 2);
    EXPECT_TRUE (counter.ids.empty()); // listeners hear of it asynchronously
    TestAudio::pumpMessages (50);
    // Past 100 ms the second press would act at once like the first, and the checks below would
    // say nothing about damping. Skipping keeps a slow machine from reporting a failure.
    if (juce::Time::getMillisecondCounter() - firstClick >= 100)
        GTEST_SKIP() << "the machine was too busy to click twice within the damping window";

    // ...the second only aims at the neighbour of the item selected now, applied 100 ms later.
    f.box.mouseDown (SyntheticMouse::event (f.box, { 110.0f, 12.0f }, SyntheticMouse::left()));
    const auto secondClick = juce::Time::getMillisecondCounter();
    EXPECT_EQ (f.box.getSelectedId(), 2);
    // The target is an index and the selection an id: index 2 is the item with id 3, the neighbour
    // of id 2.
    EXPECT_EQ (f.box.getStepTarget(), 2);
    ASSERT_TRUE (SyntheticMouse::waitUntil ([&] { return f.box.getSelectedId() != 2; }));
    EXPECT_EQ (f.box.getSelectedId(), 3);
    EXPECT_GE ((int) (juce::Time::getMillisecondCounter() - secondClick), 100);
    EXPECT_TRUE (SyntheticMouse::waitUntil ([&] { return counter.ids.size() >= 2; }));
    EXPECT_EQ (counter.ids, (std::vector<int> { 2, 3 }));
    f.box.removeListener (&counter);
}

// The first step goes from id 1 to 2 at once. The other five fall inside the window and aim at the
// neighbour of the item selected at that time, still 2, so they merge into a single move to 3
// instead of adding up to 7.
TEST (VornikBox, ABurstMovesAtMostOneItemPerWindow)
{
    BoxFixture f (8);
    f.box.setSelectedId (1, juce::dontSendNotification);
    const auto start = juce::Time::getMillisecondCounter();
    for (int click = 0; click < 6; ++click)
    {
        f.box.stepToNextItem();
        TestAudio::pumpMessages (10);
    }
    if (juce::Time::getMillisecondCounter() - start >= 100)
        GTEST_SKIP() << "the machine was too busy to click six times within the damping window";
    // Both timers must have run out: while one is running another move could still come, and the
    // final id would prove nothing.
    ASSERT_TRUE (SyntheticMouse::waitUntil ([&] {
        return ! f.box.isTimerRunning (VornikBox::pendingStepTimer) && ! f.box.isTimerRunning (VornikBox::dampingTimer);
    }));
    EXPECT_EQ (f.box.getSelectedId(), 3);
}

TEST (VornikBox, ChevronsSitAtTheEndsInTheArrowColour)
{
    BoxFixture f (3, false);
    f.box.setColour (juce::ComboBox::arrowColourId, juce::Colours::red);
    f.box.enableArrows();
    auto* left = f.box.getLeftChevron();
    auto* right = f.box.getRightChevron();
    ASSERT_NE (left, nullptr);
    ASSERT_NE (right, nullptr);
    EXPECT_FALSE (left->isVisible());
    EXPECT_FLOAT_EQ (left->getAlpha(), 0.0f);
    bool clicksOnSelf = true, clicksOnChildren = true;
    // The chevrons lie over the press zones, so they must let the mouse through to the box.
    left->getInterceptsMouseClicks (clicksOnSelf, clicksOnChildren);
    EXPECT_FALSE (clicksOnSelf);
    EXPECT_FALSE (clicksOnChildren);

    // Side 24 - 8 = 16 at y 4: the left one within (0, 4, 16, 16), the right one within (112, 4, 16, 16).
    const auto leftArea = left->getDrawableBounds().transformedBy (left->getTransform());
    const auto rightArea = right->getDrawableBounds().transformedBy (right->getTransform());
    EXPECT_TRUE (juce::Rectangle<float> (0.0f, 4.0f, 16.0f, 16.0f).expanded (0.01f).contains (leftArea)) << leftArea.toString();
    EXPECT_TRUE (juce::Rectangle<float> (112.0f, 4.0f, 16.0f, 16.0f).expanded (0.01f).contains (rightArea)) << rightArea.toString();
    EXPECT_NEAR (leftArea.getHeight(), 16.0f, 0.01f);

    // A chevron is hidden until the pointer enters, so this one is shown by hand for the snapshot.
    // The right one stays hidden, which is why no red may appear beyond x 16.
    left->setVisible (true);
    left->setAlpha (1.0f);
    const auto image = ImageProbe::snapshot (f.box);
    const auto red = ImageProbe::boundsWhere (image, [] (juce::Colour c) {
        return c.getAlpha() > 200 && c.getRed() > 200 && c.getGreen() < 60;
    });
    EXPECT_FALSE (red.isEmpty());
    EXPECT_LE (red.getRight(), 16);
    EXPECT_GE (red.getY(), 4);
    EXPECT_EQ (f.box.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));
}

TEST (VornikBox, HoverFadesTheChevronsInAndOut)
{
    BoxFixture f (3);
    auto* left = f.box.getLeftChevron();
    auto* right = f.box.getRightChevron();
    // The pointer enters over the list zone, and still both chevrons appear, not just the one near
    // it.
    f.box.mouseEnter (SyntheticMouse::event (f.box, { 60.0f, 12.0f }, SyntheticMouse::left()));
    ASSERT_TRUE (SyntheticMouse::waitUntil ([&] { return ! f.box.isFading(); }));
    for (auto* chevron : { left, right })
    {
        EXPECT_TRUE (chevron->isVisible());
        EXPECT_NEAR (chevron->getAlpha(), VornikBox::restingAlpha(), 0.01f);
    }
    EXPECT_NEAR (VornikBox::restingAlpha(), 0.42f, 0.005f);

    // x 200 lies outside the 128 pixel box. The fade starts within mouseExit itself, so isFading()
    // is checked before waiting; otherwise the wait could pass at once with nothing begun.
    f.box.mouseExit (SyntheticMouse::event (f.box, { 200.0f, 12.0f }, SyntheticMouse::left()));
    EXPECT_TRUE (f.box.isFading());
    ASSERT_TRUE (SyntheticMouse::waitUntil ([&] { return ! f.box.isFading(); }));
    for (auto* chevron : { left, right })
        EXPECT_FALSE (chevron->isVisible());
}

TEST (VornikBox, ReenteringDuringTheFadeOutWaitsForTheNextMove)
{
    BoxFixture f (3);
    auto* left = f.box.getLeftChevron();
    f.box.mouseEnter (SyntheticMouse::event (f.box, { 60.0f, 12.0f }, SyntheticMouse::left()));
    ASSERT_TRUE (SyntheticMouse::waitUntil ([&] { return ! f.box.isFading(); }));
    ASSERT_TRUE (left->isVisible());

    // No messages are pumped between leaving and re-entering, so the fade-out has barely begun
    // when the pointer returns. That entry does not reverse it: the chevrons finish fading and
    // hide.
    f.box.mouseExit (SyntheticMouse::event (f.box, { 200.0f, 12.0f }, SyntheticMouse::left()));
    f.box.mouseEnter (SyntheticMouse::event (f.box, { 60.0f, 12.0f }, SyntheticMouse::left()));
    ASSERT_TRUE (SyntheticMouse::waitUntil ([&] { return ! f.box.isFading(); }));
    EXPECT_FALSE (left->isVisible());

    f.box.mouseMove (SyntheticMouse::event (f.box, { 61.0f, 12.0f }, SyntheticMouse::left()));
    EXPECT_TRUE (f.box.isFading());
    ASSERT_TRUE (SyntheticMouse::waitUntil ([&] { return ! f.box.isFading(); }));
    EXPECT_TRUE (left->isVisible());
    EXPECT_NEAR (left->getAlpha(), VornikBox::restingAlpha(), 0.01f);
}

TEST (VornikBox, AStepFlashesItsChevronThenRestores)
{
    BoxFixture f (3);
    f.box.setSelectedId (1, juce::dontSendNotification);
    f.box.mouseEnter (SyntheticMouse::event (f.box, { 60.0f, 12.0f }, SyntheticMouse::left()));
    ASSERT_TRUE (SyntheticMouse::waitUntil ([&] { return ! f.box.isFading(); }));

    f.box.stepToNextItem();
    // The flash is set within the step, with no fade up to it, so it can be read before messages
    // are pumped. The chevron on the side not stepped to keeps its resting alpha.
    EXPECT_NEAR (f.box.getRightChevron()->getAlpha(), VornikBox::flashAlpha(), 0.005f);
    EXPECT_NEAR (f.box.getLeftChevron()->getAlpha(), VornikBox::restingAlpha(), 0.005f);
    EXPECT_NEAR (VornikBox::flashAlpha(), 0.9f, 0.005f);
    // When this timer ends, the alpha has dropped from about 0.9 back to the resting 0.42.
    ASSERT_TRUE (SyntheticMouse::waitUntil ([&] { return ! f.box.isTimerRunning (VornikBox::flashResetTimer); }));
    EXPECT_NEAR (f.box.getRightChevron()->getAlpha(), VornikBox::restingAlpha(), 0.005f);

    f.box.stepToPreviousItem();
    EXPECT_NEAR (f.box.getLeftChevron()->getAlpha(), VornikBox::flashAlpha(), 0.005f);
}

// A positive delta moves towards the first item. 0.3 gives 1.5, one item from 2 to 1; 0.5 gives
// 2.5, two items in a single event, which damping would have held back. At either end the
// selection stays put, and 0.1 gives 0.5, too little to move.
TEST (VornikBox, WheelStepsWithoutWrapOrDamping)
{
    struct Case
    {
        int startIndex;
        float deltaY;
        int expectedIndex;
    };
    // Each notch adds deltaY x 5; every whole unit past 1 moves one item.
    for (const auto c : { Case { 2, 0.3f, 1 }, Case { 2, -0.3f, 3 }, Case { 2, 0.5f, 0 }, Case { 0, 0.5f, 0 },
                          Case { 4, -0.9f, 4 }, Case { 2, 0.1f, 2 } })
    {
        BoxFixture f (5);
        f.box.setSelectedItemIndex (c.startIndex, juce::dontSendNotification);
        SyntheticMouse::wheel (f.box, 0.0f, c.deltaY);
        EXPECT_EQ (f.box.getSelectedItemIndex(), c.expectedIndex) << c.startIndex << " " << c.deltaY;
    }
}

TEST (VornikBox, WheelOverAnOpenListOrADisabledWheelChangesNothing)
{
    BoxFixture f (5);
    // Index 2 leaves room on both sides, and a delta of 0.5 would take it to 0 if the wheel
    // counted, so staying at 2 shows that it was ignored.
    f.box.setSelectedItemIndex (2, juce::dontSendNotification);
    f.box.setScrollWheelEnabled (false);
    SyntheticMouse::wheel (f.box, 0.0f, 0.5f);
    EXPECT_EQ (f.box.getSelectedItemIndex(), 2);

    f.box.setScrollWheelEnabled (true);
    f.box.showPopup();
    SyntheticMouse::wheel (f.box, 0.0f, 0.5f);
    EXPECT_EQ (f.box.getSelectedItemIndex(), 2);
}

TEST (VornikBox, ClearingItemsSendsNoChange)
{
    BoxFixture f (3);
    ChangeCounter counter;
    f.box.addListener (&counter);
    // An item is selected so that clearing has a selection to lose; pumping afterwards gives a
    // wrongly sent message the time to arrive.
    f.box.setSelectedId (2, juce::dontSendNotification);
    f.box.clearItems();
    TestAudio::pumpMessages (30);
    EXPECT_EQ (f.box.getNumItems(), 0);
    EXPECT_TRUE (counter.ids.empty());
    f.box.removeListener (&counter);
}

TEST (VornikBox, ItsListOpensInsideTheParentDrawnByTheKit)
{
    // Without a compositor a desktop menu window has no transparent corners; opened inside
    // the box's parent, the whole menu is painted by the look-and-feel like any child.
    BoxFixture f (4);
    f.box.setSelectedId (2, juce::dontSendNotification);
    f.box.showPopup();

    juce::Component* menuWindow = nullptr;
    for (auto* child : f.parent.getChildren())
        if (child != &f.box)
            menuWindow = child;
    ASSERT_NE (menuWindow, nullptr);
    EXPECT_FALSE (menuWindow->isOnDesktop());
    EXPECT_GE (menuWindow->getWidth(), f.box.getWidth());
    // Without a compositor (Linux under a bare X server) the framework makes the menu
    // window opaque and fills it white first, so its corners show white; with one, only
    // the rounded body is painted.
    EXPECT_EQ (menuWindow->isOpaque(), ! juce::Desktop::canUseSemiTransparentWindows());
    // Painted alone into an image of its own size. The `true` tells it to ignore the component's
    // own alpha, so the pixels do not depend on the opacity the menu has at that moment.
    const auto image = ImageProbe::paint (menuWindow->getWidth(), menuWindow->getHeight(),
                                          [&] (juce::Graphics& g) { menuWindow->paintEntireComponent (g, true); });
    if (menuWindow->isOpaque())
        EXPECT_EQ (ImageProbe::at (image, 0, 0).getAlpha(), 255);
    else
        EXPECT_LT (ImageProbe::at (image, 0, 0).getAlpha(), 200);
    // Three pixels in from the right edge at half height, where the body shows and no text
    // reaches.
    EXPECT_EQ (ImageProbe::at (image, image.getWidth() - 3, image.getHeight() / 2).getARGB(), 0xffd2d2d2u);
    // Four rows of dark text on the light body.
    const auto text = ImageProbe::boundsWhere (image, [] (juce::Colour c) { return c.getAlpha() > 200 && c.getBrightness() < 0.3f; });
    // From the first row to the last there are three row steps, so text in fewer than four rows of
    // 24 pixels would not exceed 72.
    EXPECT_GT (text.getHeight(), 3 * 24);
}
