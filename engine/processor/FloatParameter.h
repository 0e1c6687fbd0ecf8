#pragma once

#include <atomic>

#include <juce_audio_processors/juce_audio_processors.h>

class VemoProcessor;

// One automatable parameter. The value is normalised to 0..1; the index decides how
// it is shown as text and where setValue() pushes it in the engine.
class FloatParameter : public juce::AudioProcessorParameter
{
public:
    FloatParameter (float defaultValue, const juce::String& name, int index, VemoProcessor* processor);

    float getValue() const override;
    // Stores the value and routes it at once. Values that are not finite are
    // ignored (the last good value stays); values outside 0..1 are clamped.
    void setValue (float newValue) override;
    float getDefaultValue() const override;
    void setDefaultValue (float newDefault) noexcept;
    juce::String getName (int maximumStringLength) const override;
    juce::String getLabel() const override;
    juce::String getText (float normalisedValue, int maximumStringLength) const override;
    float getValueForText (const juce::String& text) const override;

    int getIndex() const noexcept { return index; }
    const juce::String& getFullName() const noexcept { return name; }

    // The display text and its inverse by index, without a parameter object.
    static juce::String textForValue (int index, float normalisedValue);
    static float valueForText (int index, const juce::String& text);

    static const char* builtInName (int index) noexcept;
    static float builtInDefault (int index) noexcept;

    // The curves from a value to what it means, shared by the engine and the texts.
    // The gain curve of the sample and master gains: 0.71 is unity.
    static double sampleGainForValue (double x) noexcept;
    static double masterGainForValue (double x) noexcept;
    // "Noise Level" and "Reverb Wet": the square of the value.
    static double levelGainForValue (double x) noexcept { return x * x; }
    static double attackSecondsForValue (double x) noexcept { return x; }
    // The share of the longest decay: 10 ms to 500 ms for "Decay Short", 100 ms to 4 s
    // for "Decay Long".
    static constexpr double longestShortDecaySeconds = 0.5;
    static constexpr double longestLongDecaySeconds = 4.0;
    static double shortDecayFractionForValue (double x) noexcept { return 0.02 + 0.98 * x; }
    static double longDecayFractionForValue (float x) noexcept { return 0.025 + 0.975 * x * x; }
    // Logarithmic scales: 1 Hz to 1 kHz, 2 kHz to 18 kHz, 2 kHz to 15 kHz.
    static double lfoRateForValue (double x) noexcept;
    static double ringModFrequencyForValue (double x) noexcept;
    static double filterCutoffForValue (double x) noexcept;
    static int crusherBitsForValue (float x) noexcept { return (int) (15.0f * x + 1.0f); }

private:
    std::atomic<float> defaultValue;
    std::atomic<float> value;
    const int index;
    const juce::String name;
    VemoProcessor* const processor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FloatParameter)
};
