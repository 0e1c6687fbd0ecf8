#include "vornik/DesktopLauncher.h"

#if JUCE_WINDOWS
# include <windows.h>
# include <shellapi.h>
# include <shlobj.h>
#else
# include <cerrno>
# include <string>
# include <vector>
# include <sys/wait.h>
# include <unistd.h>
#endif

namespace DesktopLauncher
{
namespace
{
#if ! JUCE_WINDOWS
// Starts the program with its arguments, detached: the file manager or browser outlives
// the call, and the intermediate child ends at once, so no zombie is left in the host.
bool startDetached (const juce::StringArray& commandAndArguments)
{
    if (commandAndArguments.isEmpty())
        return false;

    std::vector<std::string> words;
    for (const auto& word : commandAndArguments)
        words.push_back (word.toStdString());
    std::vector<char*> arguments;
    for (auto& word : words)
        arguments.push_back (word.data());
    arguments.push_back (nullptr);

    const pid_t child = fork();
    if (child < 0)
        return false;

    if (child == 0)
    {
        if (fork() == 0)
        {
            setsid();
            execvp (arguments[0], arguments.data());
        }
        _exit (0);
    }

    int status = 0;
    while (waitpid (child, &status, 0) < 0 && errno == EINTR)
    {
    }
    return true;
}
#else
bool startDetached (const juce::StringArray&)
{
    return false;
}
#endif

#if JUCE_WINDOWS
// The shell's item lists of a path, freed with their owner.
struct ItemList
{
    explicit ItemList (const juce::File& file) : list (ILCreateFromPathW (file.getFullPathName().toWideCharPointer())) {}
    ~ItemList() { ILFree (list); }
    ItemList (const ItemList&) = delete;
    ItemList& operator= (const ItemList&) = delete;

    PIDLIST_ABSOLUTE list;
};

// The shell's selection call wants the apartment model the framework's message thread
// already has; on any other thread it is set up here for the call's length.
struct ShellApartment
{
    ShellApartment() : result (CoInitializeEx (nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE)) {}
    ~ShellApartment()
    {
        if (SUCCEEDED (result))
            CoUninitialize();
    }

    HRESULT result;
};

// Opens the parent folder's window with the item selected, as the system's own reveal
// does: the item is named to the shell by its position in the parent, not by a command.
bool selectWithShell (const juce::File& parentFolder, const juce::File& item)
{
    const ShellApartment apartment;
    const ItemList parent (parentFolder);
    const ItemList child (item);
    if (parent.list == nullptr || child.list == nullptr)
        return false;

    PCUITEMID_CHILD selection[] = { ILFindLastID (child.list) };
    return SUCCEEDED (SHOpenFolderAndSelectItems (parent.list, 1, selection, 0));
}
#endif

ProgramStarter& starter()
{
    static ProgramStarter current { startDetached };
    return current;
}

SelectionObserver& selectionObserver()
{
    static SelectionObserver current;
    return current;
}

bool open (const juce::String& target)
{
    if (target.isEmpty())
        return false;
#if JUCE_WINDOWS
    const auto result = (INT_PTR) ShellExecuteW (nullptr, L"open", target.toWideCharPointer(), nullptr, nullptr, SW_SHOWDEFAULT);
    return result > 32;
#else
    return starter() ({ "xdg-open", target });
#endif
}
} // namespace

void setProgramStarter (ProgramStarter newStarter) { starter() = std::move (newStarter); }
void resetProgramStarter() { starter() = startDetached; }

void setSelectionObserver (SelectionObserver observer) { selectionObserver() = std::move (observer); }

bool revealFolder (const juce::File& folder)
{
    if (folder == juce::File() || ! folder.isDirectory())
        return false;
#if JUCE_WINDOWS
    // A drive's root has no parent to show it in; it opens as itself.
    const auto parent = folder.getParentDirectory();
    if (parent != folder)
    {
        const bool shown = selectWithShell (parent, folder);
        if (auto& observer = selectionObserver())
            observer (parent, folder, shown);
        if (shown)
            return true;
        // A shell that does not take the selection still opens the folder itself.
    }
#endif
    return open (folder.getFullPathName());
}

bool openAddress (const juce::String& address)
{
    const auto trimmed = address.trim();
    // Only web addresses: anything else would be opened as a local file or program.
    if (! (trimmed.startsWithIgnoreCase ("https://") || trimmed.startsWithIgnoreCase ("http://")))
        return false;
    return open (trimmed);
}
} // namespace DesktopLauncher
