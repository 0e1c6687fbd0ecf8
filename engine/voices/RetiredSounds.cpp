#include "engine/voices/RetiredSounds.h"

#include <algorithm>

namespace vornik
{
namespace
{
// Long enough to cost nothing, short enough that a replaced sample's memory returns soon
// after its last voice has faded.
constexpr int sweepIntervalMs = 250;
} // namespace

RetiredSounds::~RetiredSounds() { stopTimer(); }

void RetiredSounds::retireAllSoundsOf (juce::Synthesiser& synth)
{
    {
        const juce::ScopedLock sl (lock);
        for (int i = 0; i < synth.getNumSounds(); ++i)
            if (auto sound = synth.getSound (i))
                waiting.push_back (sound);
    }
    // With the references kept here, the synthesiser's own go without a free.
    synth.clearSounds();
    releaseUnused();
}

void RetiredSounds::releaseUnused()
{
    std::vector<juce::SynthesiserSound::Ptr> unused;
    bool anyLeft = false;
    {
        const juce::ScopedLock sl (lock);
        // A sound out of the synthesiser is never handed to a voice again: once this is
        // the only reference, it stays the only one.
        auto inUse = std::partition (waiting.begin(), waiting.end(),
                                     [] (const juce::SynthesiserSound::Ptr& s) { return s->getReferenceCount() > 1; });
        std::move (inUse, waiting.end(), std::back_inserter (unused));
        waiting.erase (inUse, waiting.end());
        anyLeft = ! waiting.empty();
    }
    if (anyLeft)
        startTimer (sweepIntervalMs);
    else
        stopTimer();
    // The sounds are freed here, outside the lock.
}

int RetiredSounds::getNumWaiting() const
{
    const juce::ScopedLock sl (lock);
    return (int) waiting.size();
}
} // namespace vornik
