#pragma once

#include <clap/ext/audio-ports.h>
#include <clap/ext/note-ports.h>

#include "ClapExtraExtensions.h"

// The audio and note ports, read from the processor's buses: no audio input, one main
// output in the layout the processor has (stereo unless the host chose mono), one note
// input that takes CLAP notes and MIDI, and one MIDI note output for the processor's
// MIDI out. The host chooses between the stereo and mono output through the port
// configurations, while the plug-in is inactive.
namespace ClapPorts
{
extern const clap_plugin_audio_ports_t audioPorts;
extern const clap_plugin_note_ports_t notePorts;
extern const clap_plugin_audio_ports_config_t audioPortsConfig;
} // namespace ClapPorts
