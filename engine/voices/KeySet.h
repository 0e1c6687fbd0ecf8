#pragma once

#include <atomic>
#include <cstdint>

#include <juce_core/juce_core.h>

// The notes a sound answers, one bit per MIDI note. The note split can move while
// the audio thread asks appliesToNote(), so the bits live in two atomic words
// instead of a heap-backed BigInteger.
class KeySet
{
public:
    KeySet() noexcept = default;
    explicit KeySet (const juce::BigInteger& notes) noexcept { set (notes); }

    // Notes from lowest to highest inclusive, limited to 0..127; empty when highest < lowest.
    static juce::BigInteger range (int lowest, int highest)
    {
        juce::BigInteger notes;
        lowest = juce::jmax (0, lowest);
        highest = juce::jmin (127, highest);
        if (highest >= lowest)
            notes.setRange (lowest, highest - lowest + 1, true);
        return notes;
    }

    void set (const juce::BigInteger& notes) noexcept
    {
        std::uint64_t low = 0, high = 0;
        for (int note = 0; note < 128; ++note)
            if (notes[note])
                (note < 64 ? low : high) |= std::uint64_t (1) << (note & 63);
        lowWord.store (low, std::memory_order_relaxed);
        highWord.store (high, std::memory_order_relaxed);
    }

    bool contains (int note) const noexcept
    {
        if (note < 0 || note > 127)
            return false;
        const auto word = (note < 64 ? lowWord : highWord).load (std::memory_order_relaxed);
        return ((word >> (note & 63)) & 1u) != 0;
    }

    juce::BigInteger toBigInteger() const
    {
        juce::BigInteger notes;
        for (int note = 0; note < 128; ++note)
            if (contains (note))
                notes.setBit (note);
        return notes;
    }

private:
    std::atomic<std::uint64_t> lowWord { 0 };
    std::atomic<std::uint64_t> highWord { 0 };
};
