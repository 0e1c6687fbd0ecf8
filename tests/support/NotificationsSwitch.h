#pragma once

#include <juce_core/juce_core.h>

// The notifications switch of the maker-wide settings file, as the tests set it.
namespace NotificationsSwitch
{
// The maker-wide settings file where the plug-in looks for it now: under the user's
// Documents folder on Linux (HOME is the test's own), under the shared Documents
// folder on Windows (inside the test driver's Wine prefix).
inline juce::File makerSettingsFile()
{
#if JUCE_WINDOWS
    const auto documents = juce::File::getSpecialLocation (juce::File::commonDocumentsDirectory);
#else
    const auto documents = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
#endif
    return documents.getChildFile ("Quendrafix/Settings/Quendrafix.qxs");
}

// A maker-wide file holding only the switch, off: a processor built by a test then
// never asks the service for news. Tests that empty the data folder call it again.
inline void switchOff()
{
    const auto file = makerSettingsFile();
    file.getParentDirectory().createDirectory();
    file.replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<QUENDRAFIX_GLOBAL_SETTINGS QX-pn1=\"0\"/>\r\n");
}
} // namespace NotificationsSwitch
