#include "AaxPluginDescriber.h"

#include <atomic>
#include <iterator>
#include <memory>
#include <tuple>
#include <utility>

#include <juce_audio_processors/juce_audio_processors.h>

namespace
{
std::atomic<int> aliveProcessors { 0 };

// Counts a processor for as long as it exists, so the module can tell a host that
// asks whether it may be unloaded.
struct CountedProcessor
{
    CountedProcessor()
    {
        ++aliveProcessors;
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_AAX);
        processor.reset (createPluginFilter());
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    }

    ~CountedProcessor()
    {
        processor.reset();
        --aliveProcessors;
    }

    std::unique_ptr<juce::AudioProcessor> processor;
};

// The host routes all sixteen channels to the instrument; voices pick their keys
// themselves.
constexpr std::uint16_t allMidiChannels = 0xFFFF;
} // namespace

AaxResult AaxPluginDescriber::readFromProcessor()
{
    CountedProcessor created;
    auto* processor = created.processor.get();
    if (processor == nullptr)
        return AaxResult::Failed;

    productName = processor->getName().toStdString();
    makerName = JucePlugin_Manufacturer;
    // The framework's version code uses the same one-byte-per-part layout as ours.
    productVersion = AaxVersion::decode ((std::uint32_t) JucePlugin_VersionCode).encoded();

    // An instrument has no audio input; only the output layout picks the id.
    const auto noInput = juce::AudioChannelSet::disabled();
    const std::pair<AaxStemFormat, juce::AudioChannelSet> layouts[] = {
        { AaxStemFormat::Mono, juce::AudioChannelSet::mono() },
        { AaxStemFormat::Stereo, juce::AudioChannelSet::stereo() },
    };
    static_assert (std::size (layouts) == std::tuple_size_v<decltype (stems)>);

    for (size_t i = 0; i < stems.size(); ++i)
    {
        const auto& [format, output] = layouts[i];
        stems[i].format = format;
        stems[i].plugInIdRealTime = (std::uint32_t) processor->getAAXPluginIDForMainBusConfig (noInput, output, false);
        stems[i].plugInIdAudioSuite = (std::uint32_t) processor->getAAXPluginIDForMainBusConfig (noInput, output, true);
    }

    midiInput.name = "MIDI In";
    midiInput.channelMask = allMidiChannels;
    return AaxResult::Success;
}

AaxEffectDescription AaxPluginDescriber::getDescription() const noexcept
{
    AaxEffectDescription description;
    description.productName = productName.c_str();
    description.makerName = makerName.c_str();
    description.productVersion = productVersion;
    description.category = AaxCategory::Instrument;
    description.stems = stems.data();
    description.numStems = (std::uint32_t) stems.size();
    description.midiInput = &midiInput;
    return description;
}

int AaxPluginDescriber::getNumAliveProcessors() noexcept { return aliveProcessors.load(); }
