#pragma once

#include <functional>

#include <juce_events/juce_events.h>

// The framework's run time inside a CLAP host: its initialisation and the thread its
// message loop runs on. Every plug-in instance holds one through a
// juce::SharedResourcePointer, so the first instance starts it and the last one
// shuts it down before the host can unload the module.
//
// Which thread is the framework's message thread:
//  - Linux: a dedicated thread of ours, started and stopped like the one the
//    framework's own VST2 wrapper runs. A CLAP host owes us no event loop of its own
//    (posix-fd-support and timer-support are optional and many hosts call neither
//    when no editor is open), so async updates, timers and the editor's X11 events
//    are dispatched here, independent of the host's main thread. The CLAP main
//    thread hands every call that touches the framework's message-thread state
//    (processor creation and deletion, activation, state, the editor) to this thread
//    with callOnMessageThread() and waits for it. Such calls never wait for the host
//    in return, so they cannot deadlock against it: what the message thread needs
//    from the host (a resize, a rescan) is deferred to the host's main thread through
//    clap_host.request_callback().
//  - Elsewhere (Windows): windows belong to the thread that created them and the host
//    parents our editor into its own, so the CLAP main thread is made the framework's
//    message thread and the calls run in place.
class ClapMessageThread
{
public:
    ClapMessageThread();
    ~ClapMessageThread();

    // Runs the function on the message thread and returns once it has run. Called
    // from the CLAP main thread; runs in place when already on the message thread.
    // An exception thrown by the function is rethrown here.
    void callOnMessageThread (const std::function<void()>& function);

    bool isThisTheMessageThread() const;

private:
    juce::ScopedJuceInitialiser_GUI frameworkInitialiser;

#if JUCE_LINUX || JUCE_BSD
    class DispatchThread;
    std::unique_ptr<DispatchThread> dispatchThread;
#endif

    JUCE_DECLARE_NON_COPYABLE (ClapMessageThread)
};
