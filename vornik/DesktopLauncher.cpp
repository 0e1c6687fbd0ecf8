#include "vornik/DesktopLauncher.h"

#if JUCE_WINDOWS
# include <windows.h>
# include <shellapi.h>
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

ProgramStarter& starter()
{
    static ProgramStarter current { startDetached };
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

bool revealFolder (const juce::File& folder)
{
    if (folder == juce::File() || ! folder.isDirectory())
        return false;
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
