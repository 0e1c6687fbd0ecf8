#include "ClapPorts.h"

#include "ClapPlugin.h"

namespace
{
std::uint32_t audioPortCount (const clap_plugin_t* plugin, bool isInput)
{
    return (std::uint32_t) ClapPlugin::from (plugin).getProcessor().getBusCount (isInput);
}

bool audioPortInfo (const clap_plugin_t* plugin, std::uint32_t index, bool isInput, clap_audio_port_info_t* info)
{
    auto* bus = ClapPlugin::from (plugin).getProcessor().getBus (isInput, (int) index);
    if (bus == nullptr || info == nullptr)
        return false;

    try
    {
        *info = {};
        info->id = index;
        bus->getName().copyToUTF8 (info->name, CLAP_NAME_SIZE);
        info->flags = index == 0 ? CLAP_AUDIO_PORT_IS_MAIN : 0;
        info->channel_count = (std::uint32_t) bus->getNumberOfChannels();
        info->port_type = info->channel_count == 1 ? CLAP_PORT_MONO : info->channel_count == 2 ? CLAP_PORT_STEREO : nullptr;
        info->in_place_pair = CLAP_INVALID_ID;
        return true;
    }
    catch (...)
    {
        return false;
    }
}

std::uint32_t notePortCount (const clap_plugin_t* plugin, bool isInput)
{
    const auto& processor = ClapPlugin::from (plugin).getProcessor();
    return (isInput ? processor.acceptsMidi() : processor.producesMidi()) ? 1u : 0u;
}

bool notePortInfo (const clap_plugin_t* plugin, std::uint32_t index, bool isInput, clap_note_port_info_t* info)
{
    if (info == nullptr || index >= notePortCount (plugin, isInput))
        return false;

    *info = {};
    info->id = 0;
    if (isInput)
    {
        info->supported_dialects = CLAP_NOTE_DIALECT_CLAP | CLAP_NOTE_DIALECT_MIDI;
        info->preferred_dialect = CLAP_NOTE_DIALECT_MIDI;
        juce::String ("MIDI In").copyToUTF8 (info->name, CLAP_NAME_SIZE);
    }
    else
    {
        info->supported_dialects = CLAP_NOTE_DIALECT_MIDI;
        info->preferred_dialect = CLAP_NOTE_DIALECT_MIDI;
        juce::String ("MIDI Out").copyToUTF8 (info->name, CLAP_NAME_SIZE);
    }
    return true;
}
} // namespace

const clap_plugin_audio_ports_t ClapPorts::audioPorts = { audioPortCount, audioPortInfo };
const clap_plugin_note_ports_t ClapPorts::notePorts = { notePortCount, notePortInfo };
