#pragma once

#include <juce_core/juce_core.h>

// A text that several threads read and replace (a path the host's restore writes while
// the editor reads it, and the other way round). A juce::String read while another
// thread assigns it may see a freed buffer; here every read takes its own copy and
// every write replaces the whole value, under a lock held only for that copy (a
// reference count, never an allocation), so no thread waits behind file or text work.
class SharedText
{
public:
    SharedText() = default;
    explicit SharedText (const juce::String& initial) : text (initial) {}

    juce::String get() const
    {
        const juce::SpinLock::ScopedLockType sl (guard);
        return text;
    }

    void set (juce::String newText)
    {
        {
            const juce::SpinLock::ScopedLockType sl (guard);
            text.swapWith (newText);
        }
        // The replaced text is released here, outside the lock.
    }

    // Reads and writes as a plain String does.
    operator juce::String() const { return get(); }
    SharedText& operator= (const juce::String& newText)
    {
        set (newText);
        return *this;
    }

private:
    mutable juce::SpinLock guard;
    juce::String text;

    JUCE_DECLARE_NON_COPYABLE (SharedText)
};
