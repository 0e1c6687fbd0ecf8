#pragma once

#include <cstdint>

#include <clap/events.h>

#include <juce_audio_basics/juce_audio_basics.h>

// Translation between CLAP's note and MIDI events and the framework's MidiBuffer.
// Audio thread; neither function allocates as long as the buffer has room.
namespace ClapMidiEvents
{
// Adds a note-on/off/choke, MIDI or SysEx event at the given sample position.
// Returns false for events that are not notes or MIDI (parameters, transport, ...).
bool appendToMidiBuffer (const clap_event_header_t& event, juce::MidiBuffer& midi, int samplePosition) noexcept;

// Pushes the buffer's messages as CLAP MIDI and SysEx events on output note port 0,
// at offset + their position, kept inside a block of numFrames samples.
void pushToHost (const juce::MidiBuffer& midi, std::uint32_t offset, std::uint32_t numFrames, const clap_output_events_t* out) noexcept;

// CLAP velocities run 0..1; a note-on never rounds down to a MIDI note-off.
std::uint8_t noteOnVelocity (double velocity) noexcept;
std::uint8_t noteOffVelocity (double velocity) noexcept;
} // namespace ClapMidiEvents
