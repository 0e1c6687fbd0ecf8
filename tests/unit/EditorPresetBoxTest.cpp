// The preset box and its buttons in the real editor, driven with the mouse through the
// editor's window peer: what the first click on the box opens, where the previous and
// next buttons step to, and what the save button writes. The presets are our own, in
// the test home's presets folder.
#include <gtest/gtest.h>

#include <utility>

#include "EditorDriver.h"
#include "MenuOutline.h"
#include "SyntheticMouse.h"
#include "TestPresets.h"
#include "engine/processor/SettingsStore.h"
#include "engine/processor/ParameterIndex.h"

namespace
{
// The fixture keeps the driver apart from the open editor. SetUp only creates the driver, so a
// test can write presets and restore a state first and then call open() to see what the editor
// makes of them. The presets folder on disk is shared by the tests, so it is emptied before and
// after each one.
class EditorPresetBox : public testing::Test
{
protected:
    void SetUp() override
    {
        // A skip leaves SetUp here with the driver still null. gtest runs TearDown all the same,
        // where resetting a null pointer does nothing.
        if (! EditorDriver::haveDisplay())
            GTEST_SKIP() << "no X display";
        // Without an Init preset a new instance starts at "Init".
        emptyPresetsFolder();
        driver = std::make_unique<EditorDriver>();
    }

    void TearDown() override
    {
        // The driver goes before the files, so the instance under test is gone by the time its
        // presets are removed.
        driver.reset();
        emptyPresetsFolder();
    }

    static juce::File presetsFolder() { return TestPresets::folder(); }
    static void emptyPresetsFolder() { TestPresets::emptyFolder(); }

    // A preset of our own whose master gain tells which one is loaded.
    static juce::File writePreset (const juce::String& name, float masterGain)
    {
        // A separate processor writes the file, so the instance under test has neither saved nor
        // loaded it and its current preset stays as it was.
        VemoProcessor maker;
        maker.getParameterByIndex (ParameterIndex::masterGain)->setValue (masterGain);
        const auto file = presetsFolder().getChildFile (name);
        // The save reports by text, and empty text counts as success. It is an EXPECT because
        // gtest's ASSERT macros cannot be used in a function that returns a value.
        EXPECT_TRUE (maker.savePresetFile (file.getFullPathName()).isEmpty());
        return file;
    }

    // The instance as a host restores it, with this preset path in its state.
    void restorePresetPath (const juce::String& path)
    {
        // Starts from the instance's own full state and changes one attribute, so everything but
        // the preset path is restored as it was.
        juce::MemoryBlock blob;
        processor().getStateInformation (blob);
        auto state = juce::AudioProcessor::getXmlFromBinary (blob.getData(), (int) blob.getSize());
        // A failed ASSERT leaves just this helper; the calling test goes on.
        ASSERT_NE (state, nullptr);
        state->setAttribute ("Preset", path);
        // The block is reused: copyXmlToBinary replaces its contents and does not append to them.
        juce::AudioProcessor::copyXmlToBinary (*state, blob);
        processor().setStateInformation (blob.getData(), (int) blob.getSize());
    }

    void open()
    {
        driver->open();
        EditorDriver::wait (100);
    }

    // These accessors look through the driver on each call, because the tests that run a table of
    // cases replace it for each case. A reference kept from one case to the next would dangle.
    VemoProcessor& processor() { return *driver->processor; }
    WindowChrome& chrome() { return driver->window().getChrome(); }
    vornik::ComboboxSubmenu& box() { return chrome().topBar.presetBox; }
    float masterGain() { return processor().getParameterValue (ParameterIndex::masterGain); }

    // Clicks the box; true when that click showed its menu (the menu is closed again).
    bool clickOpensTheMenu()
    {
        driver->clickCentre (box());
        // Returns as soon as the menu is up, or false after a second. The menus are dismissed in
        // both cases, so the next click starts with none open.
        const bool shown = SyntheticMouse::waitUntil ([this] { return EditorDriver::shownMenu (driver->window()) != nullptr; }, 1000);
        juce::PopupMenu::dismissAllActiveMenus();
        EditorDriver::wait (30);
        return shown;
    }

    // The outline joins the items with commas, writes a separator as "-" and puts "*" behind a
    // ticked item: "a*, b, -, Open presets folder" means that a is ticked.
    juce::String menuOutline() { return MenuOutline::of (box().getPresetMenu(), MenuOutline::Ids::hidden); }

    std::unique_ptr<EditorDriver> driver;
};
} // namespace

TEST_F (EditorPresetBox, TheFirstClickOpensTheMenuInEveryState)
{
    const auto a = writePreset ("a.qxp", 0.2f);
    writePreset ("b.qxp", 0.4f);
    struct Case
    {
        const char* name;
        juce::String restoredPath; // empty: a new instance
        const char* shown;
        const char* menu;
    };
    // The box shows the restored path's file name without its ending even when the file is gone,
    // so "/nowhere/Gone.qxp" reads "Gone". No item is ticked then, since the menu lists just the
    // files that are in the folder.
    const Case cases[] = {
        { "a new instance", {}, "Init", "a, b, -, Open presets folder" },
        { "a restored preset that is gone", "/nowhere/Gone.qxp", "Gone", "a, b, -, Open presets folder" },
        { "a restored preset", a.getFullPathName(), "a", "a*, b, -, Open presets folder" },
    };
    for (const auto& c : cases)
    {
        driver = std::make_unique<EditorDriver>();
        // The path has to be restored before open(), since the case is about an editor that opens
        // on an instance already in that state.
        if (c.restoredPath.isNotEmpty())
            restorePresetPath (c.restoredPath);
        open();
        EXPECT_EQ (box().getShownText(), juce::String (c.shown)) << c.name;
        EXPECT_TRUE (clickOpensTheMenu()) << c.name;
        EXPECT_EQ (menuOutline(), juce::String (c.menu)) << c.name;
    }
}

TEST_F (EditorPresetBox, StepsFromInitOrAReopenedPresetLoadAndShowTheirNeighbour)
{
    const auto a = writePreset ("a.qxp", 0.2f);
    const auto b = writePreset ("b.qxp", 0.4f);
    const auto c = writePreset ("c.qxp", 0.6f);
    struct Case
    {
        const char* name;
        juce::String restoredPath; // empty: a new instance at "Init"
        bool next;
        juce::File expected;
        float gain;
    };
    // The folder holds a, b and c. "Init" is not among them, so next enters the list at its first
    // file (a, gain 0.2) and previous at its last (c, gain 0.6). From b the steps go to the direct
    // neighbours. The three gains differ, so the gain alone tells which file was loaded.
    const Case cases[] = {
        { "next from Init", {}, true, a, 0.2f },
        { "previous from Init", {}, false, c, 0.6f },
        { "next from a reopened b", b.getFullPathName(), true, c, 0.6f },
        { "previous from a reopened b", b.getFullPathName(), false, a, 0.2f },
    };
    for (const auto& s : cases)
    {
        driver = std::make_unique<EditorDriver>();
        if (s.restoredPath.isNotEmpty())
            restorePresetPath (s.restoredPath);
        open();
        auto& button = s.next ? chrome().topBar.nextPresetButton : chrome().topBar.prevPresetButton;
        driver->clickCentre (button);
        // The result of the wait is not used: if the path never arrives, the checks below fail and
        // name the case.
        SyntheticMouse::waitUntil ([&] { return processor().currentPresetPath == s.expected.getFullPathName(); }, 1000);
        EditorDriver::wait (EditorDriver::onePollMs);

        EXPECT_EQ (processor().currentPresetPath, s.expected.getFullPathName()) << s.name;
        EXPECT_NEAR (masterGain(), s.gain, 1.0e-4f) << s.name;
        EXPECT_EQ (box().getShownText(), s.expected.getFileNameWithoutExtension()) << s.name;
        // The star directly behind the name ties the tick to this preset: after a step to c the
        // outline has to contain "c*".
        EXPECT_TRUE (menuOutline().contains (s.expected.getFileNameWithoutExtension() + "*")) << s.name << ": " << menuOutline();
    }
}

namespace
{
// The save chooser and the questions of the window's preset actions, answered here.
struct SaveDialogs
{
    // The three callbacks hold this object's address, so it must stay where it is and outlive
    // every click that can reach them. Declare it after open(), because the actions it hooks into
    // belong to the open window.
    explicit SaveDialogs (PresetActions& actions)
    {
        auto& d = actions.getDialogs();
        // The chooser just keeps the callback. Nothing is saved until the test calls it with a
        // file, which stands for the user's choice.
        d.chooseSaveFile = [this] (const juce::String&, const juce::File&, const juce::String&, std::function<void (const juce::File&)> done) {
            chosen = std::move (done);
        };
        d.askOkCancel = [this] (const juce::String& title, const juce::String& message, std::function<void (int)> done) {
            questions.add (title + ": " + message);
            answer = std::move (done);
        };
        d.showMessage = [this] (const juce::String& title, const juce::String& message) { messages.add (title + ": " + message); };
    }

    // Both callbacks are empty until the editor asks, so a non-null one is how a test sees that a
    // dialog was opened.
    std::function<void (const juce::File&)> chosen;
    std::function<void (int)> answer;
    juce::StringArray questions, messages;
};
} // namespace

TEST_F (EditorPresetBox, ASavedNameWithoutTheExtensionGetsItAndShowsInTheMenu)
{
    open();
    SaveDialogs dialogs (chrome().presetActions);
    struct Case
    {
        const char* typed;
        const char* written;
    };
    // "Hat v1.2" has a dot of its own: ".2" must not pass for an ending, so the file becomes "Hat
    // v1.2.qxp". An ending typed in capitals is written in small letters and not doubled.
    for (const auto& c : { Case { "RoundTrip", "RoundTrip.qxp" }, Case { "Hat v1.2", "Hat v1.2.qxp" },
                           Case { "Typed.qxp", "Typed.qxp" }, Case { "Shouted.QXP", "Shouted.qxp" } })
    {
        driver->clickCentre (chrome().topBar.savePresetButton);
        ASSERT_TRUE (SyntheticMouse::waitUntil ([&] { return dialogs.chosen != nullptr; }, 1000)) << c.typed;
        // The exchange empties the member before the callback runs. Otherwise the wait in the next
        // round would find the old callback and pass without a new dialog.
        std::exchange (dialogs.chosen, nullptr) (presetsFolder().getChildFile (c.typed));

        const auto written = presetsFolder().getChildFile (c.written);
        EXPECT_TRUE (written.existsAsFile()) << c.typed;
        EXPECT_EQ (presetsFolder().findChildFiles (juce::File::findFiles, false, c.written).size(), 1) << c.typed;
        EXPECT_EQ (processor().currentPresetPath, written.getFullPathName()) << c.typed;
        EXPECT_EQ (box().getShownText(), written.getFileNameWithoutExtension()) << c.typed;
        EXPECT_TRUE (clickOpensTheMenu());
        EXPECT_TRUE (menuOutline().contains (written.getFileNameWithoutExtension() + "*")) << c.typed << ": " << menuOutline();
    }
    // The names as typed must not exist beside the written ones. The second check needs a file
    // system that tells upper from lower case, as Shouted.qxp does exist.
    EXPECT_FALSE (presetsFolder().getChildFile ("RoundTrip").exists());
    EXPECT_FALSE (presetsFolder().getChildFile ("Shouted.QXP").exists());
    EXPECT_TRUE (dialogs.questions.isEmpty()) << "nothing was there to overwrite";
    EXPECT_TRUE (dialogs.messages.isEmpty());
}

TEST_F (EditorPresetBox, OverwritingThePresetTheAddedExtensionNamesAsksFirst)
{
    const auto existing = writePreset ("RoundTrip.qxp", 0.2f);
    const auto before = existing.loadFileAsString();
    open();
    SaveDialogs dialogs (chrome().presetActions);
    // Moves the gain away from the 0.2 in the file, so that a save has to change the file's text
    // and the comparisons below can tell whether one took place.
    processor().getParameterByIndex (ParameterIndex::masterGain)->setValue (0.8f);

    // Cancel (0) comes first, because its checks need the old file untouched and the instance
    // still at "Init". The round with 1 then overwrites the file.
    for (const int answer : { 0, 1 })
    {
        driver->clickCentre (chrome().topBar.savePresetButton);
        ASSERT_TRUE (SyntheticMouse::waitUntil ([&] { return dialogs.chosen != nullptr; }, 1000));
        std::exchange (dialogs.chosen, nullptr) (presetsFolder().getChildFile ("RoundTrip"));
        ASSERT_EQ (dialogs.questions.size(), 1) << "answer " << answer;
        // The typed name has no ending, yet the question has to name RoundTrip.qxp, the file that
        // would really be replaced.
        EXPECT_TRUE (dialogs.questions[0].contains (existing.getFullPathName())) << dialogs.questions[0];
        EXPECT_EQ (existing.loadFileAsString(), before) << "nothing is written before the answer";
        // Cleared so that the count of one holds in the second round too.
        dialogs.questions.clear();
        std::exchange (dialogs.answer, nullptr) (answer);

        if (answer == 0)
        {
            EXPECT_EQ (existing.loadFileAsString(), before) << "cancelled: the old preset stays";
            EXPECT_EQ (box().getShownText(), juce::String ("Init"));
            EXPECT_EQ (processor().currentPresetPath, juce::String ("Init"));
        }
        else
        {
            EXPECT_NE (existing.loadFileAsString(), before) << "overwritten";
            EXPECT_EQ (processor().currentPresetPath, existing.getFullPathName());
            EXPECT_EQ (box().getShownText(), juce::String ("RoundTrip"));
        }
    }
    EXPECT_FALSE (presetsFolder().getChildFile ("RoundTrip").exists());

    // Loading it back gives the sound that was saved over it.
    processor().getParameterByIndex (ParameterIndex::masterGain)->setValue (0.1f);
    ASSERT_TRUE (processor().loadPresetFile (existing.getFullPathName()));
    // 0.8 can only come from the overwritten file: the old preset held 0.2, and the instance was
    // set to 0.1 just before loading.
    EXPECT_NEAR (masterGain(), 0.8f, 1.0e-4f);
}
