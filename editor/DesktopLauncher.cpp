#include "DesktopLauncher.h"

#if JUCE_WINDOWS
 #include <windows.h>
 #include <shellapi.h>
#endif

namespace DesktopLauncher
{
namespace
{
bool startDetached (const juce::StringArray& commandAndArguments)
{
    // The child is left running when the process object goes: the file manager or
    // browser outlives the call.
    juce::ChildProcess process;
    return process.start (commandAndArguments, 0);
}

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
