// The platform layer's Windows side, in process: the shell's shared Documents folder,
// where the settings files and data folders go, how links among the data folders are
// recognised (reparse points) and followed, and how a folder is shown in the shell.
#ifndef NOMINMAX
# define NOMINMAX
#endif
#include <windows.h>
#include <winioctl.h>

#include <cstring>
#include <set>
#include <ostream>
#include <vector>

#include <gtest/gtest.h>

#include "engine/processor/PlatformFolders.h"
#include "engine/processor/SettingsStore.h"
#include "vornik/DesktopLauncher.h"

namespace juce
{
// Failures name the paths rather than the objects' bytes.
inline void PrintTo (const File& file, std::ostream* stream) { *stream << file.getFullPathName(); }
} // namespace juce

namespace
{
// Wine's shared Documents folder; Windows' own is C:\Users\Public\Documents, and its
// file system (and juce::File's comparison there) ignores the case.
const juce::File publicDocuments ("C:\\users\\Public\\Documents");
// Namespace-scope constants of one file are initialised from top to bottom, so this must stay
// below publicDocuments, from which it is built.
const juce::File dataRoot = publicDocuments.getChildFile ("Quendrafix");

// A scratch folder of the test's own, removed with everything in it afterwards.
class ScratchFolder
{
public:
    // The prefix alone is the first name tried; if it is taken, a number is appended. A folder
    // left behind by an interrupted run is therefore not reused, and the tests start from an empty
    // one.
    ScratchFolder()
        : folder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                      .getNonexistentChildFile ("vemo-links-", "", false))
    {
        folder.createDirectory();
    }

    // Passing false keeps the deletion from following links: a junction or symbolic link made in
    // here is removed as a link, and the folder it leads to is not emptied through it.
    ~ScratchFolder() { folder.deleteRecursively (false); }

    // Only builds the path. Nothing is created, which is why tests can also use it to name a file
    // or folder that must be missing.
    juce::File operator/ (const char* name) const { return folder.getChildFile (name); }

private:
    juce::File folder;
};

// A junction (mount point) at `link` leading to `target`, made the way mklink /J
// makes one. The reparse data is the documented mount-point layout: the target in
// its NT form and as printed, each followed by a terminating zero.
bool makeJunction (const juce::File& link, const juce::File& target)
{
    // A mount point is set on a folder that already exists and is empty, so the folder comes
    // first. When a later step fails, it stays behind as an ordinary folder until the scratch
    // folder is deleted.
    if (! link.createDirectory())
        return false;

    const std::wstring substitute = L"\\??\\" + std::wstring (target.getFullPathName().toWideCharPointer());
    const std::wstring printed = target.getFullPathName().toWideCharPointer();
    // Lengths are counted in bytes and leave out the terminating zero: 16 and 8 for the example
    // C:\t.
    const auto substituteBytes = (WORD) (substitute.size() * sizeof (WCHAR));
    const auto printedBytes = (WORD) (printed.size() * sizeof (WCHAR));

    // The members fall on their natural boundaries, so there is no padding and the size is 16
    // bytes. The layout is fixed by the system: reordering or widening a member would make the
    // reparse data invalid.
    struct Header
    {
        DWORD tag;
        WORD dataLength;
        WORD reserved;
        WORD substituteOffset, substituteLength, printOffset, printLength;
    };
    // The buffer is filled with zeros, and the last term leaves room for one wide zero after each
    // name, so the terminators need no writing of their own. For C:\t the size is 16 + 16 + 8 + 4
    // = 44 bytes.
    std::vector<char> buffer (sizeof (Header) + substituteBytes + printedBytes + 2 * sizeof (WCHAR), 0);
    auto* header = reinterpret_cast<Header*> (buffer.data());
    header->tag = IO_REPARSE_TAG_MOUNT_POINT;
    // The length counts what follows the first 8 bytes (tag, length and reserved word), so the
    // four offset and length words are included: 44 - 8 = 36 in the example.
    header->dataLength = (WORD) (buffer.size() - 8);
    header->substituteOffset = 0;
    header->substituteLength = substituteBytes;
    // Offsets are in bytes from the end of the header, where the names begin. The printed name
    // starts past the substitute and its zero, at 16 + 2 = 18 in the example; the second memcpy
    // below uses the same offset.
    header->printOffset = (WORD) (substituteBytes + sizeof (WCHAR));
    header->printLength = printedBytes;
    std::memcpy (buffer.data() + sizeof (Header), substitute.data(), substituteBytes);
    std::memcpy (buffer.data() + sizeof (Header) + header->printOffset, printed.data(), printedBytes);

    // Backup semantics are required to open a folder at all, and the reparse flag opens the folder
    // itself rather than anything it might lead to.
    HANDLE handle = CreateFileW (link.getFullPathName().toWideCharPointer(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                 FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return false;

    DWORD returned = 0;
    const bool made = DeviceIoControl (handle, FSCTL_SET_REPARSE_POINT, buffer.data(), (DWORD) buffer.size(),
                                       nullptr, 0, &returned, nullptr)
                      != 0;
    CloseHandle (handle);

    // Only a folder that now carries the reparse point counts.
    const DWORD attributes = GetFileAttributesW (link.getFullPathName().toWideCharPointer());
    // INVALID_FILE_ATTRIBUTES has every bit set, so a path that cannot be read would pass the
    // reparse test if it were not ruled out first.
    return made && attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

// Unlike makeJunction, this must not create the folder beforehand: the call makes the link itself
// and fails if the name is already taken.
bool makeSymbolicLink (const juce::File& link, const juce::File& target)
{
    constexpr DWORD allowUnprivileged = 0x2; // SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE
    CreateSymbolicLinkW (link.getFullPathName().toWideCharPointer(), target.getFullPathName().toWideCharPointer(),
                         SYMBOLIC_LINK_FLAG_DIRECTORY | allowUnprivileged);
    // Success is judged by what is there afterwards, not by the call's answer.
    const DWORD attributes = GetFileAttributesW (link.getFullPathName().toWideCharPointer());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

// The visible top-level windows of other programs.
std::set<HWND> otherProgramsWindows()
{
    std::set<HWND> windows;
    // The enumeration finishes before the call returns, so handing the local set's address through
    // the LPARAM is valid. The lambda must stay without captures, or it would no longer convert to
    // the plain callback pointer.
    EnumWindows (
        [] (HWND window, LPARAM list) -> BOOL {
            DWORD process = 0;
            GetWindowThreadProcessId (window, &process);
            if (process != GetCurrentProcessId() && IsWindowVisible (window))
                reinterpret_cast<std::set<HWND>*> (list)->insert (window);
            // Returning FALSE would end the enumeration at this window.
            return TRUE;
        },
        (LPARAM) &windows);
    return windows;
}

// Waits for the windows the shell opens after `before` was taken, then closes them
// and waits for their programs to end: no folder window stays on the test display, and
// no program the shell started keeps the test's output open. Returns their titles.
juce::StringArray closeWindowsOpenedSince (const std::set<HWND>& before)
{
    std::vector<HWND> opened;
    // Polls for at most 100 x 50 ms = 5 seconds and stops after the first pass that finds
    // something. A window that appears after that pass is neither closed nor reported; if none
    // appears, the result is empty.
    for (int wait = 0; wait < 100 && opened.empty(); ++wait)
    {
        Sleep (50);
        for (auto* window : otherProgramsWindows())
            if (before.count (window) == 0)
                opened.push_back (window);
    }

    juce::StringArray titles;
    for (auto* window : opened)
    {
        wchar_t title[512] = {};
        GetWindowTextW (window, title, 512);
        titles.add (juce::String (title));
        DWORD processId = 0;
        GetWindowThreadProcessId (window, &processId);
        // The process is opened before the window is asked to close. Afterwards the program may
        // already have ended and its id could no longer be looked up, while an open handle stays
        // valid for the wait.
        HANDLE process = OpenProcess (SYNCHRONIZE, FALSE, processId);
        PostMessageW (window, WM_CLOSE, 0, 0);
        if (process != nullptr)
        {
            // Each wait is bounded, so a program that lives on after its window has closed costs 5
            // seconds and does not hang the test.
            WaitForSingleObject (process, 5000);
            CloseHandle (process);
        }
    }
    return titles;
}

juce::String environment (const char* name)
{
    // An unset variable gives an empty string, which the callers check before they build a path
    // from it.
    return juce::SystemStats::getEnvironmentVariable (name, {});
}
} // namespace

//==============================================================================
TEST (WindowsFolders, CommonDocumentsIsTheSharedDocumentsFolder)
{
    const auto folder = PlatformFolders::commonDocumentsFolder();
    ASSERT_TRUE (folder.isNotEmpty());
    EXPECT_EQ (juce::File (folder), publicDocuments) << folder;
    EXPECT_TRUE (juce::File (folder).isDirectory()) << folder;
}

TEST (WindowsFolders, SettingsFilesAndDataFoldersHaveTheirPlaces)
{
    SettingsStore store;
    EXPECT_EQ (juce::File (store.getDataRootFolder()), dataRoot) << store.getDataRootFolder();
    EXPECT_EQ (juce::File (store.getSettingsFolder()), dataRoot.getChildFile ("Settings"));
    EXPECT_EQ (juce::File (store.getMakerSettingsFile()), dataRoot.getChildFile ("Settings\\Quendrafix.qxs"));
    EXPECT_EQ (juce::File (store.getProductSettingsFile()), dataRoot.getChildFile ("Settings\\Vemo.qxs"));
    EXPECT_EQ (juce::File (store.getPresetsFolder()), dataRoot.getChildFile ("Presets\\Vemo"));
    EXPECT_EQ (juce::File (store.getDefaultSamplesFolder()), dataRoot.getChildFile ("Samples\\Vemo"));
    EXPECT_EQ (juce::File (store.getTempFolder()), dataRoot.getChildFile ("Temp"));

    // Both loads have to run before the checks below, which expect the two settings files and the
    // presets folder to be on disk.
    ASSERT_NE (store.loadMakerSettings(), nullptr);
    ASSERT_NE (store.loadProductSettings(), nullptr);
    EXPECT_TRUE (juce::File (store.getMakerSettingsFile()).existsAsFile());
    EXPECT_TRUE (juce::File (store.getProductSettingsFile()).existsAsFile());
    EXPECT_TRUE (juce::File (store.getPresetsFolder()).isDirectory());
}

TEST (WindowsFolders, ASavedSettingIsReadBackByASecondStoreAndNoTemporaryIsLeft)
{
    // The current time in milliseconds differs from run to run, so a value stored by an earlier
    // run cannot make this test pass.
    const auto value = juce::String (juce::Time::currentTimeMillis());
    {
        // The inner scope destroys the writer before the reader exists, so the value has to travel
        // through the file.
        SettingsStore writer;
        writer.loadProductSettings();
        writer.setProductString ("WineCheck", value, true);
    }

    SettingsStore reader;
    reader.loadProductSettings();
    EXPECT_EQ (reader.getProductString ("WineCheck", {}), value);

    const auto leftovers = juce::File (reader.getSettingsFolder()).findChildFiles (juce::File::findFiles, false, "*.tmp");
    // The message is evaluated only when the check fails, that is, when there is a first element
    // to name.
    EXPECT_TRUE (leftovers.isEmpty()) << leftovers[0].getFullPathName();
}

TEST (WindowsFolders, TheReadOnlyAttributeProtectsAFile)
{
    ScratchFolder scratch;
    const auto file = scratch / "settings.qxs";
    ASSERT_TRUE (file.replaceWithText ("<Vemo/>"));
    EXPECT_FALSE (PlatformFolders::isWriteProtected (file));

    const auto path = file.getFullPathName().toWideCharPointer();
    ASSERT_TRUE (SetFileAttributesW (path, FILE_ATTRIBUTE_READONLY));
    EXPECT_TRUE (PlatformFolders::isWriteProtected (file));
    // Windows refuses to delete a read-only file, so the attribute is cleared before the scratch
    // folder is removed. The check above is an EXPECT, so this line is reached even when it fails.
    SetFileAttributesW (path, FILE_ATTRIBUTE_NORMAL);
}

TEST (WindowsFolders, OnlyOrdinaryFilesArePlainFiles)
{
    ScratchFolder scratch;
    const auto file = scratch / "plain.qxs";
    ASSERT_TRUE (file.replaceWithText ("<Vemo/>"));
    EXPECT_TRUE (PlatformFolders::isPlainFile (file));
    EXPECT_FALSE (PlatformFolders::isPlainFile (file.getParentDirectory()));
    EXPECT_FALSE (PlatformFolders::isPlainFile (scratch / "missing.qxs"));
}

TEST (WindowsFolders, AFileIsReplacedInOneStep)
{
    ScratchFolder scratch;
    const auto target = scratch / "Vemo.qxs";
    const auto source = scratch / "Vemo.qxs.new";
    ASSERT_TRUE (target.replaceWithText ("old"));
    ASSERT_TRUE (source.replaceWithText ("new"));
    ASSERT_TRUE (PlatformFolders::replaceFile (source, target));
    EXPECT_EQ (target.loadFileAsString(), juce::String ("new"));
    // The source must be gone as well: the replacement moves the new file over the old one and
    // leaves no copy.
    EXPECT_FALSE (source.exists());
}

//==============================================================================
TEST (WindowsLinks, AnOrdinaryFolderIsNoLink)
{
    ScratchFolder scratch;
    const auto folder = scratch / "plain";
    ASSERT_TRUE (folder.createDirectory());
    EXPECT_FALSE (PlatformFolders::isLinkedFolder (folder));
    // For a folder that is no link, the answer is the folder itself, not an empty path, so callers
    // need no special case.
    EXPECT_EQ (PlatformFolders::linkTarget (folder), folder);
    EXPECT_EQ (juce::File (resolveFolder (folder, false)), folder);
}

TEST (WindowsLinks, AJunctionIsFollowedToItsTarget)
{
    ScratchFolder scratch;
    const auto target = scratch / "target";
    const auto junction = scratch / "junction";
    ASSERT_TRUE (target.createDirectory());
    if (! makeJunction (junction, target))
        GTEST_SKIP() << "this system does not create junctions (Wine 8 does not)";

    EXPECT_TRUE (PlatformFolders::isLinkedFolder (junction));
    EXPECT_EQ (PlatformFolders::linkTarget (junction), target);
    EXPECT_EQ (juce::File (resolveFolder (junction, true)), target);
}

TEST (WindowsLinks, ASymbolicLinkIsFollowedToItsTarget)
{
    ScratchFolder scratch;
    const auto target = scratch / "target";
    const auto link = scratch / "link";
    ASSERT_TRUE (target.createDirectory());
    if (! makeSymbolicLink (link, target))
        GTEST_SKIP() << "this system does not create symbolic links here (Wine 8 does not; Windows needs "
                        "developer mode or the privilege)";

    EXPECT_TRUE (PlatformFolders::isLinkedFolder (link));
    EXPECT_EQ (PlatformFolders::linkTarget (link), target);
}

//==============================================================================
// Links made by the test driver before this suite runs: symbolic links of the build
// machine inside Wine's drive C, which Wine reports as reparse points.
TEST (DriverLinks, ALinkedDataRootGivesItsTarget)
{
    const auto targetPath = environment ("VEMO_WINE_LINKED_ROOT_TARGET");
    ASSERT_TRUE (targetPath.isNotEmpty()) << "set by run-wine-tests.sh";
    const juce::File target (targetPath);

    // The data root must be a link here, and the store then reports the link's target.
    // SettingsFilesAndDataFoldersHaveTheirPlaces expects the data root's own path instead, so the
    // two tests need the drive prepared differently.
    ASSERT_TRUE (PlatformFolders::isLinkedFolder (dataRoot)) << dataRoot.getFullPathName();
    EXPECT_EQ (PlatformFolders::linkTarget (dataRoot), target);

    SettingsStore store;
    EXPECT_EQ (juce::File (store.getDataRootFolder()), target) << store.getDataRootFolder();
    EXPECT_EQ (juce::File (store.getProductSettingsFile()), target.getChildFile ("Settings\\Vemo.qxs"));
    ASSERT_NE (store.loadMakerSettings(), nullptr);
    ASSERT_NE (store.loadProductSettings(), nullptr);
    EXPECT_TRUE (target.getChildFile ("Settings\\Quendrafix.qxs").existsAsFile());
    EXPECT_TRUE (target.getChildFile ("Settings\\Vemo.qxs").existsAsFile());
}

TEST (DriverLinks, AChainOfLinksGivesItsEnd)
{
    const auto first = environment ("VEMO_WINE_LINK_CHAIN_START");
    const auto end = environment ("VEMO_WINE_LINK_CHAIN_END");
    ASSERT_TRUE (first.isNotEmpty() && end.isNotEmpty()) << "set by run-wine-tests.sh";

    EXPECT_TRUE (PlatformFolders::isLinkedFolder (juce::File (first)));
    // The whole chain must be followed: stopping at the next link would give a path other than the
    // end.
    EXPECT_EQ (PlatformFolders::linkTarget (juce::File (first)), juce::File (end));
    EXPECT_EQ (juce::File (resolveFolder (juce::File (first), false)), juce::File (end));
}

//==============================================================================
// "Open Sample Folder" and "Open presets folder" show the folder as the system's reveal
// does: its parent opens with the folder selected, through the shell's own call (no
// command line, whatever the name holds).
TEST (WindowsReveal, AFolderIsShownSelectedInItsParentByTheShell)
{
    const ScratchFolder scratch;
    // The second name is full of characters a command line would interpret: %PATH% would be
    // expanded, and & would split the command. It comes through intact only if the folder is
    // passed as a path.
    for (const char* name : { "Samples", "Kits & Hats (1) %PATH% ^ ;" })
    {
        SCOPED_TRACE (name);
        const auto folder = scratch / name;
        ASSERT_TRUE (folder.createDirectory());

        struct Selection
        {
            juce::File parent, item;
            bool shown;
        };
        std::vector<Selection> selections;
        // The observer holds a reference to the local vector, so it is removed right after the
        // call, before an ASSERT could leave the test and let the vector go.
        DesktopLauncher::setSelectionObserver ([&selections] (const juce::File& parent, const juce::File& item, bool shown) {
            selections.push_back ({ parent, item, shown });
        });
        // The snapshot must be taken before the reveal; otherwise the new folder window would
        // count as an old one and stay open.
        const auto windowsBefore = otherProgramsWindows();
        const bool revealed = DesktopLauncher::revealFolder (folder);
        DesktopLauncher::setSelectionObserver ({});
        // The windows are closed before the first check on the results, so a failing ASSERT below
        // leaves none open.
        const auto opened = closeWindowsOpenedSince (windowsBefore);

        EXPECT_TRUE (revealed);
        // An ASSERT, because the lines below read the first element.
        ASSERT_EQ (selections.size(), 1u) << "the shell is asked to select the folder, once";
        EXPECT_EQ (selections[0].parent, folder.getParentDirectory());
        EXPECT_EQ (selections[0].item, folder);
        EXPECT_TRUE (selections[0].shown) << "the shell took the selection";
        EXPECT_EQ (opened.size(), 1) << "one folder window opened: " << opened.joinIntoString (" | ");
    }
}

TEST (WindowsReveal, NothingIsAskedOfTheShellForAMissingFolder)
{
    const ScratchFolder scratch;
    int selections = 0;
    DesktopLauncher::setSelectionObserver ([&selections] (const juce::File&, const juce::File&, bool) { ++selections; });
    EXPECT_FALSE (DesktopLauncher::revealFolder (scratch / "missing"));
    EXPECT_FALSE (DesktopLauncher::revealFolder (juce::File()));
    // The checks before this are EXPECTs, so the observer, which refers to the local counter, is
    // removed even when one of them fails.
    DesktopLauncher::setSelectionObserver ({});
    EXPECT_EQ (selections, 0);
}
