#pragma once

#include <functional>

#include <juce_audio_formats/juce_audio_formats.h>

// Sample files the tests write for themselves.
namespace TestSamples
{
using Generator = std::function<float (int channel, int index)>;

// Writes a 16-bit WAV or AIFF file (by the file's ending) of numSamples frames.
bool write (const juce::File& file, int numChannels, double sampleRate, int numSamples, const Generator& generator);

Generator sine (double frequency, double sampleRate, float amplitude = 0.5f);

// A WAV header with chosen fields over a little PCM data, for broken files.
void writeRawWav (const juce::File& file, juce::uint32 sampleRate, juce::uint16 channels, juce::uint32 dataBytes,
                  int actualDataBytes);

// A fresh folder for one test's files.
juce::File freshFolder (const juce::String& name);
} // namespace TestSamples
