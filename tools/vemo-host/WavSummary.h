#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

namespace WavSummary
{
struct Levels
{
    double seconds = 0.0;
    float peak = 0.0f;
    double rms = 0.0;
    int channels = 0;
    // Samples that are NaN or infinite, and where the first of them lies.
    juce::int64 nonFinite = 0;
    int firstNonFiniteChannel = -1;
    int firstNonFiniteSample = -1;
};

Levels measure (const juce::AudioBuffer<float>& audio, double sampleRate);
// "2.00 s, 2 channels at 44100 Hz, peak -3.1 dBFS, RMS -18.4 dBFS" (or "... silent").
juce::String describe (const Levels& levels, double sampleRate);
// What is wrong with a render that no file can show (a WAV writer turns NaN into
// silence), or empty when nothing is.
juce::String faultOf (const Levels& levels, double sampleRate);
bool writeWav (const juce::File& file, const juce::AudioBuffer<float>& audio, double sampleRate, juce::String& error);
bool readWav (const juce::File& file, juce::AudioBuffer<float>& audio, double& sampleRate);
} // namespace WavSummary
