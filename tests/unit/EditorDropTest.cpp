// Sample files dropped on the window: what the framework hands over on a drop goes to
// the window's drop operations, as it does from a file manager.
#include <gtest/gtest.h>

#include "EditorDriver.h"
#include "ShownBoxes.h"
#include "TestSamples.h"

namespace
{
constexpr int onePollMs = EditorDriver::onePollMs;

// Gives each test an open editor window, a folder named after the test, and a list that records
// alerts as text. A test writes its files with sample, picks the edited slots with useMode, then
// calls the window's drag operations. Those calls finish their work before they return, so results
// are checked without a wait.
class EditorDrop : public testing::Test
{
protected:
    void SetUp() override
    {
        // The skip returns from SetUp, so no window is opened and the test body does not run.
        if (! EditorDriver::haveDisplay())
            GTEST_SKIP() << "no X display";
        driver.open();
        // Title and message are joined by a bar, so one string comparison covers both.
        window().setAlertShower ([this] (const juce::String& title, const juce::String& message) { alerts.add (title + "|" + message); });
        EditorDriver::wait (100);
    }

    // The defaults give 4410 frames at 44100 Hz, a sound of 0.1 seconds.
    juce::File sample (const juce::String& name, int frames = 4410, double rate = 44100.0)
    {
        auto file = folder.getChildFile (name);
        // The ASSERT macros return without a value, so a function that returns a file has to use
        // EXPECT.
        EXPECT_TRUE (TestSamples::write (file, 1, rate, frames, TestSamples::sine (100.0, rate)));
        return file;
    }

    // Mode 0 edits the first slot, mode 1 the second and mode 2 both. The wait leaves the editor a
    // poll to notice the change before the drop.
    void useMode (int mode)
    {
        driver.processor->sampleMode = mode;
        EditorDriver::wait (onePollMs);
    }

    VemoProcessor& processor() { return *driver.processor; }
    VemoPluginWindow& window() { return driver.window(); }

    EditorDriver driver;
    juce::File folder = TestSamples::freshFolder (testing::UnitTest::GetInstance()->current_test_info()->name());
    juce::StringArray alerts;
};
} // namespace

TEST_F (EditorDrop, ADroppedSampleLoadsAndOtherFilesShowNothing)
{
    // The capital ending also checks that the match on file names ignores case.
    const auto wav = sample ("hat.WAV");
    const auto text = folder.getChildFile ("notes.txt");
    text.replaceWithText ("not a sound");

    EXPECT_FALSE (window().isInterestedInFileDrag ({ text.getFullPathName() })) << "the overlay never shows for it";
    // One sample among the dragged files is enough for the window to take the drag.
    ASSERT_TRUE (window().isInterestedInFileDrag ({ text.getFullPathName(), wav.getFullPathName() }));

    window().fileDragEnter ({ wav.getFullPathName() }, 100, 100);
    EXPECT_TRUE (window().getDropOverlay().isVisible());
    window().fileDragExit ({ wav.getFullPathName() });
    EXPECT_FALSE (window().getDropOverlay().isVisible());

    useMode (0);
    window().fileDragEnter ({ wav.getFullPathName() }, 100, 100);
    // The text file comes last, yet the sample before it is the one loaded, and no alert is raised
    // for the other.
    window().filesDropped ({ wav.getFullPathName(), text.getFullPathName() }, 100, 100);
    EXPECT_EQ (processor().getSamplePath (0), wav.getFullPathName());
    EXPECT_EQ (processor().sampleSynths[0]->getNumSounds(), 1);
    EXPECT_TRUE (processor().getSamplePath (1).isEmpty());
    EXPECT_EQ (window().controls().sampleList[0]->getText(), "hat");
    EXPECT_FALSE (window().getDropOverlay().isVisible());
    EXPECT_TRUE (alerts.isEmpty());
}

TEST_F (EditorDrop, TheLastOfSeveralSamplesGoesToTheEditedSlots)
{
    const auto first = sample ("first.aif");
    const auto last = sample ("last.wav");
    useMode (2);
    window().filesDropped ({ first.getFullPathName(), last.getFullPathName() }, 0, 0);
    EXPECT_EQ (processor().getSamplePath (0), last.getFullPathName());
    EXPECT_EQ (processor().getSamplePath (1), last.getFullPathName()) << "in mode 2 both slots";
    EXPECT_EQ (window().controls().sampleList[1]->getText(), "last");

    // This relies on the drop above: the first slot still holds last.wav, so a drop that wrongly
    // reached both slots would show.
    useMode (1);
    window().filesDropped ({ first.getFullPathName() }, 0, 0);
    EXPECT_EQ (processor().getSamplePath (1), first.getFullPathName());
    EXPECT_EQ (processor().getSamplePath (0), last.getFullPathName()) << "mode 1 edits slot 2 only";
}

TEST_F (EditorDrop, ARefusedSampleKeepsTheSlotsSampleAndTheAlertNamesTheReason)
{
    const auto good = sample ("good.wav");
    // 200000 frames at 8000 Hz last 25 seconds, over the limit of 20, and the low rate keeps the
    // file small.
    const auto tooLong = sample ("long.wav", 8000 * 25, 8000.0);
    const auto broken = folder.getChildFile ("broken.wav");
    broken.replaceWithText ("RIFF nonsense");
    useMode (0);

    // The good sample goes first, so the two refusals have something in the slot they could
    // wrongly replace.
    window().filesDropped ({ good.getFullPathName() }, 0, 0);
    window().filesDropped ({ tooLong.getFullPathName() }, 0, 0);
    window().filesDropped ({ broken.getFullPathName() }, 0, 0);
    // The good file raised no alert, so the two entries follow the order of the refused drops.
    ASSERT_EQ (alerts.size(), 2);
    EXPECT_EQ (alerts[0], "Load external WAV file|Error loading the file!\nPlease select a WAV file shorter than 20 seconds");
    EXPECT_TRUE (alerts[1].startsWith ("Load external WAV file|Error loading the file!\n"));
    EXPECT_FALSE (alerts[1].contains ("20 seconds")) << "an unreadable file is not called too long";
    EXPECT_EQ (processor().getSamplePath (0), good.getFullPathName()) << "the slot keeps its sample";
    EXPECT_EQ (processor().sampleSynths[0]->getNumSounds(), 1);
}

// A refused drop's box opens inside the editor, where the user dropped the file, and the
// refusals of drops in quick succession come one at a time.
TEST_F (EditorDrop, ARefusedDropsBoxOpensInsideTheEditorOneAtATime)
{
    const auto tooLong = sample ("long.wav", 8000 * 25, 8000.0);
    const auto broken = folder.getChildFile ("broken.wav");
    broken.replaceWithText ("RIFF nonsense");
    useMode (0);
    auto& editor = driver.openAsTheHostDoes();
    EditorDriver::wait (onePollMs);

    // The file as the system's drag and drop hands it to the editor's window; the window
    // gets it a moment later.
    auto drop = [&editor] (const juce::File& file) {
        auto* peer = editor.getPeer();
        // A failure here leaves only the lambda; the test itself carries on.
        ASSERT_NE (peer, nullptr);
        const juce::ComponentPeer::DragInfo info { { file.getFullPathName() }, {}, editor.getLocalBounds().getCentre() };
        // As in a real drag, the move comes before the drop, so the target sees the files enter
        // first.
        peer->handleDragMove (info);
        peer->handleDragDrop (info);
    };
    // Both files are dropped before messages are handled again, so the second refusal comes while
    // the first box is still unanswered.
    drop (tooLong);
    drop (broken);
    EditorDriver::wait (onePollMs);

    // The reasons stand in drop order. Each pass expects exactly one box, and its OK click must
    // make way for the next.
    for (const auto* reason : { "Please select a WAV file shorter than 20 seconds", "The file could not be read as a sound" })
    {
        const auto boxes = ShownBoxes::find (&editor);
        ASSERT_EQ (boxes.size(), 1u) << reason;
        auto& box = *boxes.front();
        EXPECT_EQ (box.getParentComponent(), &editor) << reason;
        EXPECT_FALSE (box.isOnDesktop()) << reason;
        EXPECT_EQ (box.getName(), juce::String ("Load external WAV file"));
        EXPECT_EQ (ShownBoxes::textOf (box), juce::String ("Load external WAV file. Error loading the file!\n") + reason);
        ShownBoxes::clickButton (box, "OK", onePollMs);
    }
    // No sample was loaded earlier in this test, so after two refusals the slot is still empty.
    EXPECT_TRUE (ShownBoxes::find (&editor).empty());
    EXPECT_TRUE (processor().getSamplePath (0).isEmpty());
}
