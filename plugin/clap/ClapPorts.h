#pragma once

#include <clap/ext/audio-ports.h>
#include <clap/ext/note-ports.h>

// The audio and note ports, read from the processor's buses: no audio input, one main
// output in the layout the processor has (stereo), one note input that takes CLAP
// notes and MIDI, and one MIDI note output for the processor's MIDI out.
namespace ClapPorts
{
extern const clap_plugin_audio_ports_t audioPorts;
extern const clap_plugin_note_ports_t notePorts;
} // namespace ClapPorts
