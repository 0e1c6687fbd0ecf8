#pragma once

#include <cstdint>
#include <vector>

#include <clap/process.h>

#include <juce_audio_processors/juce_audio_processors.h>

class ClapParams;
class ClapPlayHead;

// Runs the processor for one CLAP process() call. The block is split at every
// parameter change the host sends, so a change lands on its sample; notes and MIDI
// go into each part's MidiBuffer at their offsets, and the processor's MIDI output
// goes back out as CLAP MIDI events. Everything it needs is allocated in prepare().
class ClapRenderer
{
public:
    // Main thread, while the plug-in is inactive.
    void prepare (int numOutputChannels, std::uint32_t maxFramesPerBlock);

    // Audio thread.
    clap_process_status process (const clap_process_t& process, juce::AudioProcessor& processor,
                                 ClapParams& params, ClapPlayHead& playHead, double sampleRate) noexcept;

private:
    void renderPart (const clap_process_t& process, juce::AudioProcessor& processor, ClapPlayHead& playHead,
                     std::uint32_t start, std::uint32_t length) noexcept;

    juce::MidiBuffer midi;
    juce::AudioBuffer<float> scratch; // stands in for channels the host does not give
    juce::AudioBuffer<float> part;    // refers to the host's buffers, never owns
    std::vector<float*> channelPointers;
    int numChannels = 0;
    std::uint32_t maxFrames = 0;
};
