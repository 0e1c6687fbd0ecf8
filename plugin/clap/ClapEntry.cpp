// The module's only exported symbol, clap_entry, and the factory behind it.
#include <cstring>

#include <clap/entry.h>
#include <clap/plugin-factory.h>

#include "ClapPlugin.h"

namespace
{
const char* features[] = {
    CLAP_PLUGIN_FEATURE_INSTRUMENT,
    CLAP_PLUGIN_FEATURE_SYNTHESIZER,
    CLAP_PLUGIN_FEATURE_DRUM,
    CLAP_PLUGIN_FEATURE_STEREO,
    CLAP_PLUGIN_FEATURE_MONO,
    nullptr,
};

// Name, vendor and version come from the project, as they do for the other formats.
const clap_plugin_descriptor_t descriptor = {
    CLAP_VERSION_INIT,
    "com.quendrafix.vemo",
    JucePlugin_Name,
    JucePlugin_Manufacturer,
    "",
    "",
    "",
    JucePlugin_VersionString,
    "Hi-hat synthesiser",
    features,
};

std::uint32_t getPluginCount (const clap_plugin_factory_t*) { return 1; }

const clap_plugin_descriptor_t* getPluginDescriptor (const clap_plugin_factory_t*, std::uint32_t index)
{
    return index == 0 ? &descriptor : nullptr;
}

const clap_plugin_t* createPlugin (const clap_plugin_factory_t*, const clap_host_t* host, const char* pluginId)
{
    if (host == nullptr || pluginId == nullptr || ! clap_version_is_compatible (host->clap_version)
        || std::strcmp (pluginId, descriptor.id) != 0)
        return nullptr;

    try
    {
        return (new ClapPlugin (host, &descriptor))->getClapPlugin();
    }
    catch (...)
    {
        return nullptr;
    }
}

const clap_plugin_factory_t factory = { getPluginCount, getPluginDescriptor, createPlugin };

// init() and deinit() may come in pairs more than once (a host scanning, then
// loading), or a deinit without its init; the module holds nothing of its own between
// them, so neither has anything to do.
bool entryInit (const char* pluginPath)
{
    juce::ignoreUnused (pluginPath);
    return true;
}

void entryDeinit() {}

const void* entryGetFactory (const char* factoryId)
{
    if (factoryId == nullptr || std::strcmp (factoryId, CLAP_PLUGIN_FACTORY_ID) != 0)
        return nullptr;
    return &factory;
}
} // namespace

extern "C" CLAP_EXPORT const clap_plugin_entry_t clap_entry = {
    CLAP_VERSION_INIT,
    entryInit,
    entryDeinit,
    entryGetFactory,
};
