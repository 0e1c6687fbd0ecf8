#pragma once

// What every deliverable must show a host: the 35 parameters in order, with their
// defaults and default texts, and texts that must read back as the value they show.
// One table for all formats, so they cannot drift apart. Plain C++: the CLAP test
// host, which links no framework, includes it too.

namespace ExpectedParameters
{
struct Parameter
{
    const char* name;
    float defaultValue; // normalised 0..1
    const char* defaultText;
};

constexpr int count = 35;
constexpr int bypassIndex = 31;

inline constexpr Parameter table[count] = {
    { "Noise Grain", 0.0f, "0%" },
    { "Noise Level", 1.0f, "0.0dB" },
    { "Noise Stereo", 0.0f, "off" },
    { "Noise Power", 1.0f, "1" },
    { "Sample Pitch", 0.5f, "0st" },
    { "Sample Gain", 0.71f, "0.0dB" },
    { "Sample Start", 0.0f, "0%" },
    { "Sample Post Filter", 0.0f, "pre" },
    { "Sample Power", 1.0f, "1" },
    { "Attack Short", 0.0f, "0ms" },
    { "Attack Long", 0.0f, "0ms" },
    { "Decay Short", 0.2f, "108ms" },
    { "Decay Long", 0.5f, "1.1sec" },
    { "LFO Rate", 0.5f, "31.62Hz" },
    { "LFO Depth", 0.0f, "0%" },
    { "LFO Destination", 0.0f, "Noise Grain" },
    { "LFO Power", 1.0f, "1" },
    { "RingMod Freq", 0.5f, "6.00kHz" },
    { "RingMod Depth", 0.0f, "0%" },
    { "RingMod Power", 1.0f, "on" },
    { "Filter Frequency", 0.5f, "5.48kHz" },
    { "Filter Resonance", 0.0f, "0%" },
    { "Filter Power", 1.0f, "1" },
    { "Crusher Bit", 1.0f, "16bit" },
    { "Crusher Rate", 0.0f, "1x" },
    { "Crusher Power", 1.0f, "1" },
    { "Reverb Size", 0.5f, "50%" },
    { "Reverb Wet", 0.0f, "0%" },
    { "Reverb Power", 1.0f, "1" },
    { "Randomness", 0.1f, "10%" },
    { "Master Gain", 0.71f, "0.0dB" },
    { "Bypass", 0.0f, "off" },
    { "Sample Pitch 2", 0.5f, "0st" },
    { "Sample Gain 2", 0.71f, "0.0dB" },
    { "Sample Start 2", 0.0f, "0%" },
};

// A value, the text it shows, and how close that text reads back to the value (the
// text's own precision, in normalised units).
struct TextSample
{
    int index;
    float value;
    const char* text;
    float readBackTolerance;
};

inline constexpr TextSample textSamples[] = {
    { 17, 0.5f, "6.00kHz", 0.001f }, // RingMod Freq
    { 17, 1.0f, "18.00kHz", 0.001f },
    { 20, 0.5f, "5.48kHz", 0.001f }, // Filter Frequency
    { 4, 0.75f, "+12.0st", 0.002f }, // Sample Pitch
    { 4, 0.25f, "-12.0st", 0.002f },
    { 26, 0.5f, "50%", 0.01f },  // Reverb Size
    { 31, 1.0f, "on", 0.0f },    // Bypass
    { 7, 1.0f, "post", 0.0f },   // Sample Post Filter
    { 23, 0.0f, "1bit", 0.07f }, // Crusher Bit
};

// Normalised values every text must survive: shown, read back and shown again, the
// text stays the same.
inline constexpr float roundTripValues[] = { 0.0f, 0.1f, 0.25f, 0.33f, 0.5f, 0.71f, 0.8f, 1.0f };
} // namespace ExpectedParameters
