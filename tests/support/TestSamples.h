#pragma once

#include <cstdint>
#include <functional>

#include <juce_audio_formats/juce_audio_formats.h>

// Sample files the tests write for themselves.
namespace TestSamples
{
using Generator = std::function<float (int channel, int index)>;

// Writes a WAV or AIFF file (by the file's ending) of numSamples frames, 16-bit unless
// told; a 32-bit WAV holds floats, written as the generator gives them (NaN included).
bool write (const juce::File& file, int numChannels, double sampleRate, int numSamples, const Generator& generator,
            int bitsPerSample = 16);

Generator sine (double frequency, double sampleRate, float amplitude = 0.5f);

// A WAV header with chosen fields over a little PCM data, for broken files.
void writeRawWav (const juce::File& file, juce::uint32 sampleRate, juce::uint16 channels, juce::uint32 dataBytes,
                  int actualDataBytes, juce::uint16 bitsPerSample = 16);

// The fields of an AIFF file (FORM/AIFF with a COMM and an SSND chunk) over a little
// big-endian PCM data. The defaults give a sound file that loads; a test changes the
// fields it wants wrong.
struct RawAiff
{
    juce::uint16 channels = 1;
    juce::uint32 frames = 1000;
    juce::uint16 bits = 16;
    // Written as an 80-bit extended number; infinity and NaN get the exponent of all ones.
    double sampleRate = 44100.0;
    bool withSoundData = true;               // the SSND chunk
    juce::uint32 dataOffset = 0;             // the SSND chunk's offset field (no bytes are written for it)
    std::int64_t claimedSoundDataBytes = -1; // the SSND chunk's size field; below 0, the true size
    int dataBytes = 2000;                    // bytes of sound written
    int keepBytes = -1;                      // the file is cut after this many bytes; below 0, kept whole
};

void writeRawAiff (const juce::File& file, const RawAiff& fields);

// A fresh folder for one test's files.
juce::File freshFolder (const juce::String& name);
} // namespace TestSamples
