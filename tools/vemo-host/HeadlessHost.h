#pragma once

#include <memory>
#include <vector>

#include <juce_audio_processors/juce_audio_processors.h>

// Loads a plug-in from a file through the framework's hosting classes and drives it
// without any display: parameters, MIDI, rendering and state.
class HeadlessHost
{
public:
    struct ParameterRow
    {
        int index = 0;
        juce::String name;
        float value = 0.0f;
        float defaultValue = 0.0f;
        juce::String text;
    };

    HeadlessHost();
    ~HeadlessHost();

    // Loads the plug-in at path (a .vst3 bundle or a VST2 .so). Returns an empty text on
    // success, else what went wrong.
    juce::String load (const juce::File& path, double sampleRate, int blockSize);
    juce::AudioPluginInstance* getInstance() const noexcept { return instance.get(); }
    juce::String getFormatName() const;

    std::vector<ParameterRow> listParameters() const;
    juce::AudioProcessorParameter* findParameter (const juce::String& nameOrIndex) const;
    bool setParameter (const juce::String& nameOrIndex, float normalisedValue);
    bool setParameterFromText (const juce::String& nameOrIndex, const juce::String& text);

    // Renders the given number of samples; events carry their time in seconds.
    juce::AudioBuffer<float> render (const juce::MidiMessageSequence& events, int numSamples, int numOutputChannels = 2);

    // The sizes of the blocks a render hands the plug-in, over and over (uneven, as some
    // hosts send them); the plug-in is prepared for the largest. Empty: the block size.
    void setBlockSizes (std::vector<int> sizes);

    // The plug-in's own state bytes, as every format carries them (a VST3 host's
    // wrapper and a VST2 bank are taken off).
    juce::MemoryBlock saveState() const;
    void restoreState (const juce::MemoryBlock& state);

    // Presets through the format's own state: the saved file is the plug-in's state
    // element as XML text (without the host-only preset path and lock list); loading
    // one restores it as a state whose preset path names the file.
    juce::String savePresetFile (const juce::File& file) const;
    juce::String loadPresetFile (const juce::File& file);

    double getSampleRate() const noexcept { return sampleRate; }
    int getBlockSize() const noexcept { return blockSize; }

private:
    juce::AudioPluginFormatManager formats;
    std::unique_ptr<juce::AudioPluginInstance> instance;
    double sampleRate = 44100.0;
    int blockSize = 512;
    std::vector<int> blockSizes;
};
