// Every file the instrument writes, on a real file system that runs out of space: the
// old file stays byte for byte as it was, no temporary file is left beside it, and the
// caller learns of the failure (the preset save shows its error to the user).
#include <string>

#include <gtest/gtest.h>

#include "editor/ComboboxSubmenu.h"
#include "editor/PresetActions.h"
#include "engine/processor/FixedTexts.h"
#include "engine/processor/SafeFileWriter.h"
#include "engine/processor/SettingsStore.h"
#include "engine/processor/VemoProcessor.h"
#include "LoopbackHttpServer.h"
#include "notifications/PluginNotifications.h"
#include "SmallFileSystem.h"
#include "TestAudio.h"

namespace
{
// Bytes as a string, so that comparing two empty ones never hands a null pointer to memcmp.
std::string stringOf (const juce::MemoryBlock& bytes)
{
    return bytes.isEmpty() ? std::string() : std::string (static_cast<const char*> (bytes.getData()), bytes.getSize());
}

std::string bytesOf (const juce::File& file)
{
    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    return stringOf (bytes);
}

juce::StringArray namesIn (const juce::File& folder)
{
    juce::StringArray names;
    for (const auto& f : folder.findChildFiles (juce::File::findFiles, false, "*"))
        names.add (f.getFileName());
    names.sort (false);
    return names;
}

// A sample path long enough that a preset naming it in both slots no longer fits into
// the one page left free.
juce::String longSamplePath (const juce::String& name)
{
    return "/" + juce::String::repeatedString ("a folder with a long name/", 80) + name + ".wav";
}

// The whole home, with the data folders, lives on a file system of 64 KiB.
class FullDisk : public testing::Test
{
protected:
    void SetUp() override
    {
        if (! disk.whyUnavailable().empty())
            GTEST_SKIP() << disk.whyUnavailable();
        home = std::make_unique<ScopedHome> (disk.root());
    }

    void TearDown() override { home.reset(); }

    SmallFileSystem disk { 64 };
    std::unique_ptr<ScopedHome> home;
};
} // namespace

TEST_F (FullDisk, APresetSavedThroughTheEditorKeepsTheOldPresetAndShowsTheError)
{
    VemoProcessor processor;
    const juce::File presets (processor.settingsStore.getPresetsFolder());
    vornik::ComboboxSubmenu box ([&presets] { return presets.getFullPathName(); });
    std::unique_ptr<juce::FileChooser> chooser;
    PresetActions actions (processor, box, chooser);

    std::function<void (const juce::File&)> chooserDone;
    juce::StringArray messages;
    auto& dialogs = actions.getDialogs();
    dialogs.chooseSaveFile = [&chooserDone] (const juce::String&, const juce::File&, const juce::String&,
                                             std::function<void (const juce::File&)> done) { chooserDone = std::move (done); };
    dialogs.showMessage = [&messages] (const juce::String& title, const juce::String& message) {
        messages.add (title + ": " + message);
    };

    const auto preset = presets.getChildFile ("Kit.qxp");
    actions.savePresetAsk();
    chooserDone (preset);
    ASSERT_TRUE (messages.isEmpty()) << messages.joinIntoString ("\n");
    const auto before = bytesOf (preset);
    ASSERT_LT (before.size(), 4096u) << "the old preset fits into one page";

    processor.setSamplePath (0, longSamplePath ("left"));
    processor.setSamplePath (1, longSamplePath ("right"));
    ASSERT_TRUE (disk.fillLeavingPages (1));

    // Saved over itself, as the chooser offers for the current preset.
    actions.savePresetAsk();
    chooserDone (preset);

    ASSERT_EQ (messages.size(), 1);
    EXPECT_EQ (messages[0], FixedTexts::presetSaveErrorTitle() + ": " + FixedTexts::presetSaveError());
    EXPECT_EQ (bytesOf (preset), before) << "the old preset is kept byte for byte";
    EXPECT_EQ (namesIn (presets), juce::StringArray ("Kit.qxp")) << "no temporary file is left";
    EXPECT_EQ (processor.currentPresetPath, preset.getFullPathName());
    EXPECT_TRUE (processor.loadPresetFile (preset.getFullPathName())) << "the old preset still loads";
}

TEST_F (FullDisk, ASettingsSaveKeepsTheOldFile)
{
    SettingsStore store;
    store.loadProductSettings();
    store.setProductString ("Colour", "amber", true);
    const juce::File file (store.getProductSettingsFile());
    const auto before = bytesOf (file);
    ASSERT_GT (before.size(), 0u);

    ASSERT_TRUE (disk.fillLeavingPages (1));
    store.setProductString ("Notes", juce::String::repeatedString ("a long note ", 800), false);
    EXPECT_FALSE (store.saveProductSettings());

    EXPECT_EQ (bytesOf (file), before);
    EXPECT_EQ (namesIn (file.getParentDirectory()), juce::StringArray ({ "Quendrafix.qxs", "Vemo.qxs" }));
}

// A reply that does not fit keeps the old cache, and the update check reads that one.
// One reply goes past the writer's buffer (written as it comes), one stays inside it
// (written at the flush): both must be caught.
TEST_F (FullDisk, ANotificationReplyThatDoesNotFitKeepsTheOldCacheAndItIsRead)
{
    const juce::String declaration ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n");
    const auto old = declaration + "<QuendrafixNotifier version=\"1.6\" nid=\"update-1\"/>\r\n";

    for (const int padBytes : { 6000, 40000 })
    {
        SCOPED_TRACE (padBytes);
        SmallFileSystem news (64);
        ASSERT_TRUE (news.whyUnavailable().empty()) << news.whyUnavailable();

        SettingsStore store;
        juce::File (store.getMakerSettingsFile())
            .replaceWithText (declaration + "<QUENDRAFIX_GLOBAL_SETTINGS QX-pn1=\"1\"/>\r\n");
        juce::File newsFolder (store.getNewsFolder());
        ASSERT_TRUE (newsFolder.deleteRecursively());
        ASSERT_TRUE (news.root().createSymbolicLink (newsFolder, true));
        const juce::File cache (store.getNotificationsCacheFile());
        ASSERT_TRUE (cache.replaceWithText (old));
        ASSERT_TRUE (news.fillLeavingPages (1));

        LoopbackHttpServer server (LoopbackHttpServer::replyWith (
            declaration + "<QuendrafixNotifier version=\"1.7\" nid=\"update-2\" pad=\""
            + juce::String::repeatedString ("p", padBytes) + "\"/>\r\n"));
        {
            vornik::PluginNotifications notifications ("Vemo", server.baseAddress());
            notifications.startNotifications();
            ASSERT_TRUE (notifications.waitForFetch (15000));
            ASSERT_EQ (server.getNumConnections(), 1);

            EXPECT_EQ (cache.loadFileAsString(), old);
            EXPECT_EQ (namesIn (news.root()), juce::StringArray ({ ".filler", "Vemo.qxn" }));
            const auto records = notifications.getRecords();
            ASSERT_EQ (records.size(), 1);
            EXPECT_EQ (records[0].title, juce::String ("New Version Available: v.1.6"));
        }
        (void) newsFolder.deleteFile();
        NotificationsSwitch::switchOff();
    }
}

// The writer itself: what it reports and what it leaves, from the empty file to one
// that does not fit.
TEST_F (FullDisk, TheWriterReplacesOnlyWithTheWholeFile)
{
    const auto target = disk.root().getChildFile ("target.bin");
    ASSERT_TRUE (target.replaceWithText ("old contents"));
    ASSERT_TRUE (disk.fillLeavingPages (2));

    struct Case
    {
        const char* name;
        size_t size;
        bool fits;
    };
    for (const auto& c : { Case { "empty", 0, true }, Case { "one page", 4096, true }, Case { "two pages", 8192, true },
                           Case { "one byte too many", 8193, false }, Case { "far too large", 100000, false } })
    {
        SCOPED_TRACE (c.name);
        const auto before = bytesOf (target);
        juce::MemoryBlock bytes (c.size);
        for (size_t i = 0; i < c.size; ++i)
            static_cast<char*> (bytes.getData())[i] = (char) ('a' + i % 26);

        EXPECT_EQ (SafeFileWriter::replaceFileContents (target, bytes), c.fits);
        EXPECT_EQ (bytesOf (target), c.fits ? stringOf (bytes) : before);
        EXPECT_EQ (namesIn (disk.root()), juce::StringArray ({ ".filler", "target.bin" }));
    }
}
