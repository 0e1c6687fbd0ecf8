#include "engine/processor/VemoProcessor.h"

#include <string_view>

#include "engine/processor/FixedTexts.h"
#include "engine/processor/SafeFileWriter.h"
#include "engine/processor/XmlText.h"

namespace
{
// A preset is a few kilobytes; anything this large is not one of ours and is not
// read into memory.
constexpr juce::int64 largestPresetBytes = 8 * 1024 * 1024;
constexpr int markerWindowBytes = 4096;
// Clipboard text of a state is a few kilobytes too.
constexpr int largestClipboardCharacters = 1024 * 1024;
} // namespace

void VemoProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    auto state = createStateXml();
    state->setAttribute ("Preset", currentPresetPath.get());
    state->setAttribute ("ParameterLock", getLockedParametersText());
    copyXmlToBinary (*state, destData);
}

void VemoProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    auto state = XmlText::parseBinaryEnvelope (data, sizeInBytes);
    if (state == nullptr)
        return;

    currentPresetPath = state->getStringAttribute ("Preset");
    setLockedParametersText (state->getStringAttribute ("ParameterLock"));
    applyStateXml (state.get(), false);
}

//==============================================================================
bool VemoProcessor::loadPresetFile (const juce::String& path)
{
    const juce::File file = juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File();
    if (! file.existsAsFile() || file.getSize() <= 0 || file.getSize() > largestPresetBytes)
        return false;

    juce::MemoryBlock contents;
    if (! file.loadFileAsData (contents) || contents.getSize() == 0)
        return false;

    // Only files that carry the marker near their start are ours.
    const auto* bytes = static_cast<const char*> (contents.getData());
    const size_t window = juce::jmin ((size_t) markerWindowBytes, contents.getSize());
    const std::string_view start (bytes, (size_t) (std::find (bytes, bytes + window, '\0') - bytes));
    if (start.find (FixedTexts::presetMarker().toStdString()) == std::string_view::npos)
        return false;

    auto state = XmlText::parseFlatElement (contents.getData(), contents.getSize());
    // A preset that does not load must not look loaded.
    if (! applyStateXml (state.get(), true))
        return false;
    currentPresetPath = file.getFullPathName();
    return true;
}

juce::String VemoProcessor::savePresetFile (const juce::String& path)
{
    auto state = createStateXml();
    const juce::File file = juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File();
    if (file == juce::File() || ! file.getParentDirectory().createDirectory())
        return FixedTexts::presetSaveError();

    // The framework's own file writing would put a cut file in place of the old preset
    // on a full disk; the safe writer replaces it only with the whole text.
    juce::MemoryOutputStream text;
    state->writeTo (text, juce::XmlElement::TextFormat());
    if (! SafeFileWriter::replaceFileContents (file, text.getData(), text.getDataSize()))
        return FixedTexts::presetSaveError();
    return {};
}

juce::String VemoProcessor::getInitPresetPath()
{
    return settingsStore.getPresetsFolder() + "/Init.qxp";
}

void VemoProcessor::loadInitPreset()
{
    holdProcessing();
    const auto path = getInitPresetPath();

    if (! juce::File (path).existsAsFile())
    {
        for (auto* parameter : getParameters())
        {
            const float value = parameter->getDefaultValue();
            parameter->setValue (value);
            parameter->sendValueChangedMessageToListeners (value);
        }
    }
    else
    {
        loadPresetFile (path);
        // From here on the Init preset's values are the defaults hosts and states fall back to.
        for (auto* parameter : parameterTable)
            if (parameter != nullptr)
                parameter->setDefaultValue (parameter->getValue());
    }
    releaseProcessing();
}

//==============================================================================
void VemoProcessor::copyStateToClipboard()
{
    juce::SystemClipboard::copyTextToClipboard (createStateXml()->toString());
}

void VemoProcessor::pasteStateFromClipboard()
{
    const auto text = juce::SystemClipboard::getTextFromClipboard();
    if (text.isEmpty() || text.length() > largestClipboardCharacters)
        return;
    auto state = XmlText::parseFlatElement (text);
    applyStateXml (state.get(), false);
}
