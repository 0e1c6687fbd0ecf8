// The sample area: the mode menu and what it shows, the sample menu's load and unload
// through the chooser seam, and the lists; plus the window's lock restore, sockets and
// optional OpenGL rendering.
#include <gtest/gtest.h>

#include "EditorDriver.h"
#include "ImageProbe.h"
#include "ShownBoxes.h"
#include "SyntheticMouse.h"
#include "engine/processor/FloatParameter.h"
#include "engine/processor/ParameterIndex.h"
#include "editor/SampleDisplayName.h"
#include "engine/processor/SettingsStore.h"
#include "TestSamples.h"

namespace
{
constexpr int onePollMs = EditorDriver::onePollMs;

// The fixture plays the user and the file dialog. open() replaces the window's chooser, so a load
// request ends up in asked and its callback in deliver, and the test picks a file by calling
// deliver. The driver exists from SetUp on but has no open editor until open(), so a test can set
// the mode, the sample folder and the slots first.
class EditorSampleArea : public testing::Test
{
protected:
    void SetUp() override
    {
        if (! EditorDriver::haveDisplay())
            GTEST_SKIP() << "no X display";
        // The folder is named after the running test, so the sample list of one test does not show
        // the files of another.
        folder = TestSamples::freshFolder (testing::UnitTest::GetInstance()->current_test_info()->name());
        driver = std::make_unique<EditorDriver>();
    }

    // With realBoxes the editor is opened as a host opens it and its alerts open as the
    // user sees them; otherwise they are only noted.
    void open (bool realBoxes = false)
    {
        if (realBoxes)
            driver->openAsTheHostDoes();
        else
            driver->open();
        // Has to follow the opening, since the launcher is set on the window that the driver has
        // just opened. The request is copied, so a test can check it after the click has returned.
        window().setChooserLauncher ([this] (const VemoPluginWindow::ChooserRequest& request, std::function<void (const juce::File&)> onChosen) {
            asked = request;
            deliver = std::move (onChosen);
        });
        if (! realBoxes)
            window().setAlertShower ([this] (const juce::String& title, const juce::String& message) { alerts.add (title + "|" + message); });
        EditorDriver::wait (100);
    }

    // What the shown boxes say.
    juce::StringArray shownBoxTexts()
    {
        // Also called while no editor is open; the search then turns up the boxes that stand on
        // the desktop.
        juce::StringArray texts;
        for (auto* box : ShownBoxes::find (driver->editor.get()))
            texts.add (ShownBoxes::textOf (*box));
        return texts;
    }

    // Answers every shown box with its OK button, as the user does.
    void answerTheBoxes()
    {
        // The boxes are looked up once, before the first click. One that opens because of a click
        // is not answered here, so the tests check afterwards that none is left.
        for (auto* box : ShownBoxes::find (driver->editor.get()))
            ShownBoxes::clickButton (*box, "OK", onePollMs);
    }

    // Builds the smallest state the tests need: one file for the first slot and mode 0, in which
    // the slots are not linked, so the second slot does not ask for the same file.
    void restoreWithSlot0 (const juce::File& file)
    {
        juce::XmlElement state ("Vemo_SETTINGS");
        state.setAttribute ("WaveFile", file.getFullPathName());
        state.setAttribute ("SampleSelected", 0);
        juce::MemoryBlock block;
        juce::AudioProcessor::copyXmlToBinary (state, block);
        processor().setStateInformation (block.getData(), (int) block.getSize());
    }

    juce::File sample (const juce::String& name, double frequency = 441.0)
    {
        // 4410 frames at 44100 Hz make a tenth of a second, far below the length limit. Different
        // frequencies give files with different contents.
        auto file = folder.getChildFile (name);
        EXPECT_TRUE (TestSamples::write (file, 1, 44100.0, 4410, TestSamples::sine (frequency, 44100.0)));
        return file;
    }

    // 25 seconds, over the limit (at a low rate, to keep the file small).
    juce::File tooLongSample (const juce::String& name)
    {
        // 8000 * 25 is 200000 frames; the same 25 seconds at 44100 Hz would take 1102500.
        auto file = folder.getChildFile (name);
        EXPECT_TRUE (TestSamples::write (file, 1, 8000.0, 8000 * 25, TestSamples::sine (100.0, 8000.0)));
        return file;
    }

    // Picks the list item of that text by mouse: the list opens its menu on a click.
    void chooseFromList (int slot, const juce::String& text)
    {
        auto* list = controls().sampleList[(size_t) slot];
        // -1 stands for "not listed" and ends the helper at the ASSERT below. If two items had the
        // same text, the last one would win.
        int index = -1;
        for (int i = 0; i < list->getNumItems(); ++i)
            if (list->getItemText (i) == text)
                index = i;
        ASSERT_GE (index, 0) << text << " is not listed";
        // The first press of the down key lands on the first item, so item index 0 takes one step.
        chooseFromMenuOf (*list, index + 1);
    }

    // The short wait first gives the loader time to take up the job; asked at once, it could still
    // be idle from before. After that it polls for up to 300 * 10 ms, about three seconds, and
    // returns without a failure when the time runs out, leaving that to the caller's checks.
    void waitForTheLoader()
    {
        EditorDriver::wait (20);
        for (int wait = 0; wait < 300 && ! processor().getSampleLoader().isIdle(); ++wait)
            EditorDriver::wait (10);
    }

    juce::StringArray listedNames (int slot)
    {
        juce::StringArray names;
        auto* list = controls().sampleList[(size_t) slot];
        for (int i = 0; i < list->getNumItems(); ++i)
            names.add (list->getItemText (i));
        // Sorted without regard to case, so the expectations do not depend on the order in which
        // the folder was read.
        names.sort (true);
        return names;
    }

    // Opens a menu by clicking a control and picks the item that many steps down.
    void chooseFromMenuOf (juce::Component& control, int stepsDown)
    {
        driver->clickCentre (control);
        EditorDriver::wait (60);
        // The menu exists only after the click has been handled, hence the wait before this
        // look-up. If there is none, the ASSERT leaves just this helper and the calling test goes
        // on.
        auto* menu = EditorDriver::shownMenu (window());
        ASSERT_NE (menu, nullptr);
        // The keys go straight to the menu component, so it does not need the keyboard focus.
        // Steps count from 1 and cover only items that can be chosen: separators and disabled
        // items are passed over.
        for (int step = 0; step < stepsDown; ++step)
            menu->keyPressed (juce::KeyPress (juce::KeyPress::downKey));
        menu->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        EditorDriver::wait (60);
    }

    // Modes count from 0 and steps from 1, so mode 2 is three steps down.
    void chooseMode (int mode) { chooseFromMenuOf (*controls().captionArrowButton, mode + 1); }

    VemoProcessor& processor() { return *driver->processor; }
    VemoPluginWindow& window() { return driver->window(); }
    // Returns a struct of pointers into the open window. They last no longer than that window, so
    // fetch them again after another editor has been opened.
    VemoPluginWindow::Controls controls() { return window().controls(); }

    juce::File folder;
    std::unique_ptr<EditorDriver> driver;
    VemoPluginWindow::ChooserRequest asked;
    // Stays empty until the editor asks for a file. A test sets it back to null before a second
    // click to be sure that this click asked anew.
    std::function<void (const juce::File&)> deliver;
    juce::StringArray alerts;
};

// The alert for a file over the limit, as its box says it (title, then message).
const juce::String tooLongAlert = "Load external WAV file. Error loading the file!\nPlease select a WAV file shorter than 20 seconds";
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
    // Mode 2 edits both slots through the first slot's controls, so the second slot's stay hidden
    // there as in mode 0. Its longer caption pushes the arrow 9 pixels to the right, from 277 to
    // 286.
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
        // Walks the whole menu, so a tick left on the previous mode fails as well as a missing
        // one.
        juce::PopupMenu::MenuItemIterator it (window().getSampleModeMenu());
        for (int item = 0; it.next(); ++item)
            EXPECT_EQ (it.getItem().isTicked, item == c.mode) << c.mode;
    }

    // A state with another mode: shown without touching the slots, and ticked.
    auto other = std::make_unique<VemoProcessor>();
    // The loop above ended in mode 2, so a caption of "SAMPLE 1" after the restore can only come
    // from this state.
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
    // Mode 1 keeps the slots apart while they are filled. In mode 2 the sample loaded for the
    // first slot would go to the second as well, and there would be nothing of its own to give
    // back.
    processor().sampleMode = 1;
    ASSERT_TRUE (processor().loadSampleIntoSlot (own.getFullPathName(), 1));
    ASSERT_TRUE (processor().loadSampleIntoSlot (shared.getFullPathName(), 0));
    open();
    chooseMode (2);
    EXPECT_EQ (processor().getSamplePath (1), shared.getFullPathName()) << "linked: slot 2 follows slot 1";
    EXPECT_EQ (controls().sampleList[1]->getText(), "shared");

    chooseMode (1);
    // The slot's own sample comes back through the loader, so the path is compared once that is
    // idle, or after about a second at the latest.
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
    // Lies in a folder other than the test's own, so the check of the start location cannot be met
    // by the folder of the other samples.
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
    // Without this the callback of the first request would still be there, and the check below
    // would pass even if the click asked for nothing.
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
    // deliver still holds the last request's callback, so it can be called again. The folder
    // exists on disk but is not a file, which sets this case apart from the empty one above.
    deliver (folder);
    EXPECT_EQ (processor().getSamplePath (0), second.getFullPathName());

    // Unload in mode 2 clears both; in mode 0 only slot 1.
    chooseFromMenuOf (*controls().sampleMenuButton[0], 2);
    EXPECT_TRUE (processor().getSamplePath (0).isEmpty());
    EXPECT_TRUE (processor().getSamplePath (1).isEmpty());
    chooseMode (0);
    ASSERT_TRUE (processor().loadSampleIntoSlot (first.getFullPathName(), 0));
    // The slots are filled one by one with different files, so that the second one's path shows
    // whether unloading in mode 0 reached it.
    ASSERT_TRUE (processor().loadSampleIntoSlot (second.getFullPathName(), 1));
    chooseFromMenuOf (*controls().sampleMenuButton[0], 2);
    EXPECT_TRUE (processor().getSamplePath (0).isEmpty());
    EXPECT_EQ (processor().getSamplePath (1), second.getFullPathName());
}

TEST_F (EditorSampleArea, ChoosingFromTheListLoadsInTheBackground)
{
    for (const char* name : { "one.wav", "two.wav" })
        sample (name);
    // Folder and mode are set before open(), so the list is already filled when the window
    // appears.
    processor().customSampleFolder = folder.getFullPathName();
    processor().sampleMode = 2;
    open();
    ASSERT_EQ (window().getSamplePathList().size(), 2);
    auto* list = controls().sampleList[0];
    // JUCE keeps id 0 of a combo box for "nothing selected", so an item's id is its index plus
    // one.
    EXPECT_EQ (list->getItemId (0), 1) << "ids start at 1";
    // Id 2 is the second entry, index 1 of the path list. The synchronous notification runs the
    // list's handler before this call returns, so the load has been asked for by the time the wait
    // begins.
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
        // A fresh picture for each call, since the chevron's alpha changes between the two
        // measurements. Its area is cut to the picture, which keeps the loops on pixels that
        // exist.
        const auto image = ImageProbe::snapshot (list);
        // Starts fully transparent. If no chevron is painted it is returned as it is, and the
        // alpha check fails. Taking the most opaque pixel avoids the blended edges, which are
        // fainter than the stroke.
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
        // Alpha and colour are checked apart. An alpha of 0.5, for instance, gives 128 of 255, and
        // 125 to 131 would pass. The colour is then compared at full opacity, so its faintness
        // does not count as a wrong colour.
        return std::abs (ink.getAlpha() - juce::roundToInt (alpha * 255.0f)) <= 3 && ImageProbe::near (ink.withAlpha ((juce::uint8) 255), kitArrow, 4);
    };

    driver->moveTo (list, list.getLocalBounds().getCentre().toFloat());
    // The chevron shows while the mouse is over the list and fades in. A picture taken during the
    // fade would have some alpha between the two that are tested.
    ASSERT_TRUE (SyntheticMouse::waitUntil ([&list] { return list.getRightChevron()->isVisible() && ! list.isFading(); }, 1000));
    const auto resting = chevronInk (*list.getRightChevron());
    EXPECT_TRUE (showsTheKitColour (resting, vornik::VornikBox::restingAlpha())) << "at rest: " << resting.toDisplayString (true);

    driver->click (list, { (float) list.getWidth() - 4.0f, (float) list.getHeight() / 2.0f });
    // Checked and painted right after the click, with no wait between, because the flash does not
    // last.
    ASSERT_NEAR (list.getRightChevron()->getAlpha(), vornik::VornikBox::flashAlpha(), 0.005f);
    const auto flash = chevronInk (*list.getRightChevron());
    EXPECT_TRUE (showsTheKitColour (flash, vornik::VornikBox::flashAlpha())) << "flashing: " << flash.toDisplayString (true);
}

TEST_F (EditorSampleArea, LockedParametersShowTheirPadlocksAndEveryMainKnobHasASocket)
{
    // Locked before the editor opens, so the padlocks have to come from the processor's state and
    // not from a click in the window.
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
    // Four names are locked. Noise Grain and LFO Power are checked through their own controls
    // above; the other two are counted among the panels' knobs and switches.
    EXPECT_EQ (lockedOnPanels, 2);

    int sockets = 0;
    // A socket is recognised by its type alone: each ImageComponent directly in the window counts,
    // so adding another image there changes the number expected below.
    for (auto* child : window().getChildren())
        if (auto* socket = dynamic_cast<juce::ImageComponent*> (child))
        {
            ++sockets;
            EXPECT_EQ (socket->getWidth(), 52);
        }
    EXPECT_EQ (sockets, 13) << "every main knob but the three slot-2 sample knobs";
    // The socket is a square of 52 pixels set 8 pixels in from the knob's top left corner. The
    // search goes by position, and if none lies there it returns an empty rectangle, which fails
    // the comparison.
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
        // The setting is saved before the driver is made, so the editor finds it when it opens.
        // The test uses a driver of its own for each value, and the fixture's stays unopened.
        SettingsStore store;
        store.setMakerInt ("QX-AccelerateGUI", accelerate ? 1 : 0);
        store.saveMakerSettings();
        EditorDriver d;
        d.open();
        EditorDriver::wait (200);
        EXPECT_EQ (d.window().isOpenGLAttached(), accelerate);
        d.close();
    }
    // The loop ends with the setting on, and it is kept on disk, where editors opened by later
    // tests would read it. The check above is an EXPECT, so this is reached even when it fails.
    SettingsStore store;
    store.setMakerInt ("QX-AccelerateGUI", 0);
    store.saveMakerSettings();
}

// The list takes every file a drop takes, whatever the case of the file's ending, and
// nothing else.
TEST_F (EditorSampleArea, TheListShowsEverySampleFileWhateverTheCaseOfItsEnding)
{
    for (const char* name : { "UPPER.WAV", "lower.wav", "Mixed.AiFf", "short.AIF", "plain.aiff" })
        sample (name);
    // Three entries that must stay out: a file with another ending, a file called WAV with no dot,
    // and a folder whose name ends like a sample's.
    folder.getChildFile ("notes.txt").replaceWithText ("not a sound");
    folder.getChildFile ("WAV").replaceWithText ("no ending at all");
    folder.getChildFile ("folder.wav").createDirectory();
    processor().customSampleFolder = folder.getFullPathName();
    processor().sampleMode = 0;
    open();

    // In the order of listedNames: without endings and sorted regardless of case. A sort by
    // character code would put "Mixed" and "UPPER" before "lower".
    const juce::StringArray expected { "lower", "Mixed", "plain", "short", "UPPER" };
    for (int slot = 0; slot < 2; ++slot)
        EXPECT_EQ (listedNames (slot).joinIntoString ("|"), expected.joinIntoString ("|")) << "slot " << slot + 1;
    for (const auto& path : window().getSamplePathList())
        EXPECT_TRUE (hasSampleFileEnding (path)) << path << ": the list and a drop take the same files";
    // The path list is counted too, so an entry listed twice or a path without an item in the list
    // would show.
    EXPECT_EQ (window().getSamplePathList().size(), expected.size());

    chooseFromList (0, "UPPER");
    waitForTheLoader();
    EXPECT_EQ (processor().getSamplePath (0), folder.getChildFile ("UPPER.WAV").getFullPathName());
    EXPECT_EQ (processor().sampleSynths[0]->getNumSounds(), 1);
}

// Wherever a file enters a slot, a file over 20 seconds is refused with the alert a drop
// shows, inside the editor: a file the list or Locate took would otherwise vanish at the
// next restore.
TEST_F (EditorSampleArea, AFileOverTheLimitIsRefusedWithTheDropAlertWhereverItEnters)
{
    const auto good = sample ("good.wav");
    const auto tooLong = tooLongSample ("long.wav");
    processor().customSampleFolder = folder.getFullPathName();
    processor().sampleMode = 0;
    open (true);

    struct Case
    {
        const char* entry;
        std::function<void()> enter;
        bool slotKeepsItsSample; // a restore replaces the slot's sample, whatever it brings
    };
    // Each way in is a function that the loop below calls, so nothing is loaded while the table is
    // built. The first goes through the menu by mouse, the second hands the processor a located
    // file and the third restores a whole state.
    const Case cases[] = {
        { "the sample list", [&] { chooseFromList (0, "long"); }, true },
        { "Locate", [&] { processor().onLocateResult (0, tooLong); }, true },
        { "a restored state", [&] { restoreWithSlot0 (tooLong); }, false },
    };
    for (const auto& c : cases)
    {
        // Puts the good sample back before each case, so that "keeps its sample" has something
        // definite to compare with, whatever the case before it left in the slot.
        ASSERT_TRUE (processor().loadSampleIntoSlot (good.getFullPathName(), 0));
        c.enter();
        waitForTheLoader();
        EditorDriver::wait (onePollMs);

        const auto boxes = ShownBoxes::find (driver->editor.get());
        // Joining the texts checks the number of boxes as well: two boxes would read as the alert
        // twice with "||" between and would not match.
        EXPECT_EQ (shownBoxTexts().joinIntoString ("||"), tooLongAlert) << c.entry;
        // The pointers were taken before the boxes are answered and are used only until then,
        // since a click on OK closes the box.
        for (auto* box : boxes)
            EXPECT_EQ (box->getParentComponent(), driver->editor.get()) << c.entry << ": inside the editor";
        answerTheBoxes();
        EXPECT_TRUE (shownBoxTexts().isEmpty()) << c.entry;

        EXPECT_NE (processor().getSamplePath (0), tooLong.getFullPathName()) << c.entry << ": the file is refused";
        if (c.slotKeepsItsSample)
        {
            EXPECT_EQ (processor().getSamplePath (0), good.getFullPathName()) << c.entry;
            EXPECT_EQ (processor().sampleSynths[0]->getNumSounds(), 1) << c.entry;
        }
        // Compared with whatever the slot holds now, so the list must not go on showing the
        // refused file in any of the cases.
        EXPECT_EQ (controls().sampleList[0]->getText(), sampleDisplayName (processor().getSamplePath (0))) << c.entry;
    }
}

// A session reopened with the editor closed: the refusal opens at once, as a window kept
// above the host's; with the editor open, inside it. Restored again while it is open, it
// is asked once.
TEST_F (EditorSampleArea, ARestoresRefusalOpensAboveTheHostWithTheEditorClosedAndInsideItWhenOpen)
{
    const auto tooLong = tooLongSample ("long.wav");
    // The order matters: the round with the editor closed has to come first, so that the editor
    // opens in the second round after a refusal that was already answered.
    for (const bool editorOpen : { false, true })
    {
        SCOPED_TRACE (editorOpen ? "editor open" : "editor closed");
        if (editorOpen)
        {
            open (true);
            EXPECT_TRUE (shownBoxTexts().isEmpty()) << "the answered refusal was not kept for the editor";
        }
        // The loader finishes after each restore, so the file is refused twice while the first box
        // is still open. Just one box may come of it.
        for (int restore = 0; restore < 2; ++restore)
        {
            restoreWithSlot0 (tooLong);
            waitForTheLoader();
        }
        EXPECT_TRUE (processor().getSamplePath (0).isEmpty());
        EditorDriver::wait (onePollMs);

        const auto boxes = ShownBoxes::find (driver->editor.get());
        // An ASSERT, because the lines below take the first box, and front() on an empty vector is
        // undefined.
        ASSERT_EQ (boxes.size(), 1u) << "shown once: " << shownBoxTexts().joinIntoString ("||");
        EXPECT_EQ (shownBoxTexts()[0], tooLongAlert);
        if (editorOpen)
        {
            EXPECT_EQ (boxes.front()->getParentComponent(), driver->editor.get());
            EXPECT_FALSE (boxes.front()->isOnDesktop());
        }
        else
        {
            EXPECT_TRUE (boxes.front()->isOnDesktop());
            EXPECT_TRUE (boxes.front()->isAlwaysOnTop());
        }
        answerTheBoxes();
        EXPECT_TRUE (shownBoxTexts().isEmpty());
    }
}
