#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace HitPattern
{
// A hi-hat groove: eighth notes on the short section (closed hats, accents on the
// beat), an open hat on the long section before every bar's end. Times in seconds.
juce::MidiMessageSequence hiHatGroove (double seconds, double bpm = 120.0, int closedNote = 48, int openNote = 72);

// One note of the given length.
juce::MidiMessageSequence singleNote (int note, float velocity, double startSeconds, double lengthSeconds);
} // namespace HitPattern
