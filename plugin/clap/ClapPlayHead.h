#pragma once

#include <clap/events.h>

#include <juce_audio_basics/juce_audio_basics.h>

// The host's transport, as the processor asks for it during processBlock(). Set once
// per process() call and moved on for each part of a split block; holds a copy, so
// nothing is allocated and nothing points into the host's memory after process().
class ClapPlayHead : public juce::AudioPlayHead
{
public:
    // Audio thread. A null transport means the host runs free (no timeline).
    void setTransport (const clap_event_transport_t* transport, double sampleRate) noexcept;
    // Audio thread: the first sample of the part being rendered, within the block.
    void setBlockOffset (int samples) noexcept { blockOffset = samples; }

    juce::Optional<PositionInfo> getPosition() const override;

private:
    clap_event_transport_t transport {};
    bool hasTransport = false;
    double sampleRate = 44100.0;
    int blockOffset = 0;
};
