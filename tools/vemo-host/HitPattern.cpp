/*
 * Builds MIDI sequences of note-on and note-off pairs on channel 1, sorted and stamped in seconds.
 */
#include "HitPattern.h"

namespace HitPattern
{
juce::MidiMessageSequence hiHatGroove (double seconds, double bpm, int closedNote, int openNote)
{
    juce::MidiMessageSequence sequence;
    // A beat lasts 60 / bpm seconds and an eighth half of that: 0.25 s at 120 bpm.
    const double eighth = 30.0 / bpm;
    int step = 0;
    for (double time = 0.0; time < seconds; time += eighth, ++step)
    {
        // Eight steps make a bar, so steps 7, 15 and 23 are open.
        const bool open = step % 8 == 7;
        const bool onBeat = step % 2 == 0;
        const int note = open ? openNote : closedNote;
        const float velocity = open ? 0.85f : (onBeat ? 1.0f : 0.6f);
        sequence.addEvent (juce::MidiMessage::noteOn (1, note, velocity).withTimeStamp (time));
        // Ending halfway releases each note before the next one starts.
        sequence.addEvent (juce::MidiMessage::noteOff (1, note).withTimeStamp (time + eighth * 0.5));
    }
    sequence.sort();
    return sequence;
}

juce::MidiMessageSequence singleNote (int note, float velocity, double startSeconds, double lengthSeconds)
{
    juce::MidiMessageSequence sequence;
    sequence.addEvent (juce::MidiMessage::noteOn (1, note, velocity).withTimeStamp (startSeconds));
    sequence.addEvent (juce::MidiMessage::noteOff (1, note).withTimeStamp (startSeconds + lengthSeconds));
    sequence.sort();
    return sequence;
}
} // namespace HitPattern
