/*
 * Describes the processor's buses and MIDI abilities to the host as CLAP ports, and offers a short
 * table of main output layouts to choose from. Port queries read the processor's current buses, so
 * their answers can change once selectConfig() has applied a layout. Configuration ids are
 * positions in the table, and configInfo() and selectConfig() both bound them with configCount(),
 * which asks the processor what it supports.
 */
#include "ClapPorts.h"

#include "ClapPlugin.h"

namespace
{
// CLAP allows a null port type, but widely used checkers crash on one: every port-type
// field carries a text, empty where no named layout applies.
const char* portTypeFor (std::uint32_t channelCount) noexcept
{
    return channelCount == 1 ? CLAP_PORT_MONO : channelCount == 2 ? CLAP_PORT_STEREO
                                                                  : "";
}

std::uint32_t audioPortCount (const clap_plugin_t* plugin, bool isInput)
{
    return (std::uint32_t) ClapPlugin::from (plugin).getProcessor().getBusCount (isInput);
}

bool audioPortInfo (const clap_plugin_t* plugin, std::uint32_t index, bool isInput, clap_audio_port_info_t* info)
{
    auto* bus = ClapPlugin::from (plugin).getProcessor().getBus (isInput, (int) index);
    // getBus() gives null for an index past the last bus, so this is the range check too.
    if (bus == nullptr || info == nullptr)
        return false;

    try
    {
        *info = {};
        info->id = index;
        bus->getName().copyToUTF8 (info->name, CLAP_NAME_SIZE);
        info->flags = index == 0 ? CLAP_AUDIO_PORT_IS_MAIN : 0;
        info->channel_count = (std::uint32_t) bus->getNumberOfChannels();
        info->port_type = portTypeFor (info->channel_count);
        // Declares no in-place pair: the host gets no offer to share one buffer between an input
        // and an output.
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
    // The count is 0 or 1, so index 0 is the only one that can pass.
    if (info == nullptr || index >= notePortCount (plugin, isInput))
        return false;

    *info = {};
    info->id = 0;
    if (isInput)
    {
        // Input takes both CLAP note events and MIDI, while output is MIDI only.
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

// The output layouts offered, by configuration id.
struct OutputLayout
{
    const char* name;
    juce::AudioChannelSet (*channels)();
};

// The position in this table is the configuration id, so reordering entries changes what an id
// means.
const OutputLayout outputLayouts[] = {
    { "Stereo", &juce::AudioChannelSet::stereo },
    { "Mono", &juce::AudioChannelSet::mono },
};

juce::AudioProcessor::BusesLayout layoutWithOutput (const juce::AudioProcessor& processor, const OutputLayout& output)
{
    // Works on a copy of the current layout and replaces just the first output bus, so inputs and
    // other outputs stay as they are.
    auto layout = processor.getBusesLayout();
    if (! layout.outputBuses.isEmpty())
        layout.getChannelSet (false, 0) = output.channels();
    return layout;
}

std::uint32_t configCount (const clap_plugin_t* plugin)
{
    const auto& processor = ClapPlugin::from (plugin).getProcessor();
    std::uint32_t count = 0;
    for (const auto& output : outputLayouts)
    {
        // Counting stops at the first unsupported layout, which keeps ids 0 to count - 1 valid as
        // table positions without gaps.
        if (processor.getBusCount (false) == 0 || ! processor.checkBusesLayoutSupported (layoutWithOutput (processor, output)))
            break;
        ++count;
    }
    return count;
}

bool configInfo (const clap_plugin_t* plugin, std::uint32_t index, clap_audio_ports_config_t* config)
{
    if (config == nullptr || index >= configCount (plugin))
        return false;

    const auto& output = outputLayouts[index];
    *config = {};
    config->id = index;
    juce::String (output.name).copyToUTF8 (config->name, CLAP_NAME_SIZE);
    config->input_port_count = 0;
    config->main_input_port_type = portTypeFor (0);
    config->output_port_count = 1;
    config->has_main_output = true;
    config->main_output_channel_count = (std::uint32_t) output.channels().size();
    // Stereo gives 2 channels and CLAP_PORT_STEREO, Mono gives 1 and CLAP_PORT_MONO.
    config->main_output_port_type = portTypeFor (config->main_output_channel_count);
    return true;
}

bool selectConfig (const clap_plugin_t* plugin, clap_id configId)
{
    auto& clapPlugin = ClapPlugin::from (plugin);
    // Refused while active because activate() sized the renderer for the current output channel
    // count.
    if (clapPlugin.isActive() || configId >= configCount (plugin))
        return false;

    try
    {
        auto& processor = clapPlugin.getProcessor();
        return processor.setBusesLayout (layoutWithOutput (processor, outputLayouts[configId]));
    }
    catch (...)
    {
        return false;
    }
}
} // namespace

const clap_plugin_audio_ports_t ClapPorts::audioPorts = { audioPortCount, audioPortInfo };
const clap_plugin_note_ports_t ClapPorts::notePorts = { notePortCount, notePortInfo };
const clap_plugin_audio_ports_config_t ClapPorts::audioPortsConfig = { configCount, configInfo, selectConfig };
