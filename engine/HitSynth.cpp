#include "HitSynth.h"

namespace vornik
{
HitSynth::HitSynth() = default;
HitSynth::~HitSynth() = default;

void HitSynth::noteOn (int midiChannel, int midiNoteNumber, float velocity)
{
    const juce::ScopedLock sl (lock);
    if (getNumSounds() == 0)
        return;

    auto* sound = getSound (0).get();
    if (sound == nullptr || ! sound->appliesToNote (midiNoteNumber) || ! sound->appliesToChannel (midiChannel))
        return;

    // A hit on a note that still rings takes another voice; the first is not stopped.
    startVoice (findFreeVoice (sound, midiChannel, midiNoteNumber, true), sound, midiChannel, midiNoteNumber, velocity);
}

void HitSynth::handleMidiEvent (const juce::MidiMessage& message)
{
    const int channel = message.getChannel();

    if (message.isNoteOn())
    {
        if (isMono())
            cutAllVoices();
        noteOn (channel, message.getNoteNumber(), (float) message.getVelocity() * 0.007874016f);
    }
    else if (message.isNoteOff())
    {
        noteOff (channel, message.getNoteNumber(), message.getFloatVelocity(), true);
    }
    else if (message.isAllNotesOff() || message.isAllSoundOff())
    {
        allNotesOff (channel, true);
    }
    // Pitch wheel, pedals, aftertouch and every other message leave a hit alone.
}
} // namespace vornik
