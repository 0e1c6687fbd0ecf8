#pragma once

#include <atomic>

#include <juce_audio_processors/juce_audio_processors.h>

#include "engine/processor/SettingsStore.h"
#include "engine/processor/SharedText.h"

// The maker's processor base: bypass, the preset and lock bookkeeping, the editor's
// scale and refresh interval, and the maker-wide interface switches.
class VornikProcessor : public virtual juce::AudioProcessor
{
public:
    VornikProcessor();
    ~VornikProcessor() override;

    virtual void setBypassed (bool shouldBeBypassed);
    bool isBypassed() const noexcept { return bypassed.load (std::memory_order_relaxed); }

    const juce::String getName() const override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    // Read by the audio thread while other threads write it.
    std::atomic<bool> bypassed { false };
    // Replaced by a host's restore on its own thread and by the editor's preset
    // actions, read by the editor and by a save on any thread.
    SharedText currentPresetPath;
    double uiScale = 1.0;
    // Written by the message thread and by a host restoring a state on its own thread;
    // other threads read them through the accessors below.
    juce::StringArray lockedParameters;
    juce::String lockedParametersText;
    // Written by prepareToPlay; parameter routing reads it on whichever thread sets a
    // parameter, and the editor reads it too.
    // Where both start, and what a host that gives no usable rate or block size gets.
    static constexpr double defaultSampleRate = 44100.0;
    static constexpr int defaultBlockSize = 256;
    std::atomic<double> currentSampleRate { defaultSampleRate };
    int currentBlockSize = defaultBlockSize;
    int uiRefreshMs = 38;
    bool leftHandedMouse = false;
    bool accelerateGui = false;
    SettingsStore settingsStore;

    // The locked-parameter list and its stored text, read and replaced as one value so
    // that no thread reads a String another thread is assigning.
    juce::StringArray getLockedParameters() const;
    juce::String getLockedParametersText() const;
    bool isParameterLocked (const juce::String& name) const;
    // Sets the text and the list split from it at "|".
    void setLockedParametersText (const juce::String& text);
    // Sets the list and the text joined from it with "|".
    void setLockedParameters (const juce::StringArray& names);

private:
    mutable juce::SpinLock lockListGuard;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VornikProcessor)
};

// Flips the maker-wide left-handed-mouse switch and stores it in the maker-wide file
// through the given store (the editor's own); returns the new switch. The editor
// hands the new switch on to its knobs and buttons.
bool toggleLHMouseOption (VornikProcessor& processor, SettingsStore& store);
