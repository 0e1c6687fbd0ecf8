#pragma once

#include <cstdlib>

#include <juce_events/juce_events.h>

#include "NotificationsSwitch.h"
#include "OfflineTestHome.h"
#include "engine/processor/VemoProcessor.h"

// Once per fuzzing process: a temporary HOME (settings files and data folders go
// there, the notifications switched off) and the framework's message thread.
namespace FuzzSupport
{
inline void initialiseOnce()
{
    static const bool done = [] {
        const auto home = juce::File::createTempFile ("vemo-fuzz-home");
        home.createDirectory();
        setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
        unsetenv ("XDG_DOCUMENTS_DIR");
        NotificationsSwitch::switchOff();
        OfflineTestHome::keepRequestsOnTheMachine();
        juce::MessageManager::getInstance();
        return true;
    }();
    (void) done;
}
// One processor for the whole run, as a host would keep an instance.
inline VemoProcessor& sharedProcessor()
{
    initialiseOnce();
    static VemoProcessor* processor = [] {
        auto* p = new VemoProcessor();
        p->prepareToPlay (44100.0, 256);
        p->showMissingSampleBox = [] (int, const juce::String&, const juce::String&) {};
        return p;
    }();
    return *processor;
}
} // namespace FuzzSupport
