#pragma once

#include <atomic>

#include <juce_core/juce_core.h>

class VemoProcessor;

// Reloads the sample slots in the background, so that choosing a file from the
// sample list does not hold up the editor while the file is read.
class VemoThread : public juce::Thread
{
public:
    explicit VemoThread (VemoProcessor& owner);
    ~VemoThread() override;

    // Starts a reload of the slots in slotMask (bit 0 slot 0, bit 1 slot 1). A request
    // made while a reload runs is served by that run before it ends.
    void requestReload (int slotMask);

    // True when no reload runs or waits (tests wait for this).
    bool isIdle() const noexcept;

    void run() override;

private:
    VemoProcessor& processor;
    std::atomic<int> requestedSlots { 0 };
    std::atomic<bool> busy { false };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VemoThread)
};
