#include "editor/WineRepaintPump.h"

#if JUCE_WINDOWS
# include <windows.h>
#endif

bool WineRepaintPump::runningUnderWine()
{
#if JUCE_WINDOWS
    // Wine's ntdll exports its version query; Windows' own has no such entry.
    static const bool underWine = [] {
        auto* ntdll = GetModuleHandleW (L"ntdll.dll");
        return ntdll != nullptr && GetProcAddress (ntdll, "wine_get_version") != nullptr;
    }();
    return underWine;
#else
    return false;
#endif
}

std::unique_ptr<WineRepaintPump> WineRepaintPump::createIfNeeded (juce::Component& editor)
{
    return runningUnderWine() ? std::make_unique<WineRepaintPump> (editor) : nullptr;
}

WineRepaintPump::WineRepaintPump (juce::Component& e) : editor (&e) { startTimer (intervalMs); }

WineRepaintPump::~WineRepaintPump() { stopTimer(); }

void WineRepaintPump::timerCallback()
{
    if (editor == nullptr)
        return;
    // Inside a host's window the editor's own peer is the plug-in's child window.
    if (auto* peer = editor->getPeer())
        peer->performAnyPendingRepaintsNow();
}
