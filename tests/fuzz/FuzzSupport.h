#pragma once

#include <cstdlib>

#include <juce_events/juce_events.h>

// Once per fuzzing process: a temporary HOME (settings files and data folders go
// there) and the framework's message thread.
namespace FuzzSupport
{
inline void initialiseOnce()
{
    static const bool done = [] {
        const auto home = juce::File::createTempFile ("vemo-fuzz-home");
        home.createDirectory();
        setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
        unsetenv ("XDG_DOCUMENTS_DIR");
        juce::MessageManager::getInstance();
        return true;
    }();
    (void) done;
}
} // namespace FuzzSupport
