#pragma once

#include <cstdlib>
#include <string>

#include <unistd.h>

#include <juce_core/juce_core.h>

#include "NotificationsSwitch.h"

// A temporary HOME for the whole test run.
namespace TestHome
{
inline std::string& path()
{
    static std::string folder;
    return folder;
}

// The notifications stay off for every processor a test builds; tests that empty the
// data folder call it again.
inline void switchNotificationsOff()
{
    NotificationsSwitch::switchOff();
}

inline void install()
{
    char pattern[] = "/tmp/vemo-test-home-XXXXXX";
    const char* made = mkdtemp (pattern);
    path() = made != nullptr ? made : "/tmp/vemo-test-home";
    setenv ("HOME", path().c_str(), 1);
    setenv ("XDG_CONFIG_HOME", (path() + "/.config").c_str(), 1);
    setenv ("XDG_DATA_HOME", (path() + "/.local/share").c_str(), 1);
    unsetenv ("XDG_DOCUMENTS_DIR");
    switchNotificationsOff();
}

inline void remove()
{
    if (path().rfind ("/tmp/vemo-test-home-", 0) == 0)
        juce::File (path()).deleteRecursively();
}
} // namespace TestHome
