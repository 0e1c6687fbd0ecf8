#include "engine/voices/HitSynth.h"

namespace vornik
{
HitSynth::HitSynth()
{
    // Every event takes effect on its own sample. The framework would otherwise handle an
    // event that comes soon after another one early, at the other's sample, and where
    // that happens would depend on how the host splits its audio into blocks.
    setMinimumRenderingSubdivisionSize (1, true);
}

HitSynth::~HitSynth() = default;

void HitSynth::setCurrentPlaybackSampleRate (double newRate)
{
    juce::Synthesiser::setCurrentPlaybackSampleRate (newRate);
    const juce::ScopedLock sl (lock);
    renderedSamples = 0;
}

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

juce::SynthesiserVoice* HitSynth::findVoiceToSteal (juce::SynthesiserSound* soundToPlay, int,
                                                    int midiNoteNumber) const
{
    // The lowest and highest held notes are protected (released ones are not), unless
    // they are one voice; of the rest, the oldest voice is taken, preferring one on the
    // same note, then a released one, then one whose key is up.
    juce::SynthesiserVoice* low = nullptr;
    juce::SynthesiserVoice* top = nullptr;
    for (auto* voice : voices)
    {
        if (! voice->canPlaySound (soundToPlay) || voice->isPlayingButReleased())
            continue;
        const int note = voice->getCurrentlyPlayingNote();
        if (low == nullptr || note < low->getCurrentlyPlayingNote())
            low = voice;
        if (top == nullptr || note > top->getCurrentlyPlayingNote())
            top = voice;
    }
    if (top == low)
        top = nullptr;

    auto oldest = [&] (auto&& qualifies) -> juce::SynthesiserVoice* {
        juce::SynthesiserVoice* found = nullptr;
        for (auto* voice : voices)
            if (voice->canPlaySound (soundToPlay) && qualifies (*voice)
                && (found == nullptr || voice->wasStartedBefore (*found)))
                found = voice;
        return found;
    };
    auto unprotected = [&] (const juce::SynthesiserVoice& v) { return &v != low && &v != top; };

    if (auto* v = oldest ([&] (const juce::SynthesiserVoice& w) { return w.getCurrentlyPlayingNote() == midiNoteNumber; }))
        return v;
    if (auto* v = oldest ([&] (const juce::SynthesiserVoice& w) { return unprotected (w) && w.isPlayingButReleased(); }))
        return v;
    if (auto* v = oldest ([&] (const juce::SynthesiserVoice& w) { return unprotected (w) && ! w.isKeyDown(); }))
        return v;
    if (auto* v = oldest (unprotected))
        return v;
    return top != nullptr ? top : low;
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
