/*
 * Applies the play settings that are not parameters: note split and root notes, loops, envelope
 * curves, tuning, velocity, one-shot and mono. Each setter first stores the value in the
 * processor, bounded where needed, and then passes it on to the synths, sounds or voices. The
 * table at the end gives eight of these settings a common integer form, reading the stored values
 * and writing through the setters, so a value from outside is bounded and passed on like any
 * other.
 */
#include "engine/processor/VemoProcessor.h"

namespace
{
// Notes come from settings files and states that anyone can edit; a note outside
// MIDI's range must not build an absurd key set.
int clampNote (int note) noexcept { return juce::jlimit (0, 127, note); }
} // namespace

// Rebuilds the key set of both sections from the clamped split, as moving it changes both sides:
// 200 becomes 127 and -5 becomes 0. In each section the noise and the sample synth get the same
// keys; a missing synth, a synth without a sound or a sound of another type is passed over.
void VemoProcessor::setNoteSplit (int note)
{
    noteSplit = clampNote (note);
    for (int section = 0; section < 2; ++section)
    {
        const auto keys = sectionKeys (section, noteSplit);
        for (vornik::HitSynth* synth : { (vornik::HitSynth*) noiseSynths[(size_t) section].get(),
                                         (vornik::HitSynth*) sampleSynths[(size_t) section].get() })
            if (synth != nullptr)
                if (auto sound = synth->getFirstSound())
                    if (auto* sectionSound = dynamic_cast<vornik::SectionSound*> (sound.get()))
                        sectionSound->setNotes (keys);
    }
}

void VemoProcessor::setNoteShort (int note)
{
    noteShort = clampNote (note);
    // The clamped note is loaded once, so all voices in this pass get the same root. Only section
    // 0 is touched; setNoteLong serves section 1.
    forEachSampleVoice (0, [n = noteShort.load()] (vornik::SampleVoice& voice) { voice.setRootNote (n); });
}

void VemoProcessor::setNoteLong (int note)
{
    noteLong = clampNote (note);
    forEachSampleVoice (1, [n = noteLong.load()] (vornik::SampleVoice& voice) { voice.setRootNote (n); });
}

void VemoProcessor::setSampleLoop (bool on, int slot)
{
    // Any other slot is ignored before anything is stored. The slot also serves as the section
    // index below.
    if (slot != 0 && slot != 1)
        return;
    (slot == 0 ? loopSlot1 : loopSlot2) = on;
    forEachSampleVoice (slot, [on] (vornik::SampleVoice& voice) { voice.setLoop (on); });
}

void VemoProcessor::setEnvelopeLinear (bool linear, int section)
{
    if (section != 0 && section != 1)
        return;
    (section == 0 ? env1Linear : env2Linear) = linear;

    forEachNoiseVoice (section, [linear] (vornik::NoiseVoice& voice) { voice.setEnvelopeCurve (linear); });
    forEachSampleVoice (section, [linear] (vornik::SampleVoice& voice) { voice.setEnvelopeCurve (linear); });

    // The new curve needs the attack and decay lengths recomputed with its ratios.
    const int envelopeParameters[] = { ParameterIndex::attackShort, ParameterIndex::attackLong,
                                       ParameterIndex::decayShort, ParameterIndex::decayLong };
    // All four parameters are checked before the first is reapplied, so either all are recomputed
    // or none; the curve set above stays in both cases.
    for (int index : envelopeParameters)
        if (getParameterByIndex (index) == nullptr)
            return;
    // This must follow the curve change. Both sections are reapplied although one changed, and the
    // decay cases also prepare the activity meters again.
    for (int index : envelopeParameters)
        reapplyParameter (index);
}

void VemoProcessor::setTuned (bool on)
{
    tuned = on;
    // Only sample voices take this setting; noise voices are left out.
    for (int section = 0; section < 2; ++section)
        forEachSampleVoice (section, [on] (vornik::SampleVoice& voice) { voice.setTuned (on); });
}

void VemoProcessor::setVelocity (bool on)
{
    velocitySensitive = on;
    for (int section = 0; section < 2; ++section)
        forEachVoice (section, [on] (auto& voice) { voice.setVelocity (on); });
}

// The range test relies on linear being the lowest code and squareRoot the highest, so a curve
// added outside them would be turned into linear.
void VemoProcessor::setVelocityCurve (int curve)
{
    // Only the three curves exist; anything else from a file reads as linear.
    if (curve < vornik::VelocityCurve::linear || curve > vornik::VelocityCurve::squareRoot)
        curve = vornik::VelocityCurve::linear;
    velocityCurve = curve;
    for (int section = 0; section < 2; ++section)
        forEachVoice (section, [curve] (auto& voice) { voice.setVelocityCurve (curve); });
}

void VemoProcessor::setOneShot (bool on)
{
    oneShot = on;
    for (int section = 0; section < 2; ++section)
        forEachVoice (section, [on] (auto& voice) { voice.setOneShot (on); });
}

// Mono is set on the synths, not on their voices, and each synth is checked separately so one can
// exist without the other.
void VemoProcessor::setMono (bool on)
{
    mono = on;
    for (int section = 0; section < 2; ++section)
    {
        if (auto* synth = noiseSynths[(size_t) section].get())
            synth->setMono (on);
        if (auto* synth = sampleSynths[(size_t) section].get())
            synth->setMono (on);
    }
}

// A row holds the setting's name, whether it is an on/off switch, its default, a reader and a
// writer. Switches read as 0 or 1 and any nonzero value turns them on; the others pass their
// number to a setter that bounds it, so 200 for "NoteSplit" is stored as 127. The table belongs to
// the class, so the functions take the processor as an argument. Keep the array size equal to the
// number of rows: a larger size would leave rows with null functions.
const std::array<VemoProcessor::SharedPlaySetting, 8> VemoProcessor::sharedPlaySettings { {
    { "Tuned", true, PlaySettingDefaults::tuned, //
      [] (const VemoProcessor& p) { return (int) p.tuned.load(); }, [] (VemoProcessor& p, int v) { p.setTuned (v != 0); } },
    { "Velocity", true, PlaySettingDefaults::velocity, //
      [] (const VemoProcessor& p) { return (int) p.velocitySensitive.load(); }, [] (VemoProcessor& p, int v) { p.setVelocity (v != 0); } },
    { "Dynamic", false, PlaySettingDefaults::velocityCurve, //
      [] (const VemoProcessor& p) { return p.velocityCurve.load(); }, [] (VemoProcessor& p, int v) { p.setVelocityCurve (v); } },
    { "OneShot", true, PlaySettingDefaults::oneShot, //
      [] (const VemoProcessor& p) { return (int) p.oneShot.load(); }, [] (VemoProcessor& p, int v) { p.setOneShot (v != 0); } },
    { "Mono", true, PlaySettingDefaults::mono, //
      [] (const VemoProcessor& p) { return (int) p.mono.load(); }, [] (VemoProcessor& p, int v) { p.setMono (v != 0); } },
    { "NoteShort", false, PlaySettingDefaults::noteShort, //
      [] (const VemoProcessor& p) { return p.noteShort.load(); }, [] (VemoProcessor& p, int v) { p.setNoteShort (v); } },
    { "NoteLong", false, PlaySettingDefaults::noteLong, //
      [] (const VemoProcessor& p) { return p.noteLong.load(); }, [] (VemoProcessor& p, int v) { p.setNoteLong (v); } },
    { "NoteSplit", false, PlaySettingDefaults::noteSplit, //
      [] (const VemoProcessor& p) { return p.noteSplit.load(); }, [] (VemoProcessor& p, int v) { p.setNoteSplit (v); } },
} };
