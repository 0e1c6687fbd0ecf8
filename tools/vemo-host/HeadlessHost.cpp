/*
 * Keeps one plug-in instance and drives it the way a host does, with no audio device or window. A
 * successful load has to come first, since without an instance the queries come back empty and a
 * render is silent. Rendering prepares the instance, feeds it blocks with the MIDI that falls into
 * each, and releases it again, so every render is a complete run. Saving a state strips what the
 * framework wraps around the plug-in's bytes and restoring puts it back by format name. The preset
 * calls are built on that pair, so they need a state that reads as an XML element.
 */
#include "HeadlessHost.h"

#include <algorithm>

#include <pluginterfaces/vst2.x/aeffectx.h>

#include "ClapPluginInstance.h"

HeadlessHost::HeadlessHost() { formats.addDefaultFormats(); }

HeadlessHost::~HeadlessHost()
{
    if (instance != nullptr)
        instance->releaseResources();
    instance.reset();
}

juce::String HeadlessHost::load (const juce::File& path, double rate, int block)
{
    // Kept before anything can fail, because render prepares the instance with these values again.
    sampleRate = rate;
    blockSize = block;

    // Tests for existence rather than for a plain file, as a .vst3 bundle is a folder.
    if (! path.exists())
        return "No plug-in at " + path.getFullPathName();

    // The framework has no CLAP hosting; our own instance loads it.
    if (path.hasFileExtension (".clap"))
    {
        juce::String error;
        instance = ClapPluginInstance::load (path, sampleRate, blockSize, error);
        return instance != nullptr ? juce::String() : error;
    }

    juce::OwnedArray<juce::PluginDescription> descriptions;
    for (auto* format : formats.getFormats())
        if (format->fileMightContainThisPluginType (path.getFullPathName()))
            format->findAllTypesForFile (descriptions, path.getFullPathName());

    if (descriptions.isEmpty())
        return "No plug-in found in " + path.getFullPathName();

    juce::String error;
    // A file may describe several plug-ins; the first one found is loaded.
    instance = formats.createPluginInstance (*descriptions[0], sampleRate, blockSize, error);
    if (instance == nullptr)
        return error.isNotEmpty() ? error : juce::String ("The plug-in could not be created");
    return {};
}

juce::String HeadlessHost::getFormatName() const
{
    return instance != nullptr ? instance->getPluginDescription().pluginFormatName : juce::String();
}

std::vector<HeadlessHost::ParameterRow> HeadlessHost::listParameters() const
{
    std::vector<ParameterRow> rows;
    if (instance == nullptr)
        return rows;

    for (auto* parameter : instance->getParameters())
    {
        ParameterRow row;
        row.index = parameter->getParameterIndex();
        row.name = parameter->getName (100);
        row.value = parameter->getValue();
        row.defaultValue = parameter->getDefaultValue();
        // A VST2 plug-in only tells the text of its current value.
        row.text = parameter->getCurrentValueAsText();
        rows.push_back (row);
    }
    return rows;
}

juce::AudioProcessorParameter* HeadlessHost::findParameter (const juce::String& nameOrIndex) const
{
    if (instance == nullptr)
        return nullptr;

    const auto& parameters = instance->getParameters();
    // A text of digits alone is taken as an index and is not tried as a name: "12" means parameter
    // 12, or nullptr when there are 12 or fewer.
    if (nameOrIndex.containsOnly ("0123456789") && nameOrIndex.isNotEmpty())
    {
        const int index = nameOrIndex.getIntValue();
        return juce::isPositiveAndBelow (index, parameters.size()) ? parameters[index] : nullptr;
    }

    // Case is ignored and the spaces in a parameter's name may be left out, so "filtercutoff"
    // finds "Filter Cutoff". The first match wins.
    for (auto* parameter : parameters)
        if (parameter->getName (100).equalsIgnoreCase (nameOrIndex)
            || parameter->getName (100).removeCharacters (" ").equalsIgnoreCase (nameOrIndex))
            return parameter;
    return nullptr;
}

bool HeadlessHost::setParameter (const juce::String& nameOrIndex, float normalisedValue)
{
    auto* parameter = findParameter (nameOrIndex);
    if (parameter == nullptr)
        return false;
    parameter->setValueNotifyingHost (normalisedValue);
    return true;
}

bool HeadlessHost::setParameterFromText (const juce::String& nameOrIndex, const juce::String& text)
{
    auto* parameter = findParameter (nameOrIndex);
    if (parameter == nullptr)
        return false;

    // The framework's VST2 hosting parses texts itself; ask the plug-in instead, as
    // a VST2 host does.
    if (getFormatName() == "VST")
    {
        if (auto* effect = static_cast<AEffect*> (instance->getPlatformSpecificData()))
        {
            // One byte more than the text, for the terminating zero the plug-in reads up to.
            juce::HeapBlock<char> buffer ((size_t) text.getNumBytesAsUTF8() + 1, true);
            text.copyToUTF8 (buffer.get(), text.getNumBytesAsUTF8() + 1);
            effect->dispatcher (effect, effString2Parameter, parameter->getParameterIndex(), 0, buffer.get(), 0.0f);
            return true;
        }
    }

    parameter->setValueNotifyingHost (parameter->getValueForText (text));
    return true;
}

juce::AudioBuffer<float> HeadlessHost::render (const juce::MidiMessageSequence& events, int numSamples, int numOutputChannels)
{
    // A negative length gives an empty buffer, and the loop below then never runs.
    juce::AudioBuffer<float> output (numOutputChannels, juce::jmax (0, numSamples));
    output.clear();
    if (instance == nullptr)
        return output;

    auto layout = instance->getBusesLayout();
    // Only the main output bus is changed: one channel asks for mono, any other count for stereo.
    if (layout.outputBuses.size() > 0)
        layout.outputBuses.getReference (0) = numOutputChannels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    instance->setBusesLayout (layout);
    const std::vector<int> sizes = blockSizes.empty() ? std::vector<int> { blockSize } : blockSizes;
    // The plug-in must be prepared for the largest block it will get, not for the first.
    const int largest = *std::max_element (sizes.begin(), sizes.end());
    instance->setRateAndBufferSizeDetails (sampleRate, largest);
    instance->prepareToPlay (sampleRate, largest);

    // Counted after the layout request, so it follows the layout now in force. processBlock reads
    // its inputs from and writes its outputs to the same buffer, which must hold the larger of the
    // two. A plug-in with 4 outputs rendered to 2 channels gets 4, and the first 2 are copied.
    const int channels = juce::jmax (numOutputChannels, instance->getTotalNumOutputChannels(), instance->getTotalNumInputChannels());
    juce::AudioBuffer<float> block (channels, largest);
    juce::MidiBuffer midi;
    int nextEvent = 0;
    size_t nextSize = 0;

    for (int start = 0, length = 0; start < numSamples; start += length)
    {
        // The sizes are used in turn and the last block is cut to fit: sizes 64 and 100 over 200
        // samples give blocks of 64, 100 and 36.
        length = juce::jmin (sizes[nextSize], numSamples - start);
        nextSize = (nextSize + 1) % sizes.size();
        block.setSize (channels, length, false, false, true);
        block.clear();
        midi.clear();

        // Events must be in time order, as the loop stops at the first one beyond this block and
        // resumes there for the next. At 44100 Hz an event at 0.02 s is sample 882, so with blocks
        // of 512 it lands in the second at offset 370. Events at or after the end of the render
        // are not sent.
        while (nextEvent < events.getNumEvents())
        {
            const auto& message = events.getEventPointer (nextEvent)->message;
            const int position = (int) std::llround (message.getTimeStamp() * sampleRate);
            if (position >= start + length)
                break;
            // A time before zero is moved to the first sample.
            midi.addEvent (message, juce::jmax (0, position - start));
            ++nextEvent;
        }

        instance->processBlock (block, midi);
        for (int channel = 0; channel < numOutputChannels; ++channel)
            output.copyFrom (channel, start, block, juce::jmin (channel, block.getNumChannels() - 1), 0, length);
    }

    instance->releaseResources();
    return output;
}

void HeadlessHost::setBlockSizes (std::vector<int> sizes)
{
    // A size of zero would keep render's loop from advancing. If nothing is left, render uses the
    // loaded block size.
    sizes.erase (std::remove_if (sizes.begin(), sizes.end(), [] (int size) { return size <= 0; }), sizes.end());
    blockSizes = std::move (sizes);
}

juce::MemoryBlock HeadlessHost::saveState() const
{
    juce::MemoryBlock state;
    if (instance == nullptr)
        return state;
    // A VST2 host stores the plug-in's own chunk; the framework's getStateInformation
    // would wrap it in a bank.
    if (getFormatName() == "VST")
    {
        juce::VSTPluginFormat::getChunkData (instance.get(), state, false);
        return state;
    }

    instance->getStateInformation (state);
    if (getFormatName() == "VST3")
    {
        // The framework keeps the plug-in's component state as base64 inside a state of its own.
        juce::MemoryBlock component;
        if (auto wrapper = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize()))
            if (auto* child = wrapper->getChildByName ("IComponent"))
                component.fromBase64Encoding (child->getAllSubText());
        // Stays empty when the wrapper cannot be read or has no such child.
        return component;
    }
    return state;
}

void HeadlessHost::restoreState (const juce::MemoryBlock& state)
{
    if (instance == nullptr)
        return;
    if (getFormatName() == "VST")
    {
        juce::VSTPluginFormat::setChunkData (instance.get(), state.getData(), (int) state.getSize(), false);
        return;
    }

    if (getFormatName() == "VST3")
    {
        // Rebuilds the wrapper that saveState takes off, with the same element name and the same
        // base64 form.
        juce::XmlElement wrapper ("VST3PluginState");
        wrapper.createNewChildElement ("IComponent")->addTextElement (state.toBase64Encoding());
        juce::MemoryBlock wrapped;
        juce::AudioProcessor::copyXmlToBinary (wrapper, wrapped);
        instance->setStateInformation (wrapped.getData(), (int) wrapped.getSize());
        return;
    }
    instance->setStateInformation (state.getData(), (int) state.getSize());
}

juce::String HeadlessHost::savePresetFile (const juce::File& file) const
{
    const auto state = saveState();
    auto element = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
    // Also the way out when no plug-in is loaded, since the state is then empty.
    if (element == nullptr)
        return "The plug-in's state is not a state element";
    element->removeAttribute ("Preset");
    element->removeAttribute ("ParameterLock");
    return element->writeTo (file) ? juce::String() : "Cannot write " + file.getFullPathName();
}

juce::String HeadlessHost::loadPresetFile (const juce::File& file)
{
    // Files above 8 MiB (8388608 bytes) are refused before parsing, with the same message as a
    // missing one.
    if (! file.existsAsFile() || file.getSize() > 8 * 1024 * 1024)
        return "No preset file at " + file.getFullPathName();
    auto element = juce::parseXML (file);
    if (element == nullptr)
        return "Not an XML file: " + file.getFullPathName();

    // The instance keeps its own lock list, as a preset load does.
    const auto current = saveState();
    // Replaces any lock list in the file, with an empty one if the current state has none.
    if (auto now = juce::AudioProcessor::getXmlFromBinary (current.getData(), (int) current.getSize()))
        element->setAttribute ("ParameterLock", now->getStringAttribute ("ParameterLock"));
    element->setAttribute ("Preset", file.getFullPathName());

    juce::MemoryBlock state;
    juce::AudioProcessor::copyXmlToBinary (*element, state);
    restoreState (state);
    return {};
}
