// The sample area: the mode menu and what it shows, the sample menu's load and unload
// through the chooser seam, and the lists; plus the window's lock restore, sockets and
// optional OpenGL rendering.
#include <gtest/gtest.h>

#include "EditorDriver.h"
#include "ImageProbe.h"
#include "SyntheticMouse.h"
#include "engine/processor/FloatParameter.h"
#include "engine/processor/ParameterIndex.h"
#include "editor/SampleDisplayName.h"
#include "engine/processor/SettingsStore.h"
#include "TestSamples.h"

namespace
{
constexpr int onePollMs = EditorDriver::onePollMs;

class EditorSampleArea : public testing::Test
{
protected:
    void SetUp() override
    {
        if (! EditorDriver::haveDisplay())
            GTEST_SKIP() << "no X display";
        folder = TestSamples::freshFolder (testing::UnitTest::GetInstance()->current_test_info()->name());
        driver = std::make_unique<EditorDriver>();
    }

    void open()
    {
        driver->open();
        window().setChooserLauncher ([this] (const VemoPluginWindow::ChooserRequest& request, std::function<void (const juce::File&)> onChosen) {
            asked = request;
            deliver = std::move (onChosen);
        });
        EditorDriver::wait (100);
    }

    juce::File sample (const juce::String& name, double frequency = 441.0)
    {
        auto file = folder.getChildFile (name);
        EXPECT_TRUE (TestSamples::write (file, 1, 44100.0, 4410, TestSamples::sine (frequency, 44100.0)));
        return file;
    }

    // Opens a menu by clicking a control and picks the item that many steps down.
    void chooseFromMenuOf (juce::Component& control, int stepsDown)
    {
        driver->clickCentre (control);
        EditorDriver::wait (60);
        auto* menu = EditorDriver::shownMenu (window());
        ASSERT_NE (menu, nullptr);
        for (int step = 0; step < stepsDown; ++step)
            menu->keyPressed (juce::KeyPress (juce::KeyPress::downKey));
        menu->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        EditorDriver::wait (60);
    }

    void chooseMode (int mode) { chooseFromMenuOf (*controls().captionArrowButton, mode + 1); }

    VemoProcessor& processor() { return *driver->processor; }
    VemoPluginWindow& window() { return driver->window(); }
    VemoPluginWindow::Controls controls() { return window().controls(); }

    juce::File folder;
    std::unique_ptr<EditorDriver> driver;
    VemoPluginWindow::ChooserRequest asked;
    std::function<void (const juce::File&)> deliver;
};
} // namespace

TEST_F (EditorSampleArea, TheModeMenuShowsOneSlotsControlsAndTicksTheMode)
{
    open();
    struct Case
    {
        int mode;
        const char* caption;
        bool slotTwoShown;
        int arrowX;
    };
    for (const auto& c : { Case { 0, "SAMPLE 1", false, 277 }, Case { 1, "SAMPLE 2", true, 277 }, Case { 2, "SAMPLE 1+2", false, 286 } })
    {
        chooseMode (c.mode);
        const auto ctl = controls();
        EXPECT_EQ (processor().sampleMode.load(), c.mode);
        EXPECT_EQ (ctl.sampleCaption->getText(), c.caption);
        EXPECT_EQ (ctl.pitch[1]->isVisible(), c.slotTwoShown) << c.mode;
        EXPECT_EQ (ctl.pitch[0]->isVisible(), ! c.slotTwoShown) << c.mode;
        EXPECT_EQ (ctl.sampleList[1]->isVisible(), c.slotTwoShown) << c.mode;
        EXPECT_EQ (ctl.captionArrowButton->getX(), c.arrowX) << c.mode;
        juce::PopupMenu::MenuItemIterator it (window().getSampleModeMenu());
        for (int item = 0; it.next(); ++item)
            EXPECT_EQ (it.getItem().isTicked, item == c.mode) << c.mode;
    }

    // A state with another mode: shown without touching the slots, and ticked.
    auto other = std::make_unique<VemoProcessor>();
    other->sampleMode = 0;
    juce::MemoryBlock state;
    other->getStateInformation (state);
    processor().setStateInformation (state.getData(), (int) state.getSize());
    EditorDriver::wait (onePollMs);
    EXPECT_EQ (controls().sampleCaption->getText(), "SAMPLE 1");
    juce::PopupMenu::MenuItemIterator it (window().getSampleModeMenu());
    ASSERT_TRUE (it.next());
    EXPECT_TRUE (it.getItem().isTicked);
}

TEST_F (EditorSampleArea, LeavingBothModeUnlinksTheSlots)
{
    const auto own = sample ("own.wav", 300.0);
    const auto shared = sample ("shared.wav", 600.0);
    processor().sampleMode = 1;
    ASSERT_TRUE (processor().loadSampleIntoSlot (own.getFullPathName(), 1));
    ASSERT_TRUE (processor().loadSampleIntoSlot (shared.getFullPathName(), 0));
    open();
    chooseMode (2);
    EXPECT_EQ (processor().getSamplePath (1), shared.getFullPathName()) << "linked: slot 2 follows slot 1";
    EXPECT_EQ (controls().sampleList[1]->getText(), "shared");

    chooseMode (1);
    for (int wait = 0; wait < 100 && ! processor().getSampleLoader().isIdle(); ++wait)
        EditorDriver::wait (10);
    EXPECT_EQ (processor().getSamplePath (1), own.getFullPathName()) << "slot 2 gets its own sample back";
    EXPECT_EQ (controls().sampleList[1]->getText(), "own");

    const auto before = processor().getSamplePath (1);
    chooseMode (0);
    EXPECT_EQ (processor().getSamplePath (1), before) << "between Short and Long the slots stay as they are";
}

TEST_F (EditorSampleArea, LoadSampleGoesToTheEditedSlotsAndStartsInItsFolder)
{
    const auto first = sample ("first.wav");
    const auto second = sample ("second.wav");
    const auto elsewhere = TestSamples::freshFolder ("EditorSampleAreaElsewhere").getChildFile ("slot2.wav");
    ASSERT_TRUE (TestSamples::write (elsewhere, 1, 44100.0, 441, TestSamples::sine (441.0, 44100.0)));
    processor().sampleMode = 1;
    ASSERT_TRUE (processor().loadSampleIntoSlot (elsewhere.getFullPathName(), 1));
    open();

    // Mode 1: slot 2 only, starting where slot 2's sample lies.
    chooseFromMenuOf (*controls().sampleMenuButton[1], 1);
    ASSERT_TRUE (deliver != nullptr);
    EXPECT_EQ (asked.title, "Load external WAV file");
    EXPECT_EQ (asked.startLocation, elsewhere.getParentDirectory());
    EXPECT_EQ (asked.filters, "*.wav;*.aif;*.aiff");
    deliver (first);
    EXPECT_EQ (processor().getSamplePath (1), first.getFullPathName());
    EXPECT_TRUE (processor().getSamplePath (0).isEmpty());
    EXPECT_EQ (controls().sampleList[1]->getText(), "first");

    // Mode 2: both slots and both lists.
    chooseMode (2);
    deliver = nullptr;
    chooseFromMenuOf (*controls().sampleMenuButton[0], 1);
    ASSERT_TRUE (deliver != nullptr);
    deliver (second);
    EXPECT_EQ (processor().getSamplePath (0), second.getFullPathName());
    EXPECT_EQ (processor().getSamplePath (1), second.getFullPathName());
    EXPECT_EQ (controls().sampleList[0]->getText(), "second");
    EXPECT_EQ (controls().sampleList[1]->getText(), "second");

    // A cancelled chooser or a folder changes nothing.
    deliver (juce::File());
    deliver (folder);
    EXPECT_EQ (processor().getSamplePath (0), second.getFullPathName());

    // Unload in mode 2 clears both; in mode 0 only slot 1.
    chooseFromMenuOf (*controls().sampleMenuButton[0], 2);
    EXPECT_TRUE (processor().getSamplePath (0).isEmpty());
    EXPECT_TRUE (processor().getSamplePath (1).isEmpty());
    chooseMode (0);
    ASSERT_TRUE (processor().loadSampleIntoSlot (first.getFullPathName(), 0));
    ASSERT_TRUE (processor().loadSampleIntoSlot (second.getFullPathName(), 1));
    chooseFromMenuOf (*controls().sampleMenuButton[0], 2);
    EXPECT_TRUE (processor().getSamplePath (0).isEmpty());
    EXPECT_EQ (processor().getSamplePath (1), second.getFullPathName());
}

TEST_F (EditorSampleArea, ChoosingFromTheListLoadsInTheBackground)
{
    for (const char* name : { "one.wav", "two.wav" })
        sample (name);
    processor().customSampleFolder = folder.getFullPathName();
    processor().sampleMode = 2;
    open();
    ASSERT_EQ (window().getSamplePathList().size(), 2);
    auto* list = controls().sampleList[0];
    EXPECT_EQ (list->getItemId (0), 1) << "ids start at 1";
    list->setSelectedId (2, juce::sendNotificationSync);
    // The sounds are read only once the loader is done with them.
    EditorDriver::wait (20);
    for (int wait = 0; wait < 300 && ! processor().getSampleLoader().isIdle(); ++wait)
        EditorDriver::wait (10);
    EXPECT_EQ (processor().getSamplePath (0), window().getSamplePathList()[1]);
    EXPECT_EQ (processor().getSamplePath (1), window().getSamplePathList()[1]) << "in mode 2 both slots";
    EXPECT_EQ (processor().sampleSynths[1]->getNumSounds(), 1);
}

TEST_F (EditorSampleArea, TheListsChevronsAreDrawnInTheKitsArrowColour)
{
    open();
    auto& list = *controls().sampleList[0];
    ASSERT_TRUE (list.isShowing());
    // The most opaque pixel of the chevron as the list paints it, with its alpha undone.
    auto chevronInk = [&list] (juce::Drawable& chevron) {
        const auto image = ImageProbe::snapshot (list);
        juce::Colour inkiest;
        const auto area = chevron.getBoundsInParent().getIntersection (image.getBounds());
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (const auto c = image.getPixelAt (x, y); c.getAlpha() > inkiest.getAlpha())
                    inkiest = c;
        return inkiest;
    };
    const juce::Colour kitArrow (0xffd2d2d2);
    auto showsTheKitColour = [&] (juce::Colour ink, float alpha) {
        return std::abs (ink.getAlpha() - juce::roundToInt (alpha * 255.0f)) <= 3 && ImageProbe::near (ink.withAlpha ((juce::uint8) 255), kitArrow, 4);
    };

    driver->moveTo (list, list.getLocalBounds().getCentre().toFloat());
    ASSERT_TRUE (SyntheticMouse::waitUntil ([&list] { return list.getRightChevron()->isVisible() && ! list.isFading(); }, 1000));
    const auto resting = chevronInk (*list.getRightChevron());
    EXPECT_TRUE (showsTheKitColour (resting, vornik::VornikBox::restingAlpha())) << "at rest: " << resting.toDisplayString (true);

    driver->click (list, { (float) list.getWidth() - 4.0f, (float) list.getHeight() / 2.0f });
    ASSERT_NEAR (list.getRightChevron()->getAlpha(), vornik::VornikBox::flashAlpha(), 0.005f);
    const auto flash = chevronInk (*list.getRightChevron());
    EXPECT_TRUE (showsTheKitColour (flash, vornik::VornikBox::flashAlpha())) << "flashing: " << flash.toDisplayString (true);
}

TEST_F (EditorSampleArea, LockedParametersShowTheirPadlocksAndEveryMainKnobHasASocket)
{
    processor().setLockedParameters ({ "Noise Grain", "Reverb Wet", "Filter Power", "LFO Power" });
    open();
    const auto c = controls();
    EXPECT_TRUE (c.noiseGrain->isLocked());
    EXPECT_FALSE (c.noiseLevel->isLocked());
    EXPECT_TRUE (c.lfoPower->isLocked());
    int lockedOnPanels = 0;
    for (auto* panel : c.panels)
    {
        for (auto* knob : panel->knobs)
            lockedOnPanels += knob->isLocked() ? 1 : 0;
        for (auto* button : panel->switches)
            lockedOnPanels += button->isLocked() ? 1 : 0;
    }
    EXPECT_EQ (lockedOnPanels, 2);

    int sockets = 0;
    for (auto* child : window().getChildren())
        if (auto* socket = dynamic_cast<juce::ImageComponent*> (child))
        {
            ++sockets;
            EXPECT_EQ (socket->getWidth(), 52);
        }
    EXPECT_EQ (sockets, 13) << "every main knob but the three slot-2 sample knobs";
    EXPECT_EQ (juce::Rectangle<int> (c.noiseGrain->getX() + 8, c.noiseGrain->getY() + 8, 52, 52),
               [&] {
                   for (auto* child : window().getChildren())
                       if (auto* socket = dynamic_cast<juce::ImageComponent*> (child); socket != nullptr && socket->getX() == c.noiseGrain->getX() + 8
                                                                                       && socket->getY() == c.noiseGrain->getY() + 8)
                           return socket->getBounds();
                   return juce::Rectangle<int>();
               }());
}

TEST_F (EditorSampleArea, TheAccelerationSettingAttachesOpenGL)
{
    // The software GL driver the virtual display loads is not built for the sanitizers:
    // its allocations outlive its unloading (the leak checker reports them without a
    // name to suppress them by) and its own threads' locking looks racy to them.
    if (builtWithSanitizer())
        GTEST_SKIP() << "the software GL driver is not built for the sanitizers";
    for (bool accelerate : { false, true })
    {
        SettingsStore store;
        store.setMakerInt ("QX-AccelerateGUI", accelerate ? 1 : 0);
        store.saveMakerSettings();
        EditorDriver d;
        d.open();
        EditorDriver::wait (200);
        EXPECT_EQ (d.window().isOpenGLAttached(), accelerate);
        d.close();
    }
    SettingsStore store;
    store.setMakerInt ("QX-AccelerateGUI", 0);
    store.saveMakerSettings();
}
