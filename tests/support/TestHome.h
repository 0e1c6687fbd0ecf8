#pragma once

#include <cstdlib>
#include <string>

#include <unistd.h>

#include <juce_core/juce_core.h>

// A temporary HOME for the whole test run.
namespace TestHome
{
inline std::string& path()
{
    static std::string folder;
    return folder;
}

// The maker-wide settings file of the current HOME, holding only the notifications
// switch, off: a processor built by a test then never asks the service for news.
// Tests that empty the data folder call it again.
inline void switchNotificationsOff()
{
    const auto file = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory)
                          .getChildFile ("Quendrafix/Settings/Quendrafix.qxs");
    file.getParentDirectory().createDirectory();
    file.replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<QUENDRAFIX_GLOBAL_SETTINGS QX-pn1=\"0\"/>\r\n");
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
