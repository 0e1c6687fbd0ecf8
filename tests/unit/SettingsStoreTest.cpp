/*
 * Drives the settings store against real files in a throwaway home folder and compares what lands
 * on disk, mostly byte for byte. The fixture points HOME at a new folder before a test makes its
 * store; the test then writes or reads the product and maker files directly and calls the store's
 * load, get, set and save functions around that. An ordinary getter or setter on a fresh store
 * loads the file by itself, and later calls work on the document in memory until the next load.
 * Other tests cover unusable content, links, permissions and folder lookup, and some call the
 * sorting, resolving and replacing functions without a store. The environment belongs to the whole
 * process, so these tests cannot run side by side in threads.
 */
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "engine/processor/FixedTexts.h"
#include "engine/processor/PlatformFolders.h"
#include "engine/processor/SettingsStore.h"
#include "TestHome.h"

namespace
{
// The first CR LF ends the declaration and the second makes the blank line before the root
// element. Every expected text built with settingsText contains both.
const std::string declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n";

// The exact bytes of a settings file: the declaration, then `lines` ended by CR LF.
std::string settingsText (std::initializer_list<std::string> lines)
{
    std::string text = declaration;
    for (const auto& line : lines)
        text += line + "\r\n";
    return text;
}

// The framework aligns wrapped attributes behind the tag name and its '<'.
std::string indent (const std::string& tag)
{
    // For the 20 characters of Vemo_GLOBAL_SETTINGS this gives 21 spaces. The callers add the one
    // space that precedes an attribute, so names on wrapped lines start in the same column as the
    // first attribute.
    return std::string (tag.size() + 1, ' ');
}

// Binary mode leaves CR LF pairs as they are on disk. A file that cannot be opened gives an empty
// string, so tests that care whether a file exists check that separately.
std::string readBytes (const juce::File& file)
{
    std::ifstream in (file.getFullPathName().toStdString(), std::ios::binary);
    return std::string (std::istreambuf_iterator<char> (in), std::istreambuf_iterator<char>());
}

// Replaces any earlier content and writes by length, so zero bytes inside the text reach the file.
// The parent folder must exist already, as the stream does not create it. The stream is closed on
// return, which lets a store read the file straight away.
void writeBytes (const juce::File& file, const std::string& bytes)
{
    std::ofstream out (file.getFullPathName().toStdString(), std::ios::binary | std::ios::trunc);
    out.write (bytes.data(), (std::streamsize) bytes.size());
}

// The target need not exist, because a symbolic link only stores a path; the link loop and missing
// target tests rely on that. ASSERT_EQ needs a function that returns void, and a failure leaves
// this helper, not the calling test.
void makeLink (const juce::File& target, const juce::File& link)
{
    ASSERT_EQ (symlink (target.getFullPathName().toRawUTF8(), link.getFullPathName().toRawUTF8()), 0)
        << link.getFullPathName();
}

// Follows links, so a linked file reports its target's mode. The mask drops the file type and
// keeps the permission bits: a regular file with st_mode 0100640 gives 0640.
unsigned modeOf (const juce::File& file)
{
    struct stat info
    {};
    stat (file.getFullPathName().toRawUTF8(), &info);
    return (unsigned) (info.st_mode & 07777);
}

// Gives a file or folder a mode for the rest of a test, and its old mode back after.
struct ScopedMode
{
    // The old mode is read in the initialiser list, before the body changes it; read afterwards,
    // it would be the new mode and the destructor would restore nothing.
    ScopedMode (const juce::File& f, unsigned mode) : file (f), previous (modeOf (f))
    {
        chmod (file.getFullPathName().toRawUTF8(), mode);
    }
    // Runs when the test body is left, also through a failed ASSERT, and before TearDown. A folder
    // made read-only is therefore writable again when the home is deleted.
    ~ScopedMode() { chmod (file.getFullPathName().toRawUTF8(), previous); }

    juce::File file;
    unsigned previous;
};

// Keeps the element's own order, which is what the sorting tests compare once the names are joined
// with commas.
juce::StringArray attributeNames (const juce::XmlElement& element)
{
    juce::StringArray names;
    for (int i = 0; i < element.getNumAttributes(); ++i)
        names.add (element.getAttributeName (i));
    return names;
}

// Every test gets a home of its own, so no test sees another's data folders.
class FreshHome : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        const auto base = juce::File (TestHome::path()).getChildFile ("settings-store");
        // Takes the test's suite and name as folder name, and a numbered variant if a folder of
        // that name was left by an earlier run, so a test never starts on old files.
        home = base.getNonexistentChildFile (juce::String (info->test_suite_name()) + "-" + info->name(), {}, false);
        ASSERT_TRUE (home.createDirectory().wasOk());

        // Both values are stored before anything is changed, or TearDown would put back the test's
        // own setting. TMPDIR is stored for the one test that replaces it.
        remember ("HOME");
        remember ("TMPDIR");
        setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    }

    void TearDown() override
    {
        for (const auto& [name, value] : saved)
        {
            // A variable that was not set before is removed again. Setting it to an empty text
            // would not be the same state for code that asks whether it exists.
            if (value.has_value())
                setenv (name.c_str(), value->c_str(), 1);
            else
                unsetenv (name.c_str());
        }

        // By default this removes links themselves and does not go into the folders they point to.
        home.deleteRecursively();
    }

    void remember (const std::string& name)
    {
        const char* value = getenv (name.c_str());
        // The text is copied at once, because the pointer from getenv may no longer be valid after
        // a later setenv.
        saved.emplace_back (name, value != nullptr ? std::optional<std::string> (value) : std::nullopt);
    }

    // These helpers spell out the expected folder layout from the home alone, without asking the
    // store, so they can serve as the other side of a comparison. They only build paths and create
    // nothing.
    juce::File documents() const { return home.getChildFile ("Documents"); }
    juce::File dataRoot() const { return documents().getChildFile ("Quendrafix"); }
    juce::File settingsFolder() const { return dataRoot().getChildFile ("Settings"); }
    juce::File productFile() const { return settingsFolder().getChildFile ("Vemo.qxs"); }
    juce::File makerFile() const { return settingsFolder().getChildFile ("Quendrafix.qxs"); }

    // Creates the whole folder chain first, which also succeeds when it exists already, so loops
    // can call this once per case to overwrite the file.
    void writeProductFile (const std::string& bytes)
    {
        ASSERT_TRUE (settingsFolder().createDirectory().wasOk());
        writeBytes (productFile(), bytes);
    }

    juce::File home;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
};

// The processor's settings, written the way the processor saves them: reload, set
// every key in its fixed order, save.
struct ProductValues
{
    // These defaults are the values spelled out in productInSettingOrder and productSorted below.
    // Changing one here means changing both texts.
    double windowSize = 1.5;
    int limiter = 0;
    juce::String customSamplePath = "/samples/hats";
    int useGlobalSettings = 1, tuned = 0, velocity = 1, dynamic = 2, oneShot = 1, mono = 1;
    int noteShort = 48, noteLong = 72, noteSplit = 60;
};

// Keys that are not in the file yet are appended in the order of these calls, which gives
// productInSettingOrder. Keys that are there already keep the place the load's sorting gave them,
// which gives productSorted. Reordering the calls breaks the first comparison only.
bool saveLikeTheProcessor (SettingsStore& store, const ProductValues& v = {})
{
    store.loadProductSettings();
    store.setProductDouble ("WindowSize", v.windowSize);
    store.setProductInt ("Limiter", v.limiter);
    // The false keeps this setter from saving by itself, so the file is written once, with all
    // keys, at the end.
    store.setProductString ("CustomSamplePath", v.customSamplePath, false);
    store.setProductInt ("UseGlobalSettings", v.useGlobalSettings);
    store.setProductInt ("Tuned", v.tuned);
    store.setProductInt ("Velocity", v.velocity);
    store.setProductInt ("Dynamic", v.dynamic);
    store.setProductInt ("OneShot", v.oneShot);
    store.setProductInt ("Mono", v.mono);
    store.setProductInt ("NoteShort", v.noteShort);
    store.setProductInt ("NoteLong", v.noteLong);
    store.setProductInt ("NoteSplit", v.noteSplit);
    return store.saveProductSettings();
}

// Has to stand above the two texts below, and so does the declaration: constants with run-time
// initialisers in one file are set up from top to bottom, and those texts are built from both.
const std::string productTag = "Vemo_GLOBAL_SETTINGS";

// The twelve keys in the order saveLikeTheProcessor sets them. The line breaks are where the
// framework wraps, so a longer value can move them.
const std::string productInSettingOrder = settingsText ({
    "<" + productTag + " WindowSize=\"1.5\" Limiter=\"0\" CustomSamplePath=\"/samples/hats\"",
    indent (productTag) + " UseGlobalSettings=\"1\" Tuned=\"0\" Velocity=\"1\" Dynamic=\"2\" OneShot=\"1\"",
    indent (productTag) + " Mono=\"1\" NoteShort=\"48\" NoteLong=\"72\" NoteSplit=\"60\"/>",
});

// The same twelve keys and values in alphabetical order. The breaks fall after other keys because
// the widths add up differently.
const std::string productSorted = settingsText ({
    "<" + productTag + " CustomSamplePath=\"/samples/hats\" Dynamic=\"2\" Limiter=\"0\" Mono=\"1\"",
    indent (productTag) + " NoteLong=\"72\" NoteShort=\"48\" NoteSplit=\"60\" OneShot=\"1\" Tuned=\"0\"",
    indent (productTag) + " UseGlobalSettings=\"1\" Velocity=\"1\" WindowSize=\"1.5\"/>",
});
} // namespace

//==============================================================================
class SettingsFiles : public FreshHome
{};

TEST_F (SettingsFiles, FirstLoadCreatesTheFoldersAndBothEmptyFiles)
{
    // Even the documents folder is missing, so the load has to create the whole chain down to the
    // settings folder.
    ASSERT_FALSE (documents().exists());

    SettingsStore store;
    auto* maker = store.loadMakerSettings();
    auto* product = store.loadProductSettings();

    EXPECT_TRUE (dataRoot().isDirectory());
    EXPECT_TRUE (settingsFolder().isDirectory());
    ASSERT_TRUE (makerFile().existsAsFile());
    ASSERT_TRUE (productFile().existsAsFile());
    // A load creates the file but writes no XML into it. The empty root element that is checked
    // next exists in memory only.
    EXPECT_EQ (makerFile().getSize(), 0);
    EXPECT_EQ (productFile().getSize(), 0);

    ASSERT_NE (maker, nullptr);
    ASSERT_NE (product, nullptr);
    EXPECT_EQ (maker->getTagName(), juce::String ("QUENDRAFIX_GLOBAL_SETTINGS"));
    EXPECT_EQ (product->getTagName(), juce::String ("Vemo_GLOBAL_SETTINGS"));
    EXPECT_EQ (maker->getNumAttributes(), 0);
    EXPECT_EQ (product->getNumAttributes(), 0);
    // The loads return the same pointers that the store hands out here: the document stays the
    // store's own, and the caller must not delete it.
    EXPECT_EQ (store.getMakerDocument(), maker);
    EXPECT_EQ (store.getProductDocument(), product);

    EXPECT_EQ (store.getProductName(), juce::String ("Vemo"));
    EXPECT_EQ (store.getMakerName(), juce::String ("Quendrafix"));
}

TEST_F (SettingsFiles, FirstSaveKeepsTheSettingOrderAndTheNextSaveSortsIgnoringCase)
{
    {
        // Each block has a store of its own, so nothing passes from one step to the next except
        // through the file.
        SettingsStore store;
        ASSERT_TRUE (saveLikeTheProcessor (store));
        // The load found an empty file and had nothing to sort, so the keys stand in the order
        // they were set.
        EXPECT_EQ (readBytes (productFile()), productInSettingOrder);
    }
    {
        // Another instance: its save reloads first, and the load sorts.
        SettingsStore store;
        ASSERT_TRUE (saveLikeTheProcessor (store));
        EXPECT_EQ (readBytes (productFile()), productSorted);
    }
    {
        // A reload and save without changes writes the same bytes again.
        SettingsStore store;
        store.loadProductSettings();
        ASSERT_TRUE (store.saveProductSettings());
        EXPECT_EQ (readBytes (productFile()), productSorted);
    }
}

TEST_F (SettingsFiles, KeysSetAfterALoadFollowTheSortedOnes)
{
    writeProductFile (settingsText ({ "<Vemo_GLOBAL_SETTINGS zeta=\"1\" Alpha=\"2\"/>" }));

    SettingsStore store;
    store.loadProductSettings();
    store.setProductInt ("Mono", 0);
    store.setProductInt ("Beta", 1);
    ASSERT_TRUE (store.saveProductSettings());

    // The load turns zeta, Alpha into Alpha, zeta. Mono and Beta are then appended as they were
    // set, so Beta stands last here, although a sort would place it after Alpha. Saving does not
    // sort.
    EXPECT_EQ (readBytes (productFile()),
               settingsText ({ "<Vemo_GLOBAL_SETTINGS Alpha=\"2\" zeta=\"1\" Mono=\"0\" Beta=\"1\"/>" }));
}

TEST_F (SettingsFiles, MakerFileIsWrittenUnderItsOwnTag)
{
    SettingsStore store;
    store.loadMakerSettings();
    store.setMakerInt (FixedTexts::leftHandedMouseKey(), 1);
    store.setMakerString (FixedTexts::lastSeenNewsKey(), "n-42");
    store.saveMakerSettings();

    // Spelled out in full, this also fixes the two key names: the left-handed mouse key is
    // QX-LHMouse and the last seen news key is QX-nid.
    EXPECT_EQ (readBytes (makerFile()),
               settingsText ({ "<QUENDRAFIX_GLOBAL_SETTINGS QX-LHMouse=\"1\" QX-nid=\"n-42\"/>" }));

    SettingsStore reader;
    EXPECT_TRUE (reader.getMakerBool ("QX-LHMouse", false));
    EXPECT_EQ (reader.getMakerString (FixedTexts::lastSeenNewsKey(), {}), juce::String ("n-42"));
    // These two keys are not in the file, so each call gives back the default it was passed, once
    // true and once false.
    EXPECT_TRUE (reader.getMakerBool ("QX-pn1", true));
    EXPECT_FALSE (reader.getMakerBool ("QX-AccelerateGUI", false));
}

TEST_F (SettingsFiles, ValuesAreWrittenInTheFrameworksNumberFormats)
{
    struct Case
    {
        double value;
        const char* text;
    };
    // Whole numbers keep their decimal place: 1.0 is written as "1.0", not "1".
    const Case cases[] = { { 1.0, "1.0" }, { 2.0, "2.0" }, { 0.5, "0.5" }, { 1.25, "1.25" }, { 0.75, "0.75" } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        SettingsStore store;
        // From the second case on this loads the file of the case before. The setter then changes
        // the existing attribute, so the file still holds exactly one.
        store.loadProductSettings();
        store.setProductDouble ("WindowSize", c.value);
        ASSERT_TRUE (store.saveProductSettings());
        EXPECT_EQ (readBytes (productFile()),
                   settingsText ({ "<Vemo_GLOBAL_SETTINGS WindowSize=\"" + std::string (c.text) + "\"/>" }));
        // Read back through a new store, so the value comes from disk. The default 0.0 equals none
        // of the cases, so a missing key would fail.
        EXPECT_DOUBLE_EQ (SettingsStore().getProductDouble ("WindowSize", 0.0), c.value);
    }
}

TEST_F (SettingsFiles, ForeignKeysSurviveEverySave)
{
    writeProductFile (settingsText ({ "<Vemo_GLOBAL_SETTINGS QX-Future=\"keep me\" Tuned=\"1\" QX-uid=\"u7\"/>" }));
    ASSERT_TRUE (settingsFolder().isDirectory());
    writeBytes (makerFile(), settingsText ({ "<QUENDRAFIX_GLOBAL_SETTINGS QX-AccelerateGUI=\"1\" Other=\"x\"/>" }));

    for (int round = 0; round < 3; ++round)
    {
        SCOPED_TRACE (round);
        SettingsStore store;
        ProductValues values;
        // Gives 50, 51 and 52, a different value in each round, so the check below shows that this
        // round's save reached the file and not just an earlier one.
        values.noteSplit = 50 + round;
        ASSERT_TRUE (saveLikeTheProcessor (store, values));

        store.loadMakerSettings();
        store.setMakerInt (FixedTexts::leftHandedMouseKey(), round % 2);
        store.saveMakerSettings();

        SettingsStore reader;
        EXPECT_EQ (reader.getProductString ("QX-Future", {}), juce::String ("keep me"));
        EXPECT_EQ (reader.getProductString ("QX-uid", {}), juce::String ("u7"));
        EXPECT_EQ (reader.getProductInt ("NoteSplit", 0), 50 + round);
        // The file started with Tuned at 1 and every save writes 0. The default is the opposite of
        // the expected value, so the check passes only if the key was found.
        EXPECT_FALSE (reader.getProductBool ("Tuned", true));
        EXPECT_TRUE (reader.getMakerBool ("QX-AccelerateGUI", false));
        EXPECT_EQ (reader.getMakerString ("Other", {}), juce::String ("x"));
        // The switch is written as 0, 1, 0 over the three rounds, so true is expected in the
        // middle round alone.
        EXPECT_EQ (reader.getMakerBool ("QX-LHMouse", true), round % 2 == 1);
    }
}

//==============================================================================
class SettingsValues : public FreshHome
{};

TEST_F (SettingsValues, BooleansFollowTheFrameworksRule)
{
    struct Case
    {
        const char* text;
        bool expected;
    };
    // The results fit a rule that looks only at the first character after leading blanks: 1, t, T,
    // y and Y mean true. Anything else is false, including "2", "-1" and an empty value.
    const Case cases[] = {
        { "1", true },
        { "0", false },
        { "yes", true },
        { "Yes", true },
        { "True", true },
        { "true", true },
        { "t", true },
        { "Y", true },
        { " yes", true },
        { "no", false },
        { "false", false },
        { "False", false },
        { "", false },
        { "2", false },
        { "-1", false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::string ("\"") + c.text + "\"");
        writeProductFile (settingsText ({ "<Vemo_GLOBAL_SETTINGS Tuned=\"" + std::string (c.text) + "\"/>" }));
        SettingsStore store;
        // The default is the opposite of the expected result, so no case can pass by falling back
        // to it. The empty value shows the difference: the key is present, so the answer is false
        // although the default is true.
        EXPECT_EQ (store.getProductBool ("Tuned", ! c.expected), c.expected);
    }
}

TEST_F (SettingsValues, AbsentKeysGiveTheirDefaults)
{
    writeProductFile (settingsText ({ "<Vemo_GLOBAL_SETTINGS Other=\"1\"/>" }));
    SettingsStore store;

    EXPECT_TRUE (store.getProductBool ("OneShot", true));
    EXPECT_FALSE (store.getProductBool ("Tuned", false));
    EXPECT_EQ (store.getProductInt ("NoteSplit", 60), 60);
    EXPECT_DOUBLE_EQ (store.getProductDouble ("WindowSize", 1.0), 1.0);
    EXPECT_EQ (store.getProductString ("CustomSamplePath", "none"), juce::String ("none"));
    // No maker file was written in this test, so these two defaults come from a file that the
    // getter's own load has to deal with first.
    EXPECT_TRUE (store.getMakerBool ("QX-pn1", true));
    EXPECT_EQ (store.getMakerString ("QX-nid", "d"), juce::String ("d"));
}

TEST_F (SettingsValues, TextThatIsNoNumberReadsAsZero)
{
    struct Case
    {
        const char* text;
        int asInt;
        double asDouble;
    };
    const Case cases[] = { { "abc", 0, 0.0 }, { "12abc", 12, 12.0 }, { "3", 3, 3.0 }, { "0.2", 0, 0.2 }, { "", 0, 0.0 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        // The same text goes into both keys, so each case is read once as an integer and once as a
        // double.
        writeProductFile (settingsText ({ "<Vemo_GLOBAL_SETTINGS NoteSplit=\"" + std::string (c.text)
                                          + "\" WindowSize=\"" + c.text + "\"/>" }));
        SettingsStore store;
        // A default stands in only for an absent key. "abc" and "" are present and give 0, not 60,
        // while "12abc" gives the 12 it begins with and "0.2" loses its fraction.
        EXPECT_EQ (store.getProductInt ("NoteSplit", 60), c.asInt);
        EXPECT_DOUBLE_EQ (store.getProductDouble ("WindowSize", 1.0), c.asDouble);
    }
}

TEST_F (SettingsValues, ATextSetWithSaveIsWrittenAtOnce)
{
    SettingsStore store;
    store.setProductString ("CustomSamplePath", "/a", false);
    // The setter has loaded the file, which created it, but the new value is in memory only.
    EXPECT_EQ (productFile().getSize(), 0);

    store.setProductString ("CustomSamplePath", "/b & \"c\"", true);
    // The ampersand and the quotes are escaped on disk, since either would otherwise break the
    // attribute. Reading the value back through a new store gives the plain characters again.
    EXPECT_EQ (readBytes (productFile()),
               settingsText ({ "<Vemo_GLOBAL_SETTINGS CustomSamplePath=\"/b &amp; &quot;c&quot;\"/>" }));
    EXPECT_EQ (SettingsStore().getProductString ("CustomSamplePath", {}), juce::String ("/b & \"c\""));
}

//==============================================================================
class SettingsLifecycle : public FreshHome
{};

TEST_F (SettingsLifecycle, AGetterLoadsOnceAndALaterChangeWaitsForALoad)
{
    writeProductFile (settingsText ({ "<Vemo_GLOBAL_SETTINGS Tuned=\"1\"/>" }));

    SettingsStore store;
    // Asking for the document does not load it; it is null until a load, a getter or a setter has
    // run.
    EXPECT_EQ (store.getProductDocument(), nullptr);
    EXPECT_TRUE (store.getProductBool ("Tuned", false));
    auto* first = store.getProductDocument();
    ASSERT_NE (first, nullptr);

    // Another instance changes the file.
    writeBytes (productFile(), settingsText ({ "<Vemo_GLOBAL_SETTINGS Tuned=\"0\"/>" }));
    EXPECT_TRUE (store.getProductBool ("Tuned", false));
    // The same pointer as before shows that the second getter did not load again, which is why the
    // old value is still returned.
    EXPECT_EQ (store.getProductDocument(), first);

    store.loadProductSettings();
    EXPECT_FALSE (store.getProductBool ("Tuned", true));
}

TEST_F (SettingsLifecycle, ASetterWithoutASaveLeavesTheFileAsItWas)
{
    const auto before = settingsText ({ "<Vemo_GLOBAL_SETTINGS Mono=\"1\" Tuned=\"1\"/>" });
    writeProductFile (before);
    writeBytes (makerFile(), settingsText ({ "<QUENDRAFIX_GLOBAL_SETTINGS QX-LHMouse=\"0\"/>" }));
    // Taken after writing and compared at the end, so any change to the maker file would show as
    // well.
    const auto makerBefore = readBytes (makerFile());

    {
        // The block ends the store's life before the files are compared, so a save made on
        // destruction would be noticed too.
        SettingsStore store;
        store.setProductInt ("Tuned", 0);
        store.setProductDouble ("WindowSize", 2.0);
        store.setProductString ("CustomSamplePath", "/x", false);
        store.setMakerInt ("QX-LHMouse", 1);
        store.setMakerString ("QX-nid", "abc");
        EXPECT_FALSE (store.getProductBool ("Tuned", true));
    }

    EXPECT_EQ (readBytes (productFile()), before);
    EXPECT_EQ (readBytes (makerFile()), makerBefore);
}

TEST_F (SettingsLifecycle, ASetterOnAFreshStoreLoadsTheFileFirst)
{
    writeProductFile (settingsText ({ "<Vemo_GLOBAL_SETTINGS QX-Future=\"1\"/>" }));

    SettingsStore store;
    store.setProductInt ("Mono", 0);
    ASSERT_TRUE (store.saveProductSettings());

    // If the setter had started from an empty root, this save would have wiped QX-Future.
    EXPECT_EQ (readBytes (productFile()), settingsText ({ "<Vemo_GLOBAL_SETTINGS QX-Future=\"1\" Mono=\"0\"/>" }));
}

TEST_F (SettingsLifecycle, ASaveOnAFreshStoreWritesTheFileAsLoaded)
{
    writeProductFile (settingsText ({ "<Vemo_GLOBAL_SETTINGS b=\"2\" A=\"1\"><Child/></Vemo_GLOBAL_SETTINGS>" }));

    SettingsStore store;
    ASSERT_TRUE (store.saveProductSettings());
    // What is written is the loaded document, not the file's own bytes: the attributes come out
    // sorted and the child element is gone.
    EXPECT_EQ (readBytes (productFile()), settingsText ({ "<Vemo_GLOBAL_SETTINGS A=\"1\" b=\"2\"/>" }));
}

//==============================================================================
class SettingsBadInput : public FreshHome
{};

namespace
{
// A product settings root with Tuned on and `count` more attributes.
std::string settingsWithAttributes (int count)
{
    // The names k0, k1 and so on are all different, so none is a repeat. With Tuned the element
    // has count + 1 attributes: 5000 is refused and 4000 accepted in the tests below, so the limit
    // lies between 4001 and 5001.
    std::string text = "<Vemo_GLOBAL_SETTINGS Tuned=\"1\"";
    for (int i = 0; i < count; ++i)
        text += " k" + std::to_string (i) + "=\"1\"";
    return text + "/>";
}

// A named settings file's content, for the tables of bad and usable files.
struct FileCase
{
    const char* name;
    std::string bytes;
};
} // namespace

TEST_F (SettingsBadInput, UnusableContentGivesAFreshRootThatTheNextSaveReplaces)
{
    // The value alone already fills the maximum size, so the markup around it takes the file over
    // the limit.
    const std::string huge = "<Vemo_GLOBAL_SETTINGS Tuned=\"1\" Big=\""
                             + std::string ((size_t) SettingsStore::maximumFileBytes, 'x') + "\"/>";

    // 200000 open tags of 3 bytes make 600000 bytes, less than the 1 MB value accepted in the next
    // test, so size is not what rules this one out. A parser that calls itself for each level
    // could run out of stack here.
    std::string deep;
    for (int i = 0; i < 200000; ++i)
        deep += "<a>";

    const std::string manyAttributes = settingsWithAttributes (5000);

    // Most rows carry a Tuned attribute, so a root read only in part would show up as Tuned being
    // set. The binary row passes its length of 6, because its first byte is zero and would
    // otherwise end the text. In the entity bomb each level multiplies by eight: a is 8
    // characters, b is 64 and c is 512.
    const FileCase cases[] = {
        { "empty", "" },
        { "not XML", "hello, world\r\n" },
        { "declaration only", declaration },
        { "unmatched tags", declaration + "<Vemo_GLOBAL_SETTINGS Tuned=\"1\"><a></Vemo_GLOBAL_SETTINGS>" },
        { "binary", std::string ("\x00\x01\xff\xfe\x80<", 6) },
        { "invalid UTF-8", "<Vemo_GLOBAL_SETTINGS Tuned=\"\xff\xc3" },
        { "too large", huge },
        { "deeply nested", deep },
        { "too many attributes", manyAttributes },
        { "self-referring entity",
          "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY a \"&a;\">]><Vemo_GLOBAL_SETTINGS Tuned=\"&a;\"/>" },
        { "entity bomb",
          "<!DOCTYPE r [<!ENTITY a \"xxxxxxxx\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;\">"
          "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;\">]><Vemo_GLOBAL_SETTINGS Tuned=\"&c;\"/>" },
        // The framework's parser never returns on an instruction among an element's text.
        { "instruction inside the element",
          "<Vemo_GLOBAL_SETTINGS Tuned=\"1\">\r\n<?xml version=\"1.0\"?>\r\n:</Vemo_GLOBAL_SETTINGS>" },
        { "cut off inside a child", declaration + "<Vemo_GLOBAL_SETTINGS Tuned=\"1\"><Child>te" },
        { "instruction inside a tag", "<Vemo_GLOBAL_SETTINGS <?x?> Tuned=\"1\"/>" },
        { "external entity",
          "<!DOCTYPE r [<!ENTITY e SYSTEM \"/dev/zero\">]><Vemo_GLOBAL_SETTINGS Tuned=\"1\">&e;</Vemo_GLOBAL_SETTINGS>" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        writeProductFile (c.bytes);

        // A steady clock is used because a change of the system time would upset the measurement.
        const auto started = std::chrono::steady_clock::now();
        SettingsStore store;
        auto* document = store.loadProductSettings();
        EXPECT_LT (std::chrono::steady_clock::now() - started, std::chrono::seconds (5));

        ASSERT_NE (document, nullptr);
        EXPECT_EQ (document->getTagName(), juce::String ("Vemo_GLOBAL_SETTINGS"));
        EXPECT_EQ (document->getNumAttributes(), 0);
        // The key must be absent, not merely off: the file said Tuned="1" in many of these cases,
        // and the default is false.
        EXPECT_FALSE (store.getProductBool ("Tuned", false));

        store.setProductInt ("Mono", 0);
        ASSERT_TRUE (store.saveProductSettings());
        // The save replaces the bad content completely. Only the key set after the load is in the
        // new file.
        EXPECT_EQ (readBytes (productFile()), settingsText ({ "<Vemo_GLOBAL_SETTINGS Mono=\"0\"/>" }));
    }
}

TEST_F (SettingsBadInput, UsableVariantsAreRead)
{
    // The only semicolon comes after 200000 ampersands. Searching for it anew from each one would
    // pass about 200000 characters on average, some 40 billion steps in all, which the time limit
    // below would catch.
    std::string looseAmpersands = "<Vemo_GLOBAL_SETTINGS Tuned=\"1\" A=\"";
    for (int i = 0; i < 200000; ++i)
        looseAmpersands += "&x";
    looseAmpersands += ";\"/>";

    const std::string manyAttributes = settingsWithAttributes (4000);

    // In the last row Tuned stands after a value of 1048576 characters, so it is found only if the
    // whole value was read.
    const FileCase cases[] = {
        { "no declaration", "<Vemo_GLOBAL_SETTINGS Tuned=\"1\"/>" },
        { "byte order mark", "\xef\xbb\xbf" + settingsText ({ "<Vemo_GLOBAL_SETTINGS Tuned=\"1\"/>" }) },
        { "line feeds only", "<?xml version=\"1.0\"?>\n<Vemo_GLOBAL_SETTINGS\n  Tuned=\"1\"/>\n" },
        { "comment and plain doctype", "<!-- by hand --><!DOCTYPE x><Vemo_GLOBAL_SETTINGS Tuned='1'/>" },
        // The framework's parser keeps what it read before the text broke off.
        { "cut off inside a value", declaration + "<Vemo_GLOBAL_SETTINGS Tuned=\"1\" Mono=\"" },
        { "children, text, comments and CDATA inside",
          "<Vemo_GLOBAL_SETTINGS Tuned=\"1\"><!-- c --><Child a='b'>text<![CDATA[x<y]]></Child> </Vemo_GLOBAL_SETTINGS>" },
        { "escaped ampersand", "<Vemo_GLOBAL_SETTINGS A=\"R &amp; B\" Tuned=\"1\"/>" },
        { "unknown entity over a long stretch", looseAmpersands },
        { "many attributes", manyAttributes },
        { "large but within the limit",
          "<Vemo_GLOBAL_SETTINGS Big=\"" + std::string (1024 * 1024, 'x') + "\" Tuned=\"1\"/>" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        writeProductFile (c.bytes);

        const auto started = std::chrono::steady_clock::now();
        SettingsStore store;
        // The default is false, so true can only have come from the file.
        EXPECT_TRUE (store.getProductBool ("Tuned", false));
        EXPECT_LT (std::chrono::steady_clock::now() - started, std::chrono::seconds (5));
    }
}

TEST_F (SettingsBadInput, AnotherRootTagIsKeptAndWrittenBack)
{
    writeProductFile (settingsText ({ "<SomethingElse Tuned=\"1\"/>" }));

    SettingsStore store;
    // The root's name is not compared with the expected one. Only content that gives no usable
    // root is replaced by a fresh element.
    EXPECT_EQ (store.loadProductSettings()->getTagName(), juce::String ("SomethingElse"));
    EXPECT_TRUE (store.getProductBool ("Tuned", false));
    store.setProductInt ("Mono", 1);
    ASSERT_TRUE (store.saveProductSettings());

    EXPECT_EQ (readBytes (productFile()), settingsText ({ "<SomethingElse Tuned=\"1\" Mono=\"1\"/>" }));
}

TEST_F (SettingsBadInput, ChildElementsAreDroppedAtLoadAndAbsentAfterASave)
{
    writeProductFile (settingsText ({ "<Vemo_GLOBAL_SETTINGS Tuned=\"1\">",
                                      "  <Preset Name=\"x\"><Deeper/></Preset>",
                                      "  some text",
                                      "</Vemo_GLOBAL_SETTINGS>" }));

    SettingsStore store;
    auto* document = store.loadProductSettings();
    // Both the Preset element and the loose text are gone, as the framework counts text as a child
    // too.
    EXPECT_EQ (document->getNumChildElements(), 0);
    EXPECT_TRUE (store.getProductBool ("Tuned", false));
    ASSERT_TRUE (store.saveProductSettings());

    EXPECT_EQ (readBytes (productFile()), settingsText ({ "<Vemo_GLOBAL_SETTINGS Tuned=\"1\"/>" }));
}

TEST_F (SettingsBadInput, AFolderInPlaceOfTheFileIsLeftAloneAndSavesFail)
{
    // Creates a folder under the settings file's own name, together with the folders above it.
    ASSERT_TRUE (productFile().createDirectory().wasOk());
    ASSERT_TRUE (makerFile().createDirectory().wasOk());
    // An empty folder as well as one with content: neither may be replaced.
    writeBytes (makerFile().getChildFile ("inside.txt"), "data");

    SettingsStore store;
    auto* document = store.loadProductSettings();
    ASSERT_NE (document, nullptr);
    EXPECT_EQ (document->getTagName(), juce::String ("Vemo_GLOBAL_SETTINGS"));
    EXPECT_EQ (document->getNumAttributes(), 0);

    store.setProductInt ("Mono", 0);
    EXPECT_FALSE (store.saveProductSettings());
    // The failed save does not undo the setter; the document in memory keeps 0, and the default of
    // true shows that the key was found.
    EXPECT_FALSE (store.getProductBool ("Mono", true));

    store.setMakerInt ("QX-LHMouse", 1);
    store.saveMakerSettings();

    EXPECT_TRUE (productFile().isDirectory());
    EXPECT_EQ (productFile().getNumberOfChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, "*"), 0);
    EXPECT_TRUE (makerFile().isDirectory());
    EXPECT_EQ (readBytes (makerFile().getChildFile ("inside.txt")), "data");
    // Only the two folders are there, so the failed saves left no temporary file beside them.
    EXPECT_EQ (settingsFolder().getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 2);
}

TEST_F (SettingsBadInput, APipeInPlaceOfTheFileNeitherBlocksNorIsReplaced)
{
    ASSERT_TRUE (settingsFolder().createDirectory().wasOk());
    // Opening a pipe for reading normally waits until something opens it for writing. Nothing does
    // so here, so a load that simply opened the path would hang the test.
    ASSERT_EQ (mkfifo (productFile().getFullPathName().toRawUTF8(), 0600), 0);

    SettingsStore store;
    auto* document = store.loadProductSettings();
    ASSERT_NE (document, nullptr);
    EXPECT_EQ (document->getNumAttributes(), 0);

    store.setProductInt ("Mono", 0);
    EXPECT_FALSE (store.saveProductSettings());

    struct stat info
    {};
    // Looks at the entry itself and follows no link, so a pipe that had been moved away and
    // replaced would be noticed.
    ASSERT_EQ (lstat (productFile().getFullPathName().toRawUTF8(), &info), 0);
    EXPECT_TRUE (S_ISFIFO (info.st_mode));
}

//==============================================================================
class SettingsSave : public FreshHome
{};

TEST_F (SettingsSave, TheOldFileIsReplacedWholeNeverRewrittenInPlace)
{
    const auto before = settingsText ({ "<Vemo_GLOBAL_SETTINGS Tuned=\"1\"/>" });
    writeProductFile (before);

    // A second name for the old file's content shows whether the save wrote into it.
    const auto oldContent = settingsFolder().getChildFile ("old-content");
    // A hard link, so both names share one content. Writing in place would change what both show,
    // while moving a new file into place changes the first name only.
    ASSERT_EQ (link (productFile().getFullPathName().toRawUTF8(), oldContent.getFullPathName().toRawUTF8()), 0);

    SettingsStore store;
    store.setProductInt ("Tuned", 0);
    ASSERT_TRUE (store.saveProductSettings());

    EXPECT_EQ (readBytes (productFile()), settingsText ({ "<Vemo_GLOBAL_SETTINGS Tuned=\"0\"/>" }));
    EXPECT_EQ (readBytes (oldContent), before);

    // Nothing is left behind next to the settings files.
    juce::StringArray names;
    for (const auto& f : settingsFolder().findChildFiles (juce::File::findFilesAndDirectories, false, "*"))
        names.add (f.getFileName());
    // Sorting ignores case, which puts old-content before Vemo.qxs; a case-sensitive sort would
    // put the capital first.
    names.sort (true);
    EXPECT_EQ (names.joinIntoString (","), juce::String ("old-content,Vemo.qxs"));
}

TEST_F (SettingsSave, AReadOnlyFileKeepsItsBytesAndTheDocumentKeepsTheNewValues)
{
    const auto before = settingsText ({ "<Vemo_GLOBAL_SETTINGS Tuned=\"1\"/>" });
    writeProductFile (before);
    // Replacing a file by a rename needs rights on the folder, not on the file, so the save has to
    // respect the file's own mode to fail here.
    const ScopedMode readOnly (productFile(), 0444);

    SettingsStore store;
    store.setProductInt ("Tuned", 0);
    EXPECT_FALSE (store.saveProductSettings());
    EXPECT_FALSE (store.getProductBool ("Tuned", true));
    EXPECT_EQ (readBytes (productFile()), before);
    EXPECT_EQ (modeOf (productFile()), 0444u);
}

TEST_F (SettingsSave, AReadOnlyFolderKeepsTheOldFile)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "folder permissions do not bind the superuser";

    const auto before = settingsText ({ "<Vemo_GLOBAL_SETTINGS Tuned=\"1\"/>" });
    writeProductFile (before);
    // The folder can be read and entered, but no entry can be added or replaced in it. The file
    // itself stays writable, so a save that fell back to writing in place would change its bytes.
    const ScopedMode readOnly (settingsFolder(), 0555);

    SettingsStore store;
    store.setProductInt ("Tuned", 0);
    EXPECT_FALSE (store.saveProductSettings());
    EXPECT_EQ (readBytes (productFile()), before);
}

TEST_F (SettingsSave, AFileThatCannotBeMovedIntoPlaceLeavesTheTargetAlone)
{
    const auto folder = home.getChildFile ("replace");
    ASSERT_TRUE (folder.createDirectory().wasOk());
    const auto source = folder.getChildFile ("new.tmp");

    struct Case
    {
        const char* name;
        juce::File target;
        bool makeFolder;
        const char* content;
    };
    // The content column is set only where makeFolder is true, because it is written to a file
    // inside the target folder. A null means that nothing is put there.
    const Case cases[] = {
        { "empty folder", folder.getChildFile ("empty"), true, nullptr },
        { "folder with content", folder.getChildFile ("full"), true, "keep" },
        { "missing parent", folder.getChildFile ("missing/child.qxs"), false, nullptr },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Written again for each case, so every attempt starts with the same source whatever the
        // one before did.
        writeBytes (source, "new");

        if (c.makeFolder)
        {
            ASSERT_TRUE (c.target.createDirectory().wasOk());
        }

        if (c.content != nullptr)
            writeBytes (c.target.getChildFile ("keep"), c.content);

        EXPECT_FALSE (PlatformFolders::replaceFile (source, c.target));
        // The source survives a failed replacement, so the new content is not lost along with the
        // attempt.
        EXPECT_EQ (readBytes (source), "new");
        // The folders must still be folders, and in the missing parent case no folder may have
        // appeared at the target.
        EXPECT_EQ (c.target.isDirectory(), c.makeFolder);

        if (c.content != nullptr)
        {
            EXPECT_EQ (readBytes (c.target.getChildFile ("keep")), c.content);
        }
    }
}

TEST_F (SettingsSave, TheFilesPermissionsAreKept)
{
    writeProductFile (settingsText ({ "<Vemo_GLOBAL_SETTINGS Tuned=\"1\"/>" }));
    // Under the common umask 022 a new file gets 0644, so a replacement that did not take over the
    // old mode would show.
    ASSERT_EQ (chmod (productFile().getFullPathName().toRawUTF8(), 0640), 0);

    SettingsStore store;
    store.setProductInt ("Tuned", 0);
    ASSERT_TRUE (store.saveProductSettings());
    EXPECT_EQ (modeOf (productFile()), 0640u);
}

TEST_F (SettingsSave, ALinkedSettingsFileIsUpdatedWhereItLives)
{
    const auto elsewhere = home.getChildFile ("dotfiles/Vemo.qxs");
    ASSERT_TRUE (elsewhere.getParentDirectory().createDirectory().wasOk());
    writeBytes (elsewhere, settingsText ({ "<Vemo_GLOBAL_SETTINGS Tuned=\"1\"/>" }));
    ASSERT_TRUE (settingsFolder().createDirectory().wasOk());
    makeLink (elsewhere, productFile());

    SettingsStore store;
    EXPECT_TRUE (store.getProductBool ("Tuned", false));
    store.setProductInt ("Tuned", 0);
    ASSERT_TRUE (store.saveProductSettings());

    // The new content went to the link's target. Replacing the path itself would have left a plain
    // file here and the old settings elsewhere.
    EXPECT_TRUE (productFile().isSymbolicLink());
    EXPECT_EQ (readBytes (elsewhere), settingsText ({ "<Vemo_GLOBAL_SETTINGS Tuned=\"0\"/>" }));
}

//==============================================================================
class SettingsSamples : public FreshHome
{};

TEST_F (SettingsSamples, ACustomPathIsCutAtTheDoubleBarAndSavedAtOnce)
{
    const auto library = home.getChildFile ("Library");
    ASSERT_TRUE (library.createDirectory().wasOk());
    // Two double bars are in the value, so the test also shows that the first one ends the path:
    // "||v2||more" goes as a whole.
    writeProductFile (settingsText ({ "<Vemo_GLOBAL_SETTINGS CustomSamplesPath=\""
                                      + library.getFullPathName().toStdString() + "||v2||more\" Tuned=\"1\"/>" }));

    SettingsStore store;
    EXPECT_EQ (store.getCustomSamplesPath(), library.getFullPathName());

    SettingsStore reader;
    // The getter alone rewrote the file, with no save call from here. The other key had to survive
    // that.
    EXPECT_EQ (reader.getProductString ("CustomSamplesPath", {}), library.getFullPathName());
    EXPECT_TRUE (reader.getProductBool ("Tuned", false));
    EXPECT_EQ (reader.getSamplesFolder(), library.getFullPathName());
    EXPECT_EQ (readBytes (productFile()).find ("||"), std::string::npos);
}

TEST_F (SettingsSamples, ACustomPathIsReadFromDiskEveryTime)
{
    SettingsStore store;
    EXPECT_TRUE (store.getCustomSamplesPath().isEmpty());

    const auto before = settingsText ({ "<Vemo_GLOBAL_SETTINGS CustomSamplesPath=\"/elsewhere/hats\"/>" });
    writeBytes (productFile(), before);
    // The file changed after the first call and nothing called a load, yet the new path is
    // returned. An ordinary getter would still answer from the loaded document.
    EXPECT_EQ (store.getCustomSamplesPath(), juce::String ("/elsewhere/hats"));

    // Without a cut nothing is written.
    EXPECT_EQ (readBytes (productFile()), before);
}

TEST_F (SettingsSamples, AMissingCustomFolderIsReturnedAndNotCreated)
{
    const auto missing = home.getChildFile ("Not/There");
    writeProductFile (settingsText ({ "<Vemo_GLOBAL_SETTINGS CustomSamplesPath=\""
                                      + missing.getFullPathName().toStdString() + "\"/>" }));

    SettingsStore store;
    EXPECT_EQ (store.getCustomSamplesPath(), missing.getFullPathName());
    // A missing custom folder does not lead to the default one: its path is returned, and the two
    // checks below show that neither folder was made.
    EXPECT_EQ (store.getSamplesFolder(), missing.getFullPathName());
    EXPECT_FALSE (missing.exists());
    EXPECT_FALSE (dataRoot().getChildFile ("Samples").exists());
}

TEST_F (SettingsSamples, ALinkedCustomFolderGivesItsTarget)
{
    const auto target = home.getChildFile ("RealSamples");
    const auto linked = home.getChildFile ("LinkedSamples");
    ASSERT_TRUE (target.createDirectory().wasOk());
    makeLink (target, linked);
    writeProductFile (settingsText ({ "<Vemo_GLOBAL_SETTINGS CustomSamplesPath=\""
                                      + linked.getFullPathName().toStdString() + "\"/>" }));

    SettingsStore store;
    // The link's target is returned, not the path stored in the settings.
    EXPECT_EQ (store.getSamplesFolder(), target.getFullPathName());
}

TEST_F (SettingsSamples, WithoutACustomPathTheDefaultFolderIsCreated)
{
    SettingsStore store;
    const auto expected = dataRoot().getChildFile ("Samples/Vemo");

    EXPECT_EQ (store.getDefaultSamplesFolder(), expected.getFullPathName());
    // Asking for the default path only names it. The folder appears with getSamplesFolder, which
    // creates it when no custom path is set.
    EXPECT_FALSE (expected.exists());

    EXPECT_EQ (store.getSamplesFolder(), expected.getFullPathName());
    EXPECT_TRUE (expected.isDirectory());
}

//==============================================================================
class SettingsXml : public ::testing::Test
{};

TEST_F (SettingsXml, AttributesAreSortedIgnoringCaseIntoANewElement)
{
    struct Case
    {
        const char* source;
        const char* sortedNames;
    };
    const Case cases[] = {
        { "<r/>", "" },
        { "<r b=\"1\" a=\"2\"/>", "a,b" },
        { "<r zeta=\"1\" Alpha=\"2\" beta=\"3\" Delta=\"4\"/>", "Alpha,beta,Delta,zeta" },
        { "<r WindowSize=\"1\" CustomSamplePath=\"\" Mono=\"1\" mono2=\"0\" NoteLong=\"1\"/>",
          "CustomSamplePath,Mono,mono2,NoteLong,WindowSize" },
        // Names that differ only in case keep their order.
        { "<r tuned=\"1\" Tuned=\"2\" a=\"3\"/>", "a,tuned,Tuned" },
        { "<r Tuned=\"1\" tuned=\"2\"/>", "Tuned,tuned" },
        { "<r QX-pn1=\"1\" QX-LHMouse=\"0\" QX-AccelerateGUI=\"1\"/>", "QX-AccelerateGUI,QX-LHMouse,QX-pn1" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.source);
        const auto source = juce::parseXML (c.source);
        ASSERT_NE (source, nullptr);
        // Kept as text so that the comparison at the end covers names, values and order of the
        // source at once.
        const auto before = source->toString();

        const auto sorted = sortXmlAttributes (*source);
        ASSERT_NE (sorted, nullptr);
        EXPECT_EQ (sorted->getTagName(), juce::String ("r"));
        EXPECT_EQ (attributeNames (*sorted).joinIntoString (","), juce::String (c.sortedNames));
        // Each value is looked up in the source by name, so a sort that moved the names without
        // their values would fail.
        for (int i = 0; i < sorted->getNumAttributes(); ++i)
            EXPECT_EQ (sorted->getAttributeValue (i), source->getStringAttribute (sorted->getAttributeName (i)));

        EXPECT_EQ (source->toString(), before);
    }
}

TEST_F (SettingsXml, ChildrenAreNotCopiedAndTheSourceStaysWhole)
{
    const auto source = juce::parseXML ("<r b=\"1\" a=\"2\"><c x=\"1\"/>text</r>");
    ASSERT_NE (source, nullptr);

    const auto sorted = sortXmlAttributes (*source);
    EXPECT_EQ (sorted->getNumChildElements(), 0);
    // The child element and the text after it each count as one.
    EXPECT_EQ (source->getNumChildElements(), 2);
    EXPECT_EQ (attributeNames (*source).joinIntoString (","), juce::String ("b,a"));
}

TEST_F (SettingsXml, ARepeatedNameKeepsItsFirstValue)
{
    juce::XmlDocument parser ("<r k=\"first\" a=\"1\" k=\"second\"/>");
    const auto source = parser.getDocumentElement();
    ASSERT_NE (source, nullptr);

    const auto sorted = sortXmlAttributes (*source);
    // Only one k is left. Names that differ in case, such as tuned and Tuned in the test above,
    // both stay.
    EXPECT_EQ (attributeNames (*sorted).joinIntoString (","), juce::String ("a,k"));
    EXPECT_EQ (sorted->getStringAttribute ("k"), juce::String ("first"));
}

//==============================================================================
class DataFolders : public FreshHome
{};

TEST_F (DataFolders, EveryPathHasItsPlaceAndOnlyFoldersAreCreated)
{
    // A fresh home has no user-dirs file, so the framework's documents folder is
    // "<home>/Documents".
    ASSERT_EQ (juce::File::getSpecialLocation (juce::File::userDocumentsDirectory).getFullPathName(),
               documents().getFullPathName());

    SettingsStore store;
    struct Case
    {
        const char* name;
        // A callable rather than a text, so no path is asked for, and no folder created, before
        // its row is reached.
        std::function<juce::String()> path;
        juce::File expected;
        bool createsIt;
    };
    const auto root = dataRoot();
    // The order matters: the rows that must create nothing come first. Samples/Vemo is checked as
    // absent in the default samples row and exists after the last row.
    const std::vector<Case> cases = {
        { "notifications cache", [&] { return store.getNotificationsCacheFile(); }, root.getChildFile ("Temp/News/Vemo.qxn"), false },
        { "maker file", [&] { return store.getMakerSettingsFile(); }, root.getChildFile ("Settings/Quendrafix.qxs"), false },
        { "product file", [&] { return store.getProductSettingsFile(); }, root.getChildFile ("Settings/Vemo.qxs"), false },
        { "default samples", [&] { return store.getDefaultSamplesFolder(); }, root.getChildFile ("Samples/Vemo"), false },
        { "data root", [&] { return store.getDataRootFolder(); }, root, true },
        { "settings", [&] { return store.getSettingsFolder(); }, root.getChildFile ("Settings"), true },
        { "temp", [&] { return store.getTempFolder(); }, root.getChildFile ("Temp"), true },
        { "news", [&] { return store.getNewsFolder(); }, root.getChildFile ("Temp/News"), true },
        { "presets", [&] { return store.getPresetsFolder(); }, root.getChildFile ("Presets/Vemo"), true },
        { "samples", [&] { return store.getSamplesFolder(); }, root.getChildFile ("Samples/Vemo"), true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (c.path(), c.expected.getFullPathName());
        EXPECT_EQ (c.expected.isDirectory(), c.createsIt);
    }

    // The loop only asked whether these paths are folders, so a file created there needs its own
    // check.
    EXPECT_FALSE (root.getChildFile ("Temp/News/Vemo.qxn").exists());
    EXPECT_FALSE (makerFile().exists());

    // Finding the samples folder reads the product file, which creates it.
    EXPECT_TRUE (productFile().existsAsFile());
}

TEST_F (DataFolders, ALinkedDocumentsFolderGivesItsTarget)
{
    const auto real = home.getChildFile ("RealDocuments");
    ASSERT_TRUE (real.createDirectory().wasOk());
    makeLink (real, documents());

    SettingsStore store;
    // The path runs through the link's target, not through "Documents", although the data folder
    // below it did not exist yet.
    EXPECT_EQ (store.getDataRootFolder(), real.getChildFile ("Quendrafix").getFullPathName());
    store.loadProductSettings();
    EXPECT_TRUE (real.getChildFile ("Quendrafix/Settings/Vemo.qxs").existsAsFile());
}

TEST_F (DataFolders, ALinkedDataRootGivesItsTarget)
{
    struct Case
    {
        const char* name;
        int chainLength;
    };
    const Case cases[] = { { "one link", 1 }, { "chain of links", 3 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Removes the link made by the case before; the name would otherwise be taken and the new
        // link would fail. Only the link goes, not its target.
        dataRoot().deleteFile();
        const auto target = home.getChildFile (juce::String ("Target-") + juce::String (c.chainLength));
        ASSERT_TRUE (target.createDirectory().wasOk());
        ASSERT_TRUE (documents().createDirectory().wasOk());

        // Builds the chain from its far end. For a length of 3 the loop makes two hops, and the
        // data root becomes the third link; for 1 the loop does not run and the data root points
        // straight at the target.
        auto next = target;
        for (int i = 1; i < c.chainLength; ++i)
        {
            const auto hop = home.getChildFile ("hop-" + juce::String (c.chainLength) + "-" + juce::String (i));
            makeLink (next, hop);
            next = hop;
        }
        makeLink (next, dataRoot());

        SettingsStore store;
        EXPECT_EQ (store.getDataRootFolder(), target.getFullPathName());
        EXPECT_EQ (store.getSettingsFolder(), target.getChildFile ("Settings").getFullPathName());
        EXPECT_EQ (store.getPresetsFolder(), target.getChildFile ("Presets/Vemo").getFullPathName());
        EXPECT_TRUE (target.getChildFile ("Presets/Vemo").isDirectory());
    }
}

TEST_F (DataFolders, ALinkedFolderBelowTheRootGivesItsTarget)
{
    const auto target = home.getChildFile ("SharedPresets");
    ASSERT_TRUE (target.createDirectory().wasOk());
    ASSERT_TRUE (dataRoot().getChildFile ("Presets").createDirectory().wasOk());
    // Only the last folder of the path is a link here and the ones above it are real, so following
    // links at the data root alone would not be enough.
    makeLink (target, dataRoot().getChildFile ("Presets/Vemo"));

    SettingsStore store;
    EXPECT_EQ (store.getPresetsFolder(), target.getFullPathName());
}

TEST_F (DataFolders, ALinkLoopIsUsedAsItIs)
{
    ASSERT_TRUE (documents().createDirectory().wasOk());
    const auto other = home.getChildFile ("loop");
    // Each of the two links points at the other, so following them never reaches a folder.
    makeLink (other, dataRoot());
    makeLink (dataRoot(), other);

    SettingsStore store;
    // The lookup gives up on the loop and returns the path it was asked about.
    EXPECT_EQ (store.getDataRootFolder(), dataRoot().getFullPathName());

    // Nothing can be stored there, but nothing breaks either.
    EXPECT_EQ (store.loadProductSettings()->getNumAttributes(), 0);
    EXPECT_FALSE (store.saveProductSettings());
}

TEST_F (DataFolders, TheUsersDocumentsSettingIsFollowed)
{
    struct Case
    {
        const char* name;
        const char* line;
        const char* expectedFolder;
    };
    // A setting that names a missing folder is passed over, and the usual Documents folder is used
    // instead.
    const Case cases[] = {
        { "existing folder", "XDG_DOCUMENTS_DIR=\"$HOME/Docs\"", "Docs" },
        { "missing folder", "XDG_DOCUMENTS_DIR=\"$HOME/Gone\"", "Documents" },
    };

    ASSERT_TRUE (home.getChildFile ("Docs").createDirectory().wasOk());
    ASSERT_TRUE (home.getChildFile (".config").createDirectory().wasOk());

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        writeBytes (home.getChildFile (".config/user-dirs.dirs"), std::string (c.line) + "\n");
        // A new store for each case, so the answer cannot come from a path found in the case
        // before.
        EXPECT_EQ (SettingsStore().getDataRootFolder(),
                   home.getChildFile (c.expectedFolder).getChildFile ("Quendrafix").getFullPathName());
    }
}

TEST_F (DataFolders, WithoutAHomeTheDataStaysOffTheFileSystemRoot)
{
    const auto temporary = home.getChildFile ("tmp");
    ASSERT_TRUE (temporary.createDirectory().wasOk());
    // SetUp has stored the old TMPDIR, so TearDown puts it back after this test.
    setenv ("TMPDIR", temporary.getFullPathName().toRawUTF8(), 1);
    setenv ("HOME", "", 1);

    SettingsStore store;
    const auto root = store.getDataRootFolder();
    // Simply joining an empty home and the folder name would give this path. The temporary folder
    // takes the home's place instead.
    EXPECT_NE (root, juce::String ("/Quendrafix"));
    EXPECT_EQ (root, temporary.getChildFile ("Quendrafix").getFullPathName());
    EXPECT_FALSE (juce::File ("/Quendrafix").exists());
}

TEST_F (DataFolders, ResolveFolderCreatesOnlyWhenAsked)
{
    const auto nested = home.getChildFile ("a/b/c");
    // The path is returned in full although none of its three levels exists yet.
    EXPECT_EQ (resolveFolder (nested, false), nested.getFullPathName());
    EXPECT_FALSE (nested.exists());

    EXPECT_EQ (resolveFolder (nested, true), nested.getFullPathName());
    EXPECT_TRUE (nested.isDirectory());

    // A file in the folder's place is returned as it is and left alone.
    const auto file = home.getChildFile ("plain");
    writeBytes (file, "x");
    EXPECT_EQ (resolveFolder (file, true), file.getFullPathName());
    EXPECT_EQ (readBytes (file), "x");

    // A default-made File has an empty path. The result stays empty, even though creating was
    // asked for.
    EXPECT_TRUE (resolveFolder (juce::File(), true).isEmpty());
}

TEST_F (DataFolders, ResolveFolderFollowsALinkToAMissingTarget)
{
    const auto target = home.getChildFile ("later");
    const auto linked = home.getChildFile ("linked");
    makeLink (target, linked);

    // The link leads nowhere yet, but its target is still the answer; being asked only to resolve,
    // the call leaves it missing.
    EXPECT_EQ (resolveFolder (linked, false), target.getFullPathName());
    EXPECT_FALSE (target.exists());
    EXPECT_EQ (resolveFolder (linked, true), target.getFullPathName());
    EXPECT_TRUE (target.isDirectory());
    // The folder was created at the target's place, and the link was not replaced by a folder of
    // its own.
    EXPECT_TRUE (linked.isSymbolicLink());
}
