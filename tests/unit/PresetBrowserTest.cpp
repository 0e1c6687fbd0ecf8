/*
 * Runs the preset box, the load, save and delete actions around it and the move to the trash
 * against real files in temporary folders. A box gets its root folder from a callback, so a test
 * writes files, has the menu built and compares a one-line outline of it. Choosing an item only
 * moves the box; loading is a second call, which the action tests make themselves. Dialogs are
 * replaced by callbacks that record their arguments, and the test answers them later. Change
 * messages arrive through the message loop, so they are counted after pumping it.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <sys/stat.h>

#include "editor/ComboboxSubmenu.h"
#include "engine/processor/FixedTexts.h"
#include "MenuOutline.h"
#include "SyntheticMouse.h"
#include "editor/PresetActions.h"
#include "TestAudio.h"
#include "editor/UserTrash.h"
#include "engine/processor/VemoProcessor.h"

using vornik::ComboboxSubmenu;

namespace
{
// In the outline an item reads name#id, with * after the id when ticked; a submenu reads
// name>[items], and a separator is a single dash.
juce::String describe (const juce::PopupMenu& menu) { return MenuOutline::of (menu); }

// A presets tree of its own for every test, removed afterwards.
class PresetTree
{
public:
    // createTempFile only picks a free name and creates nothing, so the body has to make the
    // folder.
    PresetTree() : root (juce::File::createTempFile ("presets"))
    {
        root.createDirectory();
    }
    ~PresetTree()
    {
        // A test may have taken all rights from the root and stopped early; without them the
        // folder could not be listed and emptied.
        chmod (root.getFullPathName().toRawUTF8(), 0755);
        // false keeps the deletion from following symbolic links. Some tests link back to the root
        // or across folders, and only the links themselves should go.
        root.deleteRecursively (false);
    }

    // The default text is an empty settings element, enough for tests that only list names. Tests
    // that load a preset write it with savedPreset instead.
    juce::File add (const juce::String& relativePath, const juce::String& text = "<?xml version=\"1.0\"?>\n<Vemo_SETTINGS/>")
    {
        auto file = root.getChildFile (relativePath);
        file.getParentDirectory().createDirectory();
        file.replaceWithText (text);
        return file;
    }
    juce::File folder (const juce::String& relativePath)
    {
        auto f = root.getChildFile (relativePath);
        f.createDirectory();
        return f;
    }
    // A failed ASSERT leaves only this helper, not the calling test, which then goes on without
    // the link.
    void link (const juce::String& relativePath, const juce::File& target)
    {
        auto f = root.getChildFile (relativePath);
        ASSERT_EQ (symlink (target.getFullPathName().toRawUTF8(), f.getFullPathName().toRawUTF8()), 0);
    }

    juce::File root;
};

// Counts deliveries, not sends: a ChangeBroadcaster merges messages that are still pending into
// one callback.
struct ChangeCounter : juce::ChangeListener
{
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
    int count = 0;
};

class PresetBox : public ::testing::Test
{
protected:
    PresetBox() : box ([this] { return tree.root.getFullPathName(); })
    {
        box.setBounds (0, 0, 202, 25);
        box.addChangeListener (&changes);
    }
    // Members go in reverse order, so changes is destroyed before box; the box must let go of it
    // here first.
    ~PresetBox() override { box.removeChangeListener (&changes); }

    // Returns the total since the fixture was made, not the number added by this call.
    int changesAfterDelivery()
    {
        TestAudio::pumpMessages (30);
        return changes.count;
    }

    PresetTree tree;
    ComboboxSubmenu box;
    ChangeCounter changes;
};
} // namespace

TEST_F (PresetBox, MenuListsSubFoldersFirstThenTheRootsPresetsInNaturalOrder)
{
    tree.add ("B.qxp");
    tree.add ("a.qxp");
    tree.add ("Kits/x 10.qxp");
    tree.add ("Kits/x 2.qxp");
    tree.add ("Kits/not a preset.txt");
    // false builds at once, so the menu can be read on the next line; true puts the listing off.
    box.buildPresetMenu (false);

    // Kits comes first and uses ids 1 and 2, so the root's presets go on at 3. Natural order puts
    // 2 before 10 and ignores case, and the text file gets neither an entry nor an id.
    EXPECT_EQ (describe (box.getPresetMenu()), "Kits>[x 2#1, x 10#2], a#3, B#4, -, Open presets folder#99999");
    EXPECT_EQ (box.getNextItemId(), 5);
    // Paths are stored in id order from index 0, so the path of id n is at n - 1.
    EXPECT_EQ (box.getPresetPaths()[0], tree.root.getChildFile ("Kits/x 2.qxp").getFullPathName());
}

TEST_F (PresetBox, IdsRunDepthFirstAndEmptyFoldersStayListed)
{
    tree.add ("Z/Deep/d.qxp");
    tree.add ("Z/z.qxp");
    tree.folder ("Empty");
    tree.add ("r.qxp");
    box.buildPresetMenu (false);

    // Folders take no id. The walk enters Z, then Deep, so d gets 1; back in Z, z gets 2, and r in
    // the root gets 3.
    EXPECT_EQ (describe (box.getPresetMenu()),
               "Empty>[], Z>[Deep>[d#1], z#2], r#3, -, Open presets folder#99999");
}

TEST_F (PresetBox, NamesWithDotsAndSpacesLoseOnlyTheirLastEnding)
{
    tree.add ("Hat v1.2 final.qxp");
    tree.add ("Open Hat.qxp");
    box.buildPresetMenu (false);
    EXPECT_EQ (describe (box.getPresetMenu()), "Hat v1.2 final#1, Open Hat#2, -, Open presets folder#99999");

    struct Case
    {
        const char* path;
        const char* shown;
    };
    // The ending is cut at the last dot of the file name, not of the path: the dot in "/a.b/plain"
    // stays out of it. A backslash separates folders too, and a name that is nothing but an ending
    // shows as empty.
    for (const auto& c : { Case { "/a/b/Hat v1.2.qxp", "Hat v1.2" }, Case { "C:\\P\\Kit.qxp", "Kit" },
                           Case { "/a.b/plain", "plain" }, Case { "", "" }, Case { "/x/.qxp", "" } })
        EXPECT_EQ (vornik::presetDisplayName (c.path), juce::String (c.shown)) << c.path;
}

// Loop is walked before Other, so the link Loop/other uses up the one listing of that folder: o
// gets id 1 there, and Other is missing at the root level.
TEST_F (PresetBox, LinkLoopsAndLinksToAncestorsAreListedOnce)
{
    tree.add ("Loop/a.qxp");
    tree.link ("Loop/back", tree.root); // a link to the root itself
    tree.link ("Loop/self", tree.root.getChildFile ("Loop"));
    auto outside = tree.folder ("Other");
    tree.add ("Other/o.qxp");
    tree.link ("Loop/other", outside); // a second way into Other
    box.buildPresetMenu (false);

    // Every real folder shows once: the links that lead back end the walk.
    EXPECT_EQ (describe (box.getPresetMenu()), "Loop>[other>[o#1], a#2], -, Open presets folder#99999");
}

TEST_F (PresetBox, DeepTreesStopAtTheDepthBound)
{
    juce::String path;
    // Four levels more than the bound, so the preset lies out of reach. Folders above the bound
    // may still be listed, which is why only the end of the outline is compared below.
    for (int depth = 0; depth < ComboboxSubmenu::maximumFolderDepth + 4; ++depth)
        path += "d" + juce::String (depth) + "/";
    tree.add (path + "deep.qxp");
    box.buildPresetMenu (false);
    EXPECT_EQ (box.getPresetPaths().size(), 0);
    EXPECT_TRUE (describe (box.getPresetMenu()).endsWith ("-, Open presets folder#99999"));
}

TEST_F (PresetBox, MissingEmptyOrUnlistableFolderGivesOnlyTheOpenItem)
{
    box.buildPresetMenu (false);
    EXPECT_EQ (describe (box.getPresetMenu()), "-, Open presets folder#99999");

    tree.add ("a.qxp");
    chmod (tree.root.getFullPathName().toRawUTF8(), 0);
    // The superuser can list a folder whatever its mode, so the check would fail there for no
    // fault of the menu.
    if (geteuid() != 0)
    {
        box.buildPresetMenu (false);
        EXPECT_EQ (describe (box.getPresetMenu()), "-, Open presets folder#99999");
    }
    chmod (tree.root.getFullPathName().toRawUTF8(), 0755);

    ComboboxSubmenu gone ([] { return juce::String ("/nonexistent/vemo/presets"); });
    gone.buildPresetMenu (false);
    EXPECT_EQ (describe (gone.getPresetMenu()), "-, Open presets folder#99999");
}

TEST_F (PresetBox, NextAndPreviousWrapAroundThePresetItems)
{
    for (auto name : { "1.qxp", "2.qxp", "3.qxp" })
        tree.add (name);
    // No build comes before this call, yet the id is right afterwards: setting the preset has the
    // menu listed as well.
    box.setCurrentPreset (tree.root.getChildFile ("3.qxp").getFullPathName(), false, true);
    EXPECT_EQ (box.getCurrentId(), 3);

    struct Step
    {
        bool next;
        int expectedId;
        const char* shown;
    };
    // Starting from 3: next wraps to 1, next gives 2, previous 1, previous wraps to 3, next wraps
    // to 1 again.
    const Step steps[] = { { true, 1, "1" }, { true, 2, "2" }, { false, 1, "1" }, { false, 3, "3" }, { true, 1, "1" } };
    int expectedChanges = 0;
    for (const auto& s : steps)
    {
        s.next ? box.selectNextPreset() : box.selectPreviousPreset();
        EXPECT_EQ (box.getCurrentId(), s.expectedId);
        EXPECT_EQ (box.getShownText(), juce::String (s.shown));
        // The messages are delivered after each step. Without that, several steps would merge into
        // one callback and the count would fall behind.
        EXPECT_EQ (changesAfterDelivery(), ++expectedChanges);
    }
    // The tick has moved with the steps, from 3 to 1, though the test asked for no rebuild.
    EXPECT_TRUE (describe (box.getPresetMenu()).startsWith ("1#1*, 2#2, 3#3")) << describe (box.getPresetMenu());
}

TEST_F (PresetBox, InitTicksNothingAndNextFromInitReachesTheFirstPreset)
{
    tree.add ("a.qxp");
    tree.add ("b.qxp");
    // "Init" is a plain name, not a path: it is shown as text, but no item is ticked and the
    // current path stays empty.
    box.setCurrentPreset ("Init", false, true);
    EXPECT_EQ (box.getShownText(), juce::String ("Init"));
    EXPECT_EQ (describe (box.getPresetMenu()), "a#1, b#2, -, Open presets folder#99999");
    EXPECT_EQ (box.getCurrentPresetPath(), juce::String());

    box.selectNextPreset();
    EXPECT_EQ (box.getCurrentId(), 1);
    EXPECT_EQ (box.getShownText(), juce::String ("a"));
}

TEST_F (PresetBox, OpenPresetsFolderOpensTheFolderAndChangesNothing)
{
    tree.add ("a.qxp");
    box.setCurrentPreset (tree.root.getChildFile ("a.qxp").getFullPathName(), false, true);
    juce::Array<juce::File> opened;
    // Takes the place of the real opener, so no file manager starts and the requested folder can
    // be checked.
    box.setFolderOpener ([&] (const juce::File& f) { opened.add (f); });

    // The folder item goes through the same call as the presets, so its id must be caught before
    // it is taken for a preset.
    box.selectPresetById (ComboboxSubmenu::openFolderItemId);
    ASSERT_EQ (opened.size(), 1);
    EXPECT_EQ (opened[0], tree.root);
    EXPECT_EQ (box.getCurrentId(), 1);
    // Zero also covers the setCurrentPreset above: with false as its second argument it sends no
    // change message.
    EXPECT_EQ (changesAfterDelivery(), 0);
}

TEST_F (PresetBox, DeferredRebuildMarksPendingThenListsWhatIsLeft)
{
    tree.add ("a.qxp");
    auto b = tree.add ("b.qxp");
    box.setCurrentPreset (b.getFullPathName(), false, true);
    b.deleteFile();
    box.buildPresetMenu (true);
    // While the rebuild is pending the id is -1, since the old numbering no longer holds; the text
    // keeps the last name so the box does not go blank.
    EXPECT_EQ (box.getCurrentId(), -1);
    EXPECT_EQ (box.getShownText(), juce::String ("b"));

    // Waits 300 ms beyond the delay, so a slightly late timer does not fail the test.
    TestAudio::pumpMessages (ComboboxSubmenu::deferredRebuildMs + 300);
    EXPECT_EQ (describe (box.getPresetMenu()), "a#1, -, Open presets folder#99999");
    // The preset that was current is gone, so there is no position to step back from; the step
    // lands on the one item left.
    box.selectPreviousPreset();
    EXPECT_EQ (box.getCurrentId(), 1);
}

TEST_F (PresetBox, PressShowsTheMenuWithoutChangingThePreset)
{
    tree.add ("a.qxp");
    box.buildPresetMenu (false);
    juce::Component parent;
    parent.setBounds (0, 0, 300, 100);
    parent.addAndMakeVisible (box);
    // A popup menu is placed relative to a component on screen, so the parent needs a real window.
    parent.addToDesktop (0);
    box.mouseDown (SyntheticMouse::event (box, { 10.0f, 10.0f }, SyntheticMouse::left()));
    TestAudio::pumpMessages (30);
    // True only if a menu was open, so this one call both proves that the press showed it and
    // closes it.
    EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus()) << "the press opened the menu";
    TestAudio::pumpMessages (30);
    EXPECT_EQ (box.getCurrentId(), 0);
    EXPECT_EQ (changes.count, 0) << "a dismissed menu selects nothing";
    parent.removeFromDesktop();
}

//==============================================================================
namespace
{
// actions is built from processor, box and chooser, so these must stay declared before it; the
// box's callback likewise needs tree.
class PresetActionsTest : public ::testing::Test
{
protected:
    PresetActionsTest()
        : box ([this] { return tree.root.getFullPathName(); }), actions (processor, box, chooser)
    {
        auto& d = actions.getDialogs();
        // The completion callback is stored, not called, so the dialog counts as open until the
        // test calls chooserDone. The prompt below works the same way with promptDone.
        d.chooseSaveFile = [this] (const juce::String& title, const juce::File& start, const juce::String& filter,
                                   std::function<void (const juce::File&)> done) {
            chooserTitle = title;
            chooserStart = start;
            chooserFilter = filter;
            chooserDone = std::move (done);
        };
        d.askOkCancel = [this] (const juce::String& title, const juce::String& message, std::function<void (int)> done) {
            promptTitle = title;
            promptMessage = message;
            promptDone = std::move (done);
        };
        d.showMessage = [this] (const juce::String& title, const juce::String& message) {
            messages.add (title + ": " + message);
        };
        // Each request is recorded, even one that fails. With trashWorks off, the && stops before
        // deleteFile and the file stays on disk.
        d.moveToTrash = [this] (const juce::File& f) {
            trashed.add (f);
            return trashWorks && f.deleteFile();
        };
    }

    // Writes through the processor, so the file holds its current parameter values and can be
    // loaded again. An empty return text means success.
    juce::File savedPreset (const juce::String& relativePath)
    {
        auto file = tree.root.getChildFile (relativePath);
        file.getParentDirectory().createDirectory();
        EXPECT_TRUE (processor.savePresetFile (file.getFullPathName()).isEmpty());
        return file;
    }

    PresetTree tree;
    VemoProcessor processor;
    ComboboxSubmenu box;
    std::unique_ptr<juce::FileChooser> chooser;
    PresetActions actions;

    juce::String chooserTitle, chooserFilter, promptTitle, promptMessage;
    juce::File chooserStart;
    std::function<void (const juce::File&)> chooserDone;
    std::function<void (int)> promptDone;
    juce::StringArray messages;
    juce::Array<juce::File> trashed;
    bool trashWorks = true;
};
} // namespace

TEST_F (PresetActionsTest, ChosenPresetLoadsIntoTheProcessor)
{
    auto* gain = processor.getParameters()[ParameterIndex::masterGain];
    gain->setValue (0.25f);
    const auto preset = savedPreset ("Loud.qxp");
    // Moves the gain away from the saved 0.25, so the check below can only pass if the load really
    // set it.
    gain->setValue (0.9f);

    box.buildPresetMenu (false);
    box.selectPresetById (1);
    EXPECT_TRUE (actions.loadChosenPreset());
    EXPECT_NEAR (gain->getValue(), 0.25f, 1.0e-4f);
    EXPECT_EQ (processor.currentPresetPath, preset.getFullPathName());
    EXPECT_TRUE (messages.isEmpty());
}

TEST_F (PresetActionsTest, PresetThatDoesNotLoadIsReportedAndTheBoxStaysAtTheCurrentOne)
{
    const auto good = savedPreset ("Good.qxp");
    // "Broken" sorts before "Good", which makes it id 1 and the loadable preset id 2.
    tree.add ("Broken.qxp", "this is no preset");
    box.buildPresetMenu (false);
    box.selectPresetById (2);
    ASSERT_TRUE (actions.loadChosenPreset());

    box.selectPresetById (1);
    EXPECT_EQ (box.getShownText(), juce::String ("Broken"));
    // By now the box already shows the broken preset. The failed load has to take it back to the
    // path the processor still holds, tick included.
    EXPECT_FALSE (actions.loadChosenPreset());
    ASSERT_EQ (messages.size(), 1);
    EXPECT_TRUE (messages[0].contains ("Broken.qxp"));
    EXPECT_EQ (processor.currentPresetPath, good.getFullPathName());
    EXPECT_EQ (box.getShownText(), juce::String ("Good"));
    EXPECT_EQ (box.getCurrentPresetPath(), good.getFullPathName());
    EXPECT_TRUE (describe (box.getPresetMenu()).contains ("Good#2*"));
}

TEST_F (PresetActionsTest, SaveStartsOnTheCurrentPresetAndAProtectedOneInTheUserFolder)
{
    const auto own = savedPreset ("Mine.qxp");
    // Both presets are written by the same helper, so the path is all that tells the protected one
    // apart.
    const auto factory = savedPreset ("Factory Kits/Hat.qxp");
    box.setCurrentPreset (own.getFullPathName(), false, true);
    actions.savePresetAsk();
    EXPECT_EQ (chooserStart, own);
    EXPECT_EQ (chooserTitle, FixedTexts::presetSaveTitle());
    EXPECT_EQ (chooserFilter, juce::String ("*.qxp"));

    box.setCurrentPreset (factory.getFullPathName(), false, true);
    actions.savePresetAsk();
    // The user folder comes from the processor's settings, not from the test tree. Only the file
    // name is carried over: "Factory Kits/Hat.qxp" becomes "Hat.qxp" directly in it.
    const juce::File userFolder (processor.settingsStore.getPresetsFolder() + FixedTexts::userPresetsSegment());
    EXPECT_EQ (chooserStart, userFolder.getChildFile ("Hat.qxp")) << "a protected preset is never the start";

    // With no preset file current there is no name to suggest, so the chooser starts on the folder
    // itself.
    box.setCurrentPreset ("Init", false, false);
    actions.savePresetAsk();
    EXPECT_EQ (chooserStart, userFolder);
}

TEST_F (PresetActionsTest, SavedPresetBecomesCurrentAndTickedWithoutReloading)
{
    actions.savePresetAsk();
    const auto target = tree.root.getChildFile ("New one.qxp");
    // Plays the user's choice; the file is written inside this call.
    chooserDone (target);
    EXPECT_TRUE (target.existsAsFile());
    EXPECT_EQ (box.getShownText(), juce::String ("New one"));
    EXPECT_EQ (processor.currentPresetPath, target.getFullPathName());
    // The tick on id 1 shows that the menu was listed again after the write, since the tree was
    // empty before.
    EXPECT_TRUE (describe (box.getPresetMenu()).contains ("New one#1*"));
    TestAudio::pumpMessages (20);

    actions.savePresetAsk();
    chooserDone (juce::File()); // cancelled
    EXPECT_EQ (processor.currentPresetPath, target.getFullPathName());
    EXPECT_TRUE (messages.isEmpty());
}

TEST_F (PresetActionsTest, FailedSaveShowsTheErrorAndChangesNothing)
{
    box.setCurrentPreset ("Init", false, true);
    processor.currentPresetPath = "Init";
    // A plain file used as a parent folder makes the write fail for every user, the superuser
    // included, which removed rights would not.
    const auto blocker = tree.add ("blocker");
    actions.onSavePresetChosen (blocker.getChildFile ("x.qxp"));
    ASSERT_EQ (messages.size(), 1);
    EXPECT_EQ (messages[0], FixedTexts::presetSaveErrorTitle() + ": " + FixedTexts::presetSaveError());
    EXPECT_EQ (box.getShownText(), juce::String ("Init"));
    EXPECT_EQ (processor.currentPresetPath, juce::String ("Init"));
}

TEST_F (PresetActionsTest, DeleteRemovesTheFileItsPromptNamed)
{
    const auto first = savedPreset ("First.qxp");
    const auto second = savedPreset ("Second.qxp");
    box.setCurrentPreset (first.getFullPathName(), false, true);
    actions.deletePresetAsk();
    EXPECT_EQ (promptTitle, FixedTexts::presetDeleteTitle());
    // The prompt shows the display name, without folder or ending.
    EXPECT_EQ (promptMessage, FixedTexts::presetDeletePrompt() + "First?");

    // The user steps on while the prompt is open; OK still deletes First.
    box.selectNextPreset();
    // 1 stands for OK and 0 for cancel. The path must have been kept when the prompt opened,
    // because the box is on Second by now.
    promptDone (1);
    EXPECT_FALSE (first.exists());
    EXPECT_TRUE (second.exists());
    // The same -1 that a deferred rebuild leaves, though Second was current and still exists.
    EXPECT_EQ (box.getCurrentId(), -1);
    EXPECT_TRUE (messages.isEmpty());
}

TEST_F (PresetActionsTest, CancelledDeleteKeepsTheFile)
{
    const auto preset = savedPreset ("Keep.qxp");
    box.setCurrentPreset (preset.getFullPathName(), false, true);
    actions.deletePresetAsk();
    promptDone (0);
    EXPECT_TRUE (preset.existsAsFile());
    EXPECT_TRUE (trashed.isEmpty());
    EXPECT_EQ (box.getCurrentId(), 1);
}

TEST_F (PresetActionsTest, PresetThatCannotGoToTheTrashIsKeptAndTheUserTold)
{
    const auto preset = savedPreset ("Stuck.qxp");
    box.setCurrentPreset (preset.getFullPathName(), false, true);
    // A refused move must not turn into a permanent deletion: the file stays and the user gets one
    // message naming it.
    trashWorks = false;
    actions.deletePresetAsk();
    promptDone (1);
    EXPECT_TRUE (preset.existsAsFile());
    ASSERT_EQ (messages.size(), 1);
    EXPECT_TRUE (messages[0].contains ("Stuck.qxp"));
}

TEST_F (PresetActionsTest, DeleteWithNoCurrentPresetTouchesNoFile)
{
    savedPreset ("a.qxp");
    box.setCurrentPreset ("Init", false, true);
    actions.deletePresetAsk();
    // The name is empty, so only the question mark follows the prompt text.
    EXPECT_EQ (promptMessage, FixedTexts::presetDeletePrompt() + "?");
    promptDone (1);
    // Even OK must not reach the trash call, as there is no path to hand over.
    EXPECT_TRUE (trashed.isEmpty());
    EXPECT_EQ (box.getCurrentId(), -1);
}

//==============================================================================
TEST (UserTrash, MovesIntoTheFreedesktopTrashWithARecord)
{
    const auto trash = UserTrash::freedesktopTrashFolder();
    trash.deleteRecursively();
    auto folder = juce::File::createTempFile ("trash-source");
    folder.createDirectory();
    // Quotes, spaces, $( ) and backticks mean something to a shell, so this name arrives intact
    // only if it is never read as a command line.
    auto file = folder.getChildFile ("Odd \"name\" $(x) `y`.qxp");
    file.replaceWithText ("preset");

    EXPECT_FALSE (UserTrash::moveToTrash (file)) << "no trash folder: nothing moves";
    EXPECT_TRUE (file.existsAsFile());

    trash.createDirectory();
    ASSERT_TRUE (UserTrash::moveToTrash (file));
    EXPECT_FALSE (file.exists());
    const auto moved = trash.getChildFile ("files").getChildFile (file.getFileName());
    EXPECT_EQ (moved.loadFileAsString(), juce::String ("preset"));
    // The record lies in info under the full file name plus .trashinfo, which pairs it with the
    // moved file in files.
    const auto record = trash.getChildFile ("info").getChildFile (file.getFileName() + ".trashinfo").loadFileAsString();
    EXPECT_TRUE (record.startsWith ("[Trash Info]\nPath=/"));
    // The path is percent-encoded: a space becomes %20, a quote %22, $ %24, the brackets %28 and
    // %29 and a backtick %60, while letters and the dot stay.
    EXPECT_TRUE (record.contains ("Odd%20%22name%22%20%24%28x%29%20%60y%60.qxp"));
    EXPECT_TRUE (record.contains ("DeletionDate="));

    // A second file of the same name gets a name of its own.
    file.replaceWithText ("again");
    ASSERT_TRUE (UserTrash::moveToTrash (file));
    // Two files mean that the second move did not overwrite the first.
    EXPECT_EQ (trash.getChildFile ("files").findChildFiles (juce::File::findFiles, false).size(), 2);
    folder.deleteRecursively();
    trash.deleteRecursively();
}
