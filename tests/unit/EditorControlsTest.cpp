// The main window's controls, driven as a user drives them: mouse events through the
// editor's window peer, menus chosen with keys on the shown menu, files handed over
// as the framework hands over a drop. What they write is read back from the processor.
#include <gtest/gtest.h>

#include "EditorDriver.h"
#include "engine/processor/FloatParameter.h"
#include "engine/processor/ParameterIndex.h"
#include "editor/SampleDisplayName.h"
#include "TestSamples.h"

namespace
{
// What the host hears: gestures and values per parameter index.
struct HostLog : juce::AudioProcessorListener
{
    // Reading an index that was never reported inserts a zero, so tests can expect 0 without
    // checking for the key first.
    std::map<int, int> begins, ends, changes;
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override { ++changes[index]; }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override { ++begins[index]; }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override { ++ends[index]; }
};

// How long tests wait after writing to the processor directly before they expect the window to
// show it.
constexpr int onePollMs = EditorDriver::onePollMs;

class EditorControls : public testing::Test
{
protected:
    void SetUp() override
    {
        if (! EditorDriver::haveDisplay())
            GTEST_SKIP() << "no X display";
        driver = std::make_unique<EditorDriver>();
        // Registered before the window opens, so the log also holds whatever opening it reports.
        driver->processor->addListener (&host);
        driver->open();
        EditorDriver::wait (100);
    }

    void TearDown() override
    {
        // TearDown also runs after a skipped SetUp, when there is no driver. Removing a listener
        // that was never added does nothing, which matters to the test that replaces the driver.
        if (driver != nullptr)
            driver->processor->removeListener (&host);
        driver.reset();
    }

    VemoProcessor& processor() { return *driver->processor; }
    float value (int index) { return processor().getParameterValue (index); }
    VemoPluginWindow& window() { return driver->window(); }
    // Belongs to the window open at that moment, so tests that close and reopen the editor fetch
    // it afterwards.
    VemoPluginWindow::Controls controls() { return window().controls(); }

    // Drags a knob straight up by some pixels through the window's peer.
    void dragKnobUp (juce::Component& knob, float pixels)
    {
        const auto centre = knob.getLocalBounds().toFloat().getCentre();
        driver->press (knob, centre);
        // Y grows downwards, so moving up subtracts. A drag of 60 pixels passes through 15, 30, 45
        // and 60, and the release at the last point adds no further movement.
        for (int step = 1; step <= 4; ++step)
            driver->dragTo (knob, centre - juce::Point<float> (0.0f, pixels * (float) step / 4.0f));
        driver->release (knob, centre - juce::Point<float> (0.0f, pixels));
    }

    std::unique_ptr<EditorDriver> driver;
    HostLog host;
};
} // namespace

TEST_F (EditorControls, DraggingAKnobMovesItsParameterInOneGesture)
{
    const float before = value (ParameterIndex::noiseGrain);
    dragKnobUp (*controls().noiseGrain, 60.0f);
    EXPECT_GT (value (ParameterIndex::noiseGrain), before);
    // Four drag steps must still make one begin and one end. The number of changes is left open,
    // as long as there is one.
    EXPECT_EQ (host.begins[ParameterIndex::noiseGrain], 1);
    EXPECT_EQ (host.ends[ParameterIndex::noiseGrain], 1);
    EXPECT_GT (host.changes[ParameterIndex::noiseGrain], 0);
}

TEST_F (EditorControls, InBothModeTheSlotOneSampleKnobsDriveBothSlots)
{
    struct Case
    {
        int mode;
        bool slotTwoFollows;
    };
    for (const auto& c : { Case { 2, true }, Case { 0, false } })
    {
        processor().sampleMode = c.mode;
        // The mode is written straight to the processor, so the window gets one poll to notice it
        // before the knob moves.
        EditorDriver::wait (onePollMs);
        // Empties the counts, since each case expects exactly one gesture. The object keeps its
        // address, so it stays registered as a listener.
        host = {};
        // Read inside the loop because the mode 2 case has already moved slot two by the time the
        // mode 0 case starts.
        const float slotTwoBefore = value (ParameterIndex::samplePitch2);
        dragKnobUp (*controls().pitch[0], 50.0f);
        if (c.slotTwoFollows)
        {
            EXPECT_FLOAT_EQ (value (ParameterIndex::samplePitch2), value (ParameterIndex::samplePitch));
            EXPECT_EQ (host.begins[ParameterIndex::samplePitch2], 1);
            EXPECT_EQ (host.ends[ParameterIndex::samplePitch2], 1);
        }
        else
        {
            EXPECT_FLOAT_EQ (value (ParameterIndex::samplePitch2), slotTwoBefore) << "mode " << c.mode;
            EXPECT_EQ (host.begins[ParameterIndex::samplePitch2], 0);
        }
        EXPECT_EQ (host.begins[ParameterIndex::samplePitch], 1) << "mode " << c.mode;
    }
}

TEST_F (EditorControls, HostAutomationAndStateLoadsMoveTheControlsWithinOnePoll)
{
    processor().getParameterByIndex (ParameterIndex::masterGain)->setValueNotifyingHost (0.25f);
    processor().getParameterByIndex (ParameterIndex::noisePower)->setValueNotifyingHost (0.0f);
    // setValue calls no listener, so the switch can learn of this value only by polling. 0.51 and
    // the 0.5 below lie on either side of the limit: 0.5 itself still counts as PRE.
    processor().getParameterByIndex (ParameterIndex::samplePostFilter)->setValue (0.51f);
    processor().getParameterByIndex (ParameterIndex::filterPower)->setValueNotifyingHost (0.0f);
    EditorDriver::wait (onePollMs);
    EXPECT_NEAR (controls().masterGain->getValue(), 0.25, 1.0e-6);
    EXPECT_FALSE (controls().noisePower->getToggleState());
    EXPECT_TRUE (controls().post->getToggleState()) << "0.51 shows POST";
    EXPECT_FALSE (controls().pre->getToggleState());
    // Panels are indexed by module, not by place in the chain; the grey cover is found by its type
    // among the panel's children.
    for (auto* child : controls().panels[2]->getChildren())
        if (dynamic_cast<Module::ModuleDisabled*> (child) != nullptr)
            EXPECT_TRUE (child->isVisible()) << "the filter panel greys while its effect is off";

    processor().getParameterByIndex (ParameterIndex::samplePostFilter)->setValue (0.5f);
    EditorDriver::wait (onePollMs);
    EXPECT_TRUE (controls().pre->getToggleState()) << "0.5 shows PRE";

    // A state with other values everywhere.
    auto other = std::make_unique<VemoProcessor>();
    // Set on a second processor, so these values can reach the window only through the saved
    // state.
    for (int index : { ParameterIndex::noiseGrain, ParameterIndex::attackLong, ParameterIndex::lfoRate, ParameterIndex::reverbWet })
        other->getParameterByIndex (index)->setValue (0.875f);
    other->setEnvelopeLinear (false, 1);
    other->moduleOrder[0] = 3;
    other->moduleOrder[3] = 0;
    juce::MemoryBlock state;
    other->getStateInformation (state);
    processor().setStateInformation (state.getData(), (int) state.getSize());
    EditorDriver::wait (onePollMs);
    const auto c = controls();
    for (auto* knob : { c.noiseGrain, c.attackLong, c.lfoRate })
        EXPECT_NEAR (knob->getValue(), 0.875, 1.0e-6);
    EXPECT_TRUE (c.envExp[1]->getToggleState());
    EXPECT_FALSE (c.envLin[1]->getToggleState());
    // Swapping the two ends gives the order 3, 1, 2, 0: module 3 stands in the first slot at x 25
    // and module 0 in the last at x 425.
    EXPECT_EQ (c.panels[3]->getX(), 25) << "the reverb panel moved to the first slot";
    EXPECT_EQ (c.panels[0]->getX(), 425);
    // Showing a loaded order must not count as the user reordering the panels, or the window could
    // overwrite what was just restored.
    EXPECT_EQ (processor().moduleOrder[0].load(), 3) << "nothing written back";
}

TEST_F (EditorControls, SwitchesWriteWhatTheyStandFor)
{
    const auto c = controls();

    // Read first, so the test holds whichever way the switch starts; a click must write exactly 0
    // or 1.
    const bool noiseOn = value (ParameterIndex::noisePower) > 0.5f;
    driver->clickCentre (*c.noisePower);
    EXPECT_EQ (value (ParameterIndex::noisePower), noiseOn ? 0.0f : 1.0f);
    EXPECT_EQ (host.begins[ParameterIndex::noisePower], 1);
    EXPECT_EQ (host.ends[ParameterIndex::noisePower], 1);

    driver->clickCentre (*c.post);
    EXPECT_EQ (value (ParameterIndex::samplePostFilter), 1.0f);
    EXPECT_TRUE (c.post->getToggleState());
    EXPECT_FALSE (c.pre->getToggleState());
    // Clicked twice on purpose: a plain toggle would go dark on the second click, while one of a
    // pair has to stay lit.
    driver->clickCentre (*c.pre);
    driver->clickCentre (*c.pre);
    EXPECT_EQ (value (ParameterIndex::samplePostFilter), 0.0f);
    EXPECT_TRUE (c.pre->getToggleState()) << "clicking the lit PRE keeps it lit";
    EXPECT_FALSE (c.post->getToggleState());
    EXPECT_EQ (host.begins[ParameterIndex::samplePostFilter], 0) << "PRE and POST make no host gesture";

    // The control arrays count from 0 and the processor's fields from 1, so index 1 here changes
    // env2Linear and index 0 below changes env1Linear.
    driver->clickCentre (*c.envExp[1]);
    EXPECT_FALSE (processor().env2Linear.load());
    EXPECT_TRUE (c.envExp[1]->getToggleState());
    EXPECT_FALSE (c.envLin[1]->getToggleState());
    driver->clickCentre (*c.envLin[0]);
    EXPECT_TRUE (processor().env1Linear.load());

    processor().sampleMode = 2;
    EditorDriver::wait (onePollMs);
    driver->clickCentre (*c.loopButton[0]);
    EXPECT_TRUE (processor().loopSlot1.load());
    EXPECT_TRUE (processor().loopSlot2.load()) << "in mode 2 slot 1's loop sets both";

    // Both loops are on from the mode 2 click. This click therefore switches slot 2 off, and slot
    // 1 staying on shows that the two are no longer tied together.
    processor().sampleMode = 1;
    EditorDriver::wait (onePollMs);
    driver->clickCentre (*c.loopButton[1]);
    EXPECT_TRUE (processor().loopSlot1.load());
    EXPECT_FALSE (processor().loopSlot2.load()) << "slot 2's loop sets slot 2 only";
}

TEST_F (EditorControls, TheLfoDestinationMenuWritesItsValues)
{
    const auto c = controls();
    for (int k = 0; k < 7; ++k)
    {
        driver->clickCentre (*c.lfoDestinationButton);
        // The menu needs time to appear; keys sent earlier would have no menu to go to.
        EditorDriver::wait (100);
        ASSERT_NE (EditorDriver::shownMenu (window()), nullptr);
        // From the top: one step down per item, then return.
        for (int step = 0; step <= k; ++step)
            EditorDriver::chooseWithKeys (window(), { juce::KeyPress::downKey });
        // By now k + 1 down keys have gone out, because the first one only lights the first item:
        // k = 2 takes three.
        EditorDriver::chooseWithKeys (window(), { juce::KeyPress::returnKey });
        EditorDriver::wait (onePollMs);
        // The stored value lies just above a multiple of 0.1: k = 3 writes 0.31, and the processor
        // then reports destination 3.
        EXPECT_FLOAT_EQ (value (ParameterIndex::lfoDestination), 0.01f + 0.1f * (float) k) << k;
        EXPECT_EQ (processor().lfoDestination.load(), k);
        // The iterator stands before the first item until next() is called, so the loop condition
        // both advances it and ends the loop. Exactly one item may be ticked.
        juce::PopupMenu::MenuItemIterator it (window().getLfoDestinationMenu());
        for (int item = 0; it.next(); ++item)
            EXPECT_EQ (it.getItem().isTicked, item == k) << "the tick follows " << k;
    }
    EXPECT_EQ (c.lfoDestinationLabel->getText(), processor().getParameterByIndex (ParameterIndex::lfoDestination)->getText (value (ParameterIndex::lfoDestination), 15));
    EXPECT_EQ (host.begins[ParameterIndex::lfoDestination], 0);
}

TEST_F (EditorControls, DraggingAPanelReordersTheChainOnRelease)
{
    auto* ringMod = controls().panels[0];
    const auto grip = juce::Point<float> (50.0f, 10.0f);
    // Drag points are given in window coordinates because the panel moves with the mouse, and a
    // point relative to it would shift along.
    const auto startOnWindow = window().getLocalPoint (ringMod, grip);
    driver->press (*ringMod, grip);
    // Takes the wanted left edge of the panel, which starts at x 25: edge 300 means a move of 275
    // pixels, edge 500 one of 475.
    auto dragToLeftEdge = [&] (int edge) {
        driver->dragTo (window(), startOnWindow + juce::Point<float> ((float) (edge - 25), 0.0f));
    };
    dragToLeftEdge (150);
    dragToLeftEdge (300);
    EXPECT_EQ (controls().panels[1]->getX(), 25) << "the bit crusher moved aside";
    dragToLeftEdge (500);
    EXPECT_EQ (processor().moduleOrder[0].load(), 0) << "nothing written during the drag";
    driver->release (window(), startOnWindow + juce::Point<float> (475.0f, 0.0f));

    // Taking module 0 from the first slot to the last shifts the others one place left, so 0, 1,
    // 2, 3 becomes 1, 2, 3, 0.
    const int expected[] = { 1, 2, 3, 0 };
    for (int slot = 0; slot < 4; ++slot)
        EXPECT_EQ (processor().moduleOrder[(size_t) slot].load(), expected[slot]) << slot;
    // It was let go with its edge at 500, beyond the last slot at 425, so it has to come back.
    EXPECT_EQ (ringMod->getX(), 425) << "the panel snapped into its slot";
}

TEST_F (EditorControls, ADragThatEndsAfterALoadChangedTheOrderLeavesTheLoadedOrder)
{
    auto* ringMod = controls().panels[0];
    const auto grip = juce::Point<float> (50.0f, 10.0f);
    const auto startOnWindow = window().getLocalPoint (ringMod, grip);
    driver->press (*ringMod, grip);
    driver->dragTo (window(), startOnWindow + juce::Point<float> (275.0f, 0.0f));

    // A preset or state load sets another order while the mouse is still down.
    const int loaded[] = { 2, 3, 0, 1 };
    for (int slot = 0; slot < 4; ++slot)
        processor().moduleOrder[(size_t) slot] = loaded[slot];
    // The poll must see the loaded order while the button is still down; only then does the
    // release meet an order that differs from the one the drag began with.
    EditorDriver::wait (onePollMs);
    driver->release (window(), startOnWindow + juce::Point<float> (275.0f, 0.0f));
    EditorDriver::wait (onePollMs);

    for (int slot = 0; slot < 4; ++slot)
        EXPECT_EQ (processor().moduleOrder[(size_t) slot].load(), loaded[slot]) << slot;
    EXPECT_EQ (controls().panels[2]->getX(), 25) << "the panels show the loaded order";
    // Module 0 is third in the loaded order. The slots run from 25 to 425, so the third lies at 25
    // + 2 * 400 / 3, which is 291.67 and is cut to 291.
    EXPECT_EQ (ringMod->getX(), 291);
}

TEST_F (EditorControls, ALockedChainMovesNoPanel)
{
    processor().moduleLock = true;
    driver.reset();
    driver = std::make_unique<EditorDriver>();
    // Set before open, so the window is built with the lock on. The host log is not registered
    // with this new processor, and nothing below reads it.
    driver->processor->moduleLock = true;
    driver->open();
    auto* ringMod = controls().panels[0];
    const auto startOnWindow = window().getLocalPoint (ringMod, juce::Point<float> (50.0f, 10.0f));
    driver->press (*ringMod, { 50.0f, 10.0f });
    // The same 475 pixels that carry this panel to the last slot when the chain is unlocked.
    driver->dragTo (window(), startOnWindow + juce::Point<float> (475.0f, 0.0f));
    driver->release (window(), startOnWindow + juce::Point<float> (475.0f, 0.0f));
    EXPECT_EQ (ringMod->getX(), 25);
    EXPECT_EQ (driver->processor->moduleOrder[0].load(), 0);
}

TEST_F (EditorControls, TheSampleFolderChosenFillsTheLists)
{
    std::function<void (const juce::File&)> deliver;
    VemoPluginWindow::ChooserRequest asked;
    // Keeps the request and the callback instead of showing a dialog, so the test can look at what
    // was asked and then answer as the user would.
    window().setChooserLauncher ([&] (const VemoPluginWindow::ChooserRequest& request, std::function<void (const juce::File&)> onChosen) {
        asked = request;
        deliver = std::move (onChosen);
    });
    const auto folder = TestSamples::freshFolder ("EditorSampleFolder");
    for (const char* name : { "a.wav", "b.aiff", "c.aif" })
        ASSERT_TRUE (TestSamples::write (folder.getChildFile (name), 1, 44100.0, 441, TestSamples::sine (441.0, 44100.0)));
    // A file without a sample ending: the lists must still come to 3, not 4.
    folder.getChildFile ("readme.txt").replaceWithText ("x");

    driver->clickCentre (*controls().sampleMenuButton[0]);
    EditorDriver::wait (100);
    // "Set Sample Folder" is the third item.
    ASSERT_NE (EditorDriver::shownMenu (window()), nullptr);
    EditorDriver::chooseWithKeys (window(), { juce::KeyPress::downKey, juce::KeyPress::downKey, juce::KeyPress::downKey, juce::KeyPress::returnKey });
    EditorDriver::wait (50);
    // Has to stop the test on failure, because calling an empty std::function throws.
    ASSERT_TRUE (deliver != nullptr);
    EXPECT_EQ (asked.title, "Set Custom Sample Folder");
    EXPECT_NE (asked.flags & juce::FileBrowserComponent::canSelectDirectories, 0);

    deliver (folder);
    EXPECT_EQ (processor().customSampleFolder, folder.getFullPathName());
    EXPECT_EQ (window().getSamplePathList().size(), 3) << "the lists hold the new folder's samples";
    EXPECT_EQ (controls().sampleList[0]->getNumItems(), 3);
    EXPECT_EQ (controls().sampleList[1]->getNumItems(), 3);
    // A row in the list and the path at the same index must name the same file, or choosing a row
    // would load another sample.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (sampleDisplayName (window().getSamplePathList()[i]), controls().sampleList[0]->getItemText (i));
}

TEST_F (EditorControls, AnIdleWindowRepaintsNothing)
{
    // A transparent cover over everything paints whenever anything beneath it does.
    struct PaintCounter : juce::Component
    {
        int paints = 0;
        void paint (juce::Graphics&) override { ++paints; }
    } counter;
    // The cover lies over the whole editor and would otherwise take every mouse event meant for
    // the controls.
    counter.setInterceptsMouseClicks (false, false);
    driver->editor->addAndMakeVisible (counter);
    counter.setBounds (driver->editor->getLocalBounds());
    // Adding the cover causes paints of its own; they get half a second to finish before the count
    // starts again from zero.
    EditorDriver::wait (500);
    counter.paints = 0;
    EditorDriver::wait (2000);
    EXPECT_EQ (counter.paints, 0);
    driver->editor->removeChildComponent (&counter);
}

TEST_F (EditorControls, WithTheLeftHandedSettingTheMouseButtonsSwapEverywhere)
{
    driver->close();
    // Changed while the editor is closed, so the window is built with the setting already in
    // place.
    processor().leftHandedMouse = true;
    driver->open();
    EditorDriver::wait (100);
    const auto c = controls();
    const auto right = juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier);

    // A right-button drag turns a knob; a right click switches a switch.
    const float grain = value (ParameterIndex::noiseGrain);
    const auto centre = c.noiseGrain->getLocalBounds().toFloat().getCentre();
    // Spelled out here because dragKnobUp passes no button to press. The steps are again 15 pixels
    // each, 60 in all.
    driver->press (*c.noiseGrain, centre, right);
    for (int step = 1; step <= 4; ++step)
        driver->dragTo (*c.noiseGrain, centre - juce::Point<float> (0.0f, 15.0f * (float) step));
    driver->release (*c.noiseGrain, centre - juce::Point<float> (0.0f, 60.0f));
    EXPECT_GT (value (ParameterIndex::noiseGrain), grain);

    const float power = value (ParameterIndex::lfoPower);
    driver->click (*c.lfoPower, c.lfoPower->getLocalBounds().toFloat().getCentre(), right);
    EXPECT_NE (value (ParameterIndex::lfoPower), power);

    // A left click on a switch opens its lock menu instead of switching it.
    const float stereo = value (ParameterIndex::noiseStereo);
    driver->clickCentre (*c.noiseStereo);
    EXPECT_EQ (value (ParameterIndex::noiseStereo), stereo);
    EditorDriver::wait (60);
    EXPECT_NE (EditorDriver::shownMenu (window()), nullptr);
    // Closes the menu here, so it is not left open when TearDown destroys the window beneath it.
    juce::PopupMenu::dismissAllActiveMenus();
}

TEST_F (EditorControls, BypassFromTheHostOrAStateShowsOnTheTopBarWithinOnePoll)
{
    // The top bar's switch, found as a user's screen reader finds it: by its title.
    std::function<juce::Button*(juce::Component&)> findBypass = [&] (juce::Component& parent) -> juce::Button* {
        for (auto* child : parent.getChildren())
        {
            if (auto* button = dynamic_cast<juce::Button*> (child); button != nullptr && button->getTitle() == "Bypass")
                return button;
            if (auto* found = findBypass (*child))
                return found;
        }
        return nullptr;
    };
    auto* bypass = findBypass (window());
    ASSERT_NE (bypass, nullptr);
    ASSERT_FALSE (bypass->getToggleState());

    processor().getParameterByIndex (ParameterIndex::bypass)->setValueNotifyingHost (1.0f);
    EditorDriver::wait (onePollMs);
    EXPECT_TRUE (bypass->getToggleState()) << "host automation";

    // A fresh processor's state has bypass off, so loading it has to clear the switch that the
    // host has just lit.
    auto other = std::make_unique<VemoProcessor>();
    juce::MemoryBlock state;
    other->getStateInformation (state);
    processor().setStateInformation (state.getData(), (int) state.getSize());
    EditorDriver::wait (onePollMs);
    EXPECT_FALSE (bypass->getToggleState()) << "a restored state";
}

TEST_F (EditorControls, AnEditorOpensShowingTheProcessorAsItIs)
{
    // What only the poll shows (the activity meters, the top bar's Bypass) is already
    // right when the window is built, before its first paint and before any timer.
    driver->close();
    // Written while no window exists, so no running timer can carry these values to the meters.
    processor().activityLevels[0] = 1.0f;
    processor().activityLevels[1] = 0.5f;
    processor().getParameterByIndex (ParameterIndex::bypass)->setValueNotifyingHost (1.0f);
    driver->open();

    // Read with no wait after open, so a window that relied on its first poll would fail here. 1.0
    // and 0.5 are exact in both float and double, which allows the strict comparison.
    const auto c = controls();
    EXPECT_DOUBLE_EQ (c.activityMeter[0]->getValue(), 1.0);
    EXPECT_DOUBLE_EQ (c.activityMeter[1]->getValue(), 0.5);
    EXPECT_TRUE (window().getChrome().topBar.bypassButton.getToggleState());
}
