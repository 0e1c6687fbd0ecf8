/*
 * Converts CLAP note, MIDI and SysEx events into MidiBuffer entries and turns buffered MIDI back
 * into CLAP output events. On the way in, appendToMidiBuffer() checks event space, type and size
 * before casting the header, then hands notes to addNoteEvent(), which expands CLAP's -1 wildcards
 * into MIDI messages. On the way out, pushToHost() sends SysEx and short messages with times
 * clamped into the block. The functions keep no state between calls.
 */
#include "ClapMidiEvents.h"

#include <cmath>

namespace
{
// Scales 0..1 to 0..127, rounds, then clamps to lowest..127. With lowest 1, 0.5 gives 63.5 and so
// 64, while 0.001 rounds to 0 and is raised to 1.
std::uint8_t midiVelocity (double velocity, int lowest) noexcept
{
    // lround() has no defined result for NaN or infinity, so both count as 0 and end up at lowest.
    if (! std::isfinite (velocity))
        velocity = 0.0;
    return (std::uint8_t) juce::jlimit (lowest, 127, (int) std::lround (velocity * 127.0));
}

bool isValidKey (int key) noexcept { return key >= 0 && key <= 127; }

// Calls add (midiChannel 1..16) for the event's channel, or for every channel when
// the event names none (-1).
template <typename Add>
void forEachChannel (int channel, Add&& add)
{
    // CLAP channels run 0..15 and the framework's 1..16, so channel 0 calls add (1). Channels from
    // 16 up call nothing.
    if (channel < 0)
    {
        for (int c = 1; c <= 16; ++c)
            add (c);
    }
    else if (channel < 16)
    {
        add (channel + 1);
    }
}

void addNoteEvent (const clap_event_note_t& note, std::uint16_t type, juce::MidiBuffer& midi, int position)
{
    switch (type)
    {
        // A note-on needs one definite key and channel; one with a wildcard in either is dropped.
        case CLAP_EVENT_NOTE_ON:
            if (isValidKey (note.key) && note.channel >= 0 && note.channel < 16)
                midi.addEvent (juce::MidiMessage::noteOn (note.channel + 1, note.key, ClapMidiEvents::noteOnVelocity (note.velocity)), position);
            break;

        // Key 60 on channel -1 gives sixteen note-offs, one per channel. Key -1 gives
        // all-notes-off instead, and a key above 127 adds nothing.
        case CLAP_EVENT_NOTE_OFF:
            forEachChannel (note.channel, [&] (int channel) {
                if (isValidKey (note.key))
                    midi.addEvent (juce::MidiMessage::noteOff (channel, note.key, ClapMidiEvents::noteOffVelocity (note.velocity)), position);
                else if (note.key < 0)
                    midi.addEvent (juce::MidiMessage::allNotesOff (channel), position);
            });
            break;

        case CLAP_EVENT_NOTE_CHOKE:
            // A choke cuts the sound rather than releasing the note.
            forEachChannel (note.channel, [&] (int channel) {
                // A negative key becomes all-sound-off here, where the note-off case above sends
                // all-notes-off.
                if (isValidKey (note.key))
                    midi.addEvent (juce::MidiMessage::noteOff (channel, note.key, (std::uint8_t) 0), position);
                else if (note.key < 0)
                    midi.addEvent (juce::MidiMessage::allSoundOff (channel), position);
            });
            break;

        default:
            break;
    }
}
} // namespace

std::uint8_t ClapMidiEvents::noteOnVelocity (double velocity) noexcept { return midiVelocity (velocity, 1); }
std::uint8_t ClapMidiEvents::noteOffVelocity (double velocity) noexcept { return midiVelocity (velocity, 0); }

bool ClapMidiEvents::appendToMidiBuffer (const clap_event_header_t& event, juce::MidiBuffer& midi, int position) noexcept
{
    // Type numbers have their meaning only within their event space, so this test must come before
    // the switch.
    if (event.space_id != CLAP_CORE_EVENT_SPACE_ID)
        return false;

    switch (event.type)
    {
        case CLAP_EVENT_NOTE_ON:
        case CLAP_EVENT_NOTE_OFF:
        case CLAP_EVENT_NOTE_CHOKE:
            // The size is checked before the cast so that no field is read past the event's end. A
            // truncated event adds nothing but still returns true, since its type belongs here.
            if (event.size >= sizeof (clap_event_note_t))
                addNoteEvent (reinterpret_cast<const clap_event_note_t&> (event), event.type, midi, position);
            return true;

        case CLAP_EVENT_MIDI:
        {
            if (event.size < sizeof (clap_event_midi_t))
                return true;
            const auto& message = reinterpret_cast<const clap_event_midi_t&> (event);
            const std::uint8_t status = message.data[0];
            // Running status and SysEx pieces have no place in a three-byte event.
            if (status < 0x80 || status == 0xf0 || status == 0xf7)
                return true;
            // The event carries three bytes whatever the message, so the real length comes from
            // the status byte: 3 for 0x90, 2 for 0xc0, 1 for 0xf8. The clamp keeps the read inside
            // message.data.
            const int length = juce::MidiMessage::getMessageLengthFromFirstByte (status);
            midi.addEvent (message.data, juce::jlimit (1, 3, length), position);
            return true;
        }

        case CLAP_EVENT_MIDI_SYSEX:
        {
            if (event.size < sizeof (clap_event_midi_sysex_t))
                return true;
            const auto& sysex = reinterpret_cast<const clap_event_midi_sysex_t&> (event);
            // Only data that starts with 0xf0 is added; anything else is consumed silently. The
            // MidiBuffer copies the bytes, so the host's buffer need not outlive the call.
            if (sysex.buffer != nullptr && sysex.size > 0 && sysex.buffer[0] == 0xf0)
                midi.addEvent (sysex.buffer, (int) sysex.size, position);
            return true;
        }

        default:
            return false;
    }
}

void ClapMidiEvents::pushToHost (const juce::MidiBuffer& midi, std::uint32_t offset, std::uint32_t numFrames, const clap_output_events_t* out) noexcept
{
    // With no frames the upper limit below would be -1, leaving no valid event time.
    if (out == nullptr || numFrames == 0)
        return;

    for (const auto metadata : midi)
    {
        if (metadata.numBytes <= 0)
            continue;

        // The sum is made in 64 bits so that it can neither wrap nor lose a negative position.
        // With offset 256 and 512 frames, position 10 gives 266, and position 300 gives 556,
        // clamped to 511.
        const auto time = (std::uint32_t) juce::jlimit<juce::int64> (0, (juce::int64) numFrames - 1,
                                                                     (juce::int64) offset + metadata.samplePosition);
        const auto* data = metadata.data;

        if (data[0] == 0xf0)
        {
            clap_event_midi_sysex_t sysex {};
            sysex.header = { sizeof (sysex), time, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_MIDI_SYSEX, 0 };
            sysex.port_index = 0;
            // The event points into the MidiBuffer's own memory, which therefore has to stay
            // unchanged until try_push() returns.
            sysex.buffer = data;
            sysex.size = (std::uint32_t) metadata.numBytes;
            out->try_push (out, &sysex.header);
        }
        else if (data[0] >= 0x80 && metadata.numBytes <= 3)
        {
            // Zero-initialised, so a two-byte message leaves data[2] at 0. Entries that start with
            // a data byte or exceed three bytes are passed over.
            clap_event_midi_t message {};
            message.header = { sizeof (message), time, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_MIDI, 0 };
            message.port_index = 0;
            for (int i = 0; i < metadata.numBytes; ++i)
                message.data[i] = data[i];
            out->try_push (out, &message.header);
        }
    }
}
