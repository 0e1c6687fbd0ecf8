/*
 * Saves the processor's settings as attributes of one XML element and restores them from it. A
 * capture holds both the slot lock and the callback lock while it reads. A restore first resolves
 * and decodes the sample files without touching the slots, then holds processing and writes the
 * settings, the sounds and lastly the parameters. SampleLoads carries the resolved paths, decoded
 * sounds and missing flags between those two phases.
 */
#include "engine/processor/VemoProcessor.h"

#include <cmath>

#include "engine/processor/CallbackLockFromOutside.h"
#include "engine/processor/NumberText.h"
#include "engine/processor/ProductInfo.h"
#include "state/StoredPaths.h"

namespace
{
// Capture and restore both build the key here, so renaming a parameter cuts it off from values
// already saved. Spaces are dropped: "Dry Wet" is stored as "DryWet", and names that differ only
// in spaces would share one attribute.
juce::String attributeNameOf (const juce::AudioProcessorParameter& parameter)
{
    return parameter.getName (50).removeCharacters (" ");
}
} // namespace

juce::String VemoProcessor::stateTag() { return "Vemo_SETTINGS"; }

std::unique_ptr<juce::XmlElement> VemoProcessor::createStateXml()
{
    // The slot lock comes before the callback lock, as in the slot operations, which hold the
    // audio off while owning it. The reverse order here could deadlock with them.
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
    for (const auto& setting : sharedPlaySettings)
        state->setAttribute (setting.key, setting.read (*this));
    state->setAttribute ("Loop", (int) loopSlot1.load());
    state->setAttribute ("Loop2", (int) loopSlot2.load());
    state->setAttribute ("Env1Lin", (int) env1Linear.load());
    state->setAttribute ("Env2Lin", (int) env2Linear.load());
    state->setAttribute ("Limiter", (int) limiterOn.load());
    state->setAttribute ("SampleSelected", sampleMode.load());
    state->setAttribute ("UseGlobalSettings", (int) useGlobalSettings.load());
    state->setAttribute ("LockModule", (int) moduleLock.load());
    state->setAttribute ("Version", ProductInfo::version());
    return state;
}

// Returns false only for a null element or a foreign tag, before anything has changed. A missing
// or refused sample still gives true; the user hears of it through applySampleLoads.
bool VemoProcessor::applyStateXml (const juce::XmlElement* state, bool isPreset)
{
    if (state == nullptr || ! state->hasTagName (stateTag()))
        return false;

    // The slot lock first, as every slot operation takes it.
    const juce::ScopedLock slots (slotLock);

    const int storedMode = state->getIntAttribute ("SampleSelected", SampleMode::both);
    const int mode = storedMode >= SampleMode::shortSlot && storedMode <= SampleMode::both ? storedMode : SampleMode::both;
    // With both slots selected, WaveFile2 is ignored and slot 1 follows WaveFile, even when that
    // is empty.
    std::array<juce::String, 2> paths { state->getStringAttribute ("WaveFile"), state->getStringAttribute ("WaveFile2") };
    if (mode == SampleMode::both)
        paths[1] = paths[0];

    // Every file is read and decoded while the audio plays on. Then the audio thread is
    // held off, and renders silence without waiting: none of what follows takes the
    // callback lock, which the audio thread takes every block (the slot lock keeps
    // other slot operations and state captures out).
    auto loads = prepareSampleLoads (paths, mode);
    // Lasts until the return. Holds are counted, so the ones taken inside the slot functions go
    // from 1 to 2 and back, and processing does not resume between two slots.
    ProcessingHold hold (*this);
    releaseResources();

    applyModuleOrder (*state);

    // Tests the processor's current flag, not the stored attribute. While it is set, the shared
    // play settings in the state are passed over.
    if (! useGlobalSettings)
    {
        for (const auto& setting : sharedPlaySettings)
            setting.apply (*this, setting.isSwitch ? (int) state->getBoolAttribute (setting.key, setting.defaultValue != 0)
                                                   : state->getIntAttribute (setting.key, setting.defaultValue));
    }

    limiterOn = state->getBoolAttribute ("Limiter", false);
    sampleMode = mode;
    setSampleLoop (state->getBoolAttribute ("Loop", false), 0);
    setSampleLoop (state->getBoolAttribute ("Loop2", false), 1);
    // A state without these attributes gets linear envelopes, whereas the other switches around
    // them default to off.
    setEnvelopeLinear (state->getBoolAttribute ("Env1Lin", true), 0);
    setEnvelopeLinear (state->getBoolAttribute ("Env2Lin", true), 1);
    moduleLock = state->getBoolAttribute ("LockModule", false);

    applySampleLoads (std::move (loads), mode);

    for (auto* parameter : getParameters())
    {
        if (parameter == nullptr)
            continue;
        const auto attribute = attributeNameOf (*parameter);
        // A preset leaves bypass and locked parameters as they are; a full state overwrites them.
        if (isPreset && (attribute == "Bypass" || isParameterLocked (parameter->getName (100))))
            continue;

        float value = (float) NumberText::attributeAsDouble (*state, attribute, parameter->getDefaultValue());
        // Must precede the clamp, because NaN fails both comparisons in jlimit and would pass
        // through. Infinity becomes the default, while 1.7 is merely clamped to 1.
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

void VemoProcessor::applyModuleOrder (const juce::XmlElement& state)
{
    std::array<int, 4> order {};
    int seen = 0;
    for (int slot = 0; slot < 4; ++slot)
    {
        // An absent attribute counts as the slot's own index, so a state with no module attributes
        // gives 0, 1, 2, 3. Order 2, 0, 3, 1 sets all four bits; Module0 = 1 alone gives 1, 1, 2,
        // 3, leaves bit 0 unset and is refused.
        order[(size_t) slot] = state.getIntAttribute ("Module" + juce::String (slot), slot);
        if (order[(size_t) slot] >= 0 && order[(size_t) slot] < EffectCode::count)
            seen |= 1 << order[(size_t) slot];
    }

    // The editor places its panels by these codes: only a whole permutation of the
    // four effects is taken; anything else keeps the current order.
    if (seen != 0xF)
        return;
    publishModuleOrder (order);
}

// Takes the paths by value because it may rewrite them, and changes no slot itself.
VemoProcessor::SampleLoads VemoProcessor::prepareSampleLoads (std::array<juce::String, 2> paths, int mode)
{
    SampleLoads loads;
    const auto folder = getCustomSampleFolder();
    for (int slot = 0; slot < 2; ++slot)
    {
        auto& path = paths[(size_t) slot];
        if (path.isEmpty() || StoredPaths::namesAFile (path))
            continue;
        if (StoredPaths::namesSomethingElse (path))
        {
            // Marked missing so that the slot is silenced but keeps its path, and notAFile so that
            // the user is not asked to locate it.
            loads.missing[(size_t) slot] = loads.notAFile[(size_t) slot] = true;
            continue;
        }

        // Falls back to a file of the same name in the custom folder: "C:\Sounds\kick.wav" is
        // looked for there as "kick.wav". If found, its path replaces the stored one and is what
        // the next save writes.
        const auto candidate = folder != juce::File() ? folder.getChildFile (StoredPaths::fileNameOf (path)) : juce::File();
        if (candidate != juce::File() && StoredPaths::namesAFile (candidate.getFullPathName()) && StoredPaths::fileNameOf (path).isNotEmpty())
        {
            path = candidate.getFullPathName();
            continue;
        }
        loads.missing[(size_t) slot] = true;
    }
    loads.paths = paths;

    // These conditions must match the branches in applySampleLoads: a slot loaded there but not
    // decoded here would arrive without a sound and be cleared. A shared file is decoded once per
    // slot, since each has its own key range and root note.
    const bool path0 = paths[0].isNotEmpty() && ! loads.missing[0];
    const bool path1 = paths[1].isNotEmpty() && ! loads.missing[1];
    if (path0)
        loads.decoded[0] = decodeSample (paths[0], 0, true);
    // Both: slot 1 plays slot 0's file.
    if (path0 && mode == SampleMode::both && ! loads.missing[1])
        loads.decoded[1] = decodeSample (paths[0], 1, true);
    else if (path1 && (mode != SampleMode::both || ! path0))
        loads.decoded[1] = decodeSample (paths[1], 1, true);
    return loads;
}

// Expects the caller to hold the slot lock and processing throughout.
void VemoProcessor::applySampleLoads (SampleLoads loads, int mode)
{
    const auto& paths = loads.paths;
    const auto& missing = loads.missing;
    // A file over the length limit is refused here as it is everywhere else, and the
    // user is told so rather than finding the slot empty.
    if (loads.decoded[0].tooLong || loads.decoded[1].tooLong)
        postSampleRefusal (SampleRefusal::tooLong);
    for (int slot = 0; slot < 2; ++slot)
        if (missing[(size_t) slot] && ! loads.notAFile[(size_t) slot])
            askToLocateMissingSample (slot, paths[(size_t) slot]);

    // A file that is only missing for now keeps its path, so the next save still
    // names it; the slot plays nothing until the file is back or located.
    for (int slot = 0; slot < 2; ++slot)
    {
        if (! missing[(size_t) slot])
            continue;
        clearSampleSlot (slot);
        // Has to follow the clearing, which also empties the stored path.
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
        // Slot 0 goes first: if its file is refused, its path is emptied, and getSamplePath (0)
        // below then passes that empty path on, so slot 1 is cleared too.
        loadDecodedIntoSlot (paths[0], 0, std::move (loads.decoded[0]));
        if (mode == SampleMode::both)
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
