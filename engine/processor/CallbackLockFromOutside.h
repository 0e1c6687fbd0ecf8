#pragma once

#include <juce_core/juce_core.h>

// Takes a processor's callback lock from a thread other than the audio thread without
// ever queueing on it. The lock inherits priority, so it hands itself straight to a
// waiting thread when the audio thread lets go: a waiter the scheduler is slow to wake
// would then hold up the audio thread's next block for as long. Taken only while it is
// free, it is held for the few instructions the holder needs.
class CallbackLockFromOutside
{
public:
    explicit CallbackLockFromOutside (const juce::CriticalSection& callbackLock) noexcept : lock (callbackLock)
    {
        for (int attempt = 0; ! lock.tryEnter(); ++attempt)
        {
            // A block renders in well under a millisecond; past a few hundred tries the
            // audio thread is busy for longer, and this thread need not spin.
            if (attempt < 256)
                juce::Thread::yield();
            else
                juce::Thread::sleep (1);
        }
    }

    ~CallbackLockFromOutside() { lock.exit(); }

private:
    const juce::CriticalSection& lock;

    JUCE_DECLARE_NON_COPYABLE (CallbackLockFromOutside)
};
