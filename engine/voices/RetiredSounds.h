#pragma once

#include <vector>

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_events/juce_events.h>

namespace vornik
{
// Holds the sounds taken out of a synthesiser until no voice plays them any more.
// A releasing voice keeps its sound alive; were the voice the last owner, the audio
// thread would free the sound's audio (megabytes for a long sample) when the voice
// lets go. Here the last reference is dropped on the thread that swaps sounds, or on
// the message thread, which looks again now and then while sounds wait.
class RetiredSounds : private juce::Timer
{
public:
    RetiredSounds() = default;
    ~RetiredSounds() override;

    // Takes every sound out of the synthesiser (not on the audio thread).
    void retireAllSoundsOf (juce::Synthesiser& synth);
    // Drops the sounds that no voice holds any more (not on the audio thread).
    void releaseUnused();
    int getNumWaiting() const;

private:
    void timerCallback() override { releaseUnused(); }

    juce::CriticalSection lock;
    std::vector<juce::SynthesiserSound::Ptr> waiting;

    JUCE_DECLARE_NON_COPYABLE (RetiredSounds)
};
} // namespace vornik
