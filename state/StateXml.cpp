#include "engine/processor/VemoProcessor.h"

#include <cmath>

#include "engine/processor/CallbackLockFromOutside.h"
#include "engine/processor/NumberText.h"

namespace
{
juce::String attributeNameOf (const juce::AudioProcessorParameter& parameter)
{
    return parameter.getName (50).removeCharacters (" ");
}

// The file name of a stored path: what follows the last backslash (a state may come
// from Windows) or slash.
juce::String storedFileName (const juce::String& path)
{
    const auto full = juce::File::isAbsolutePath (path) ? juce::File (path).getFullPathName() : path;
    return full.fromLastOccurrenceOf ("\\", false, false).fromLastOccurrenceOf ("/", false, false);
}

bool isExistingAbsoluteFile (const juce::String& path)
{
    return juce::File::isAbsolutePath (path) && juce::File (path).existsAsFile();
}

struct ScopedHold
{
    explicit ScopedHold (VemoProcessor& p) : processor (p) { processor.holdProcessing(); }
    ~ScopedHold() { processor.releaseProcessing(); }
    VemoProcessor& processor;
};
} // namespace

juce::String VemoProcessor::stateTag() { return "Vemo_SETTINGS"; }

std::unique_ptr<juce::XmlElement> VemoProcessor::createStateXml()
{
    const juce::ScopedLock slots (slotLock);
    const CallbackLockFromOutside callback (getCallbackLock());

    auto state = std::make_unique<juce::XmlElement> (stateTag());
    for (auto* parameter : getParameters())
        if (parameter != nullptr)
            state->setAttribute (attributeNameOf (*parameter), (double) parameter->getValue());

    for (int slot = 0; slot < 4; ++slot)
        state->setAttribute ("Module" + juce::String (slot), moduleOrder[(size_t) slot].load());

    state->setAttribute ("WaveFile", getSamplePath (0));
    state->setAttribute ("WaveFile2", getSamplePath (1));
    state->setAttribute ("Tuned", (int) tuned.load());
    state->setAttribute ("Velocity", (int) velocitySensitive.load());
    state->setAttribute ("Dynamic", velocityCurve.load());
    state->setAttribute ("OneShot", (int) oneShot.load());
    state->setAttribute ("Mono", (int) mono.load());
    state->setAttribute ("NoteShort", noteShort.load());
    state->setAttribute ("NoteLong", noteLong.load());
    state->setAttribute ("NoteSplit", noteSplit.load());
    state->setAttribute ("Loop", (int) loopSlot1.load());
    state->setAttribute ("Loop2", (int) loopSlot2.load());
    state->setAttribute ("Env1Lin", (int) env1Linear.load());
    state->setAttribute ("Env2Lin", (int) env2Linear.load());
    state->setAttribute ("Limiter", (int) limiterOn.load());
    state->setAttribute ("SampleSelected", sampleMode.load());
    state->setAttribute ("UseGlobalSettings", (int) useGlobalSettings.load());
    state->setAttribute ("LockModule", (int) moduleLock.load());
    state->setAttribute ("Version", "1.5.2");
    return state;
}

bool VemoProcessor::applyStateXml (const juce::XmlElement* state, bool isPreset)
{
    if (state == nullptr || ! state->hasTagName (stateTag()))
        return false;

    // The slot lock first, as every slot operation takes it.
    const juce::ScopedLock slots (slotLock);

    const int storedMode = state->getIntAttribute ("SampleSelected", 2);
    const int mode = storedMode >= 0 && storedMode <= 2 ? storedMode : 2;
    std::array<juce::String, 2> paths { state->getStringAttribute ("WaveFile"), state->getStringAttribute ("WaveFile2") };
    if (mode == 2)
        paths[1] = paths[0];

    // Every file is read and decoded while the audio plays on. Then the audio thread is
    // held off, and renders silence without waiting: none of what follows takes the
    // callback lock, which the audio thread takes every block (the slot lock keeps
    // other slot operations and state captures out).
    auto loads = prepareSampleLoads (paths, mode);
    ScopedHold hold (*this);
    releaseResources();

    applyEffectOrder (*state);

    if (! useGlobalSettings)
    {
        setTuned (state->getBoolAttribute ("Tuned", false));
        setVelocity (state->getBoolAttribute ("Velocity", false));
        setVelocityCurve (state->getIntAttribute ("Dynamic", 0));
        setOneShot (state->getBoolAttribute ("OneShot", true));
        setMono (state->getBoolAttribute ("Mono", true));
        setNoteShort (state->getIntAttribute ("NoteShort", 48));
        setNoteLong (state->getIntAttribute ("NoteLong", 72));
        setNoteSplit (state->getIntAttribute ("NoteSplit", 60));
    }

    limiterOn = state->getBoolAttribute ("Limiter", false);
    sampleMode = mode;
    setSampleLoop (state->getBoolAttribute ("Loop", false), 0);
    setSampleLoop (state->getBoolAttribute ("Loop2", false), 1);
    setEnvelopeLinear (state->getBoolAttribute ("Env1Lin", true), 0);
    setEnvelopeLinear (state->getBoolAttribute ("Env2Lin", true), 1);
    moduleLock = state->getBoolAttribute ("LockModule", false);

    applySampleLoads (std::move (loads), mode);

    for (auto* parameter : getParameters())
    {
        if (parameter == nullptr)
            continue;
        const auto attribute = attributeNameOf (*parameter);
        if (isPreset && (attribute == "Bypass" || isParameterLocked (parameter->getName (100))))
            continue;

        float value = (float) NumberText::attributeAsDouble (*state, attribute, parameter->getDefaultValue());
        if (! std::isfinite (value))
            value = parameter->getDefaultValue();
        value = juce::jlimit (0.0f, 1.0f, value);

        parameter->beginChangeGesture();
        parameter->setValue (value);
        parameter->sendValueChangedMessageToListeners (value);
        parameter->endChangeGesture();
    }
    return true;
}

void VemoProcessor::applyEffectOrder (const juce::XmlElement& state)
{
    std::array<int, 4> order {};
    int seen = 0;
    for (int slot = 0; slot < 4; ++slot)
    {
        order[(size_t) slot] = state.getIntAttribute ("Module" + juce::String (slot), slot);
        if (order[(size_t) slot] >= 0 && order[(size_t) slot] <= 3)
            seen |= 1 << order[(size_t) slot];
    }

    // The editor places its panels by these codes: only a whole permutation of the
    // four effects is taken; anything else keeps the current order.
    if (seen != 0xF)
        return;
    publishModuleOrder (order);
}

VemoProcessor::SampleLoads VemoProcessor::prepareSampleLoads (std::array<juce::String, 2> paths, int mode)
{
    SampleLoads loads;
    for (int slot = 0; slot < 2; ++slot)
    {
        auto& path = paths[(size_t) slot];
        if (path.isEmpty() || isExistingAbsoluteFile (path))
            continue;

        const auto candidate = juce::File::isAbsolutePath (customSampleFolder)
                                   ? juce::File (customSampleFolder).getChildFile (storedFileName (path))
                                   : juce::File();
        if (candidate != juce::File() && candidate.existsAsFile() && storedFileName (path).isNotEmpty())
        {
            path = candidate.getFullPathName();
            continue;
        }
        loads.missing[(size_t) slot] = true;
    }
    loads.paths = paths;

    const bool path0 = paths[0].isNotEmpty() && ! loads.missing[0];
    const bool path1 = paths[1].isNotEmpty() && ! loads.missing[1];
    if (path0)
        loads.decoded[0] = decodeSample (paths[0], 0, true);
    // Both: slot 1 plays slot 0's file.
    if (path0 && mode == 2 && ! loads.missing[1])
        loads.decoded[1] = decodeSample (paths[0], 1, true);
    else if (path1 && (mode != 2 || ! path0))
        loads.decoded[1] = decodeSample (paths[1], 1, true);
    return loads;
}

void VemoProcessor::applySampleLoads (SampleLoads loads, int mode)
{
    const auto& paths = loads.paths;
    const auto& missing = loads.missing;
    for (int slot = 0; slot < 2; ++slot)
        if (missing[(size_t) slot])
            askToLocateMissingSample (slot, paths[(size_t) slot]);

    // A file that is only missing for now keeps its path, so the next save still
    // names it; the slot plays nothing until the file is back or located.
    for (int slot = 0; slot < 2; ++slot)
    {
        if (! missing[(size_t) slot])
            continue;
        clearSampleSlot (slot);
        setSamplePath (slot, paths[(size_t) slot]);
    }

    const bool path0 = paths[0].isNotEmpty() && ! missing[0];
    const bool path1 = paths[1].isNotEmpty() && ! missing[1];

    if (paths[0].isEmpty())
        clearSampleSlot (0);
    if (paths[1].isEmpty())
        clearSampleSlot (1);

    if (path0)
    {
        loadDecodedIntoSlot (paths[0], 0, std::move (loads.decoded[0]));
        if (mode == 2)
        {
            if (! missing[1])
                loadDecodedIntoSlot (getSamplePath (0), 1, std::move (loads.decoded[1]));
        }
        else if (path1)
        {
            loadDecodedIntoSlot (paths[1], 1, std::move (loads.decoded[1]));
        }
    }
    else if (path1)
    {
        loadDecodedIntoSlot (paths[1], 1, std::move (loads.decoded[1]));
    }
}
