#include "engine/processor/VemoProcessor.h"

// The effect order is four entries that the audio thread reads once per block. A
// writer announces itself by making the version odd, writes the entries and makes it
// even again; a block that sees an odd or a changed version keeps the order it read
// last, so it never renders a half-written order. Writers (the editor, a host
// restoring a state) take turns among themselves; the audio thread never waits.

void VemoProcessor::publishModuleOrder (const std::array<int, 4>& order)
{
    const juce::SpinLock::ScopedLockType writing (moduleOrderWriters);
    const auto version = moduleOrderVersion.load (std::memory_order_relaxed);
    moduleOrderVersion.store (version + 1, std::memory_order_relaxed);
    std::atomic_thread_fence (std::memory_order_release);
    for (size_t slot = 0; slot < order.size(); ++slot)
        moduleOrder[slot].store (order[slot], std::memory_order_relaxed);
    moduleOrderVersion.store (version + 2, std::memory_order_release);
}

std::array<int, 4> VemoProcessor::readModuleOrderForBlock() noexcept
{
    const auto before = moduleOrderVersion.load (std::memory_order_acquire);
    if ((before & 1u) != 0)
        return blockModuleOrder;

    std::array<int, 4> order {};
    for (size_t slot = 0; slot < order.size(); ++slot)
        order[slot] = moduleOrder[slot].load (std::memory_order_relaxed);
    std::atomic_thread_fence (std::memory_order_acquire);
    if (moduleOrderVersion.load (std::memory_order_relaxed) != before)
        return blockModuleOrder;

    blockModuleOrder = order;
    return order;
}
