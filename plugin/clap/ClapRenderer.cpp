#include "ClapRenderer.h"

#include <algorithm>

#include "ClapMidiEvents.h"
#include "ClapParams.h"
#include "ClapPlayHead.h"

namespace
{
// Room for the events of a busy block without the buffer ever growing on the audio
// thread: a short MIDI event takes about a dozen bytes in a MidiBuffer.
constexpr int midiBufferBytes = 64 * 1024;

bool isParameterEvent (const clap_event_header_t& event) noexcept
{
    return event.space_id == CLAP_CORE_EVENT_SPACE_ID && event.type == CLAP_EVENT_PARAM_VALUE;
}
} // namespace

void ClapRenderer::prepare (int outputChannels, std::uint32_t maxFramesPerBlock)
{
    numChannels = juce::jmax (0, outputChannels);
    maxFrames = juce::jmax<std::uint32_t> (1, maxFramesPerBlock);
    scratch.setSize (juce::jmax (1, numChannels), (int) maxFrames);
    channelPointers.assign ((size_t) juce::jmax (1, numChannels), nullptr);
    midi.ensureSize (midiBufferBytes);
    midi.clear();
}

clap_process_status ClapRenderer::process (const clap_process_t& process, juce::AudioProcessor& processor,
                                           ClapParams& params, ClapPlayHead& playHead, double sampleRate) noexcept
{
    juce::ScopedNoDenormals noDenormals;
    const ClapParams::ScopedAudioThreadScope audioThread;
    const std::uint32_t frames = process.frames_count;

    // Changes made in the editor since the last block go out first, at the start.
    params.pushQueuedChangesToHost (process.out_events);
    playHead.setTransport (process.transport, sampleRate);

    const auto* in = process.in_events;
    const std::uint32_t numEvents = in != nullptr ? in->size (in) : 0;
    std::uint32_t next = 0;

    if (frames == 0)
    {
        // Nothing to render: parameter changes still apply, notes have no time to sound.
        for (; next < numEvents; ++next)
            if (const auto* event = in->get (in, next); event != nullptr && isParameterEvent (*event))
                params.applyHostEvent (*event);
        return CLAP_PROCESS_CONTINUE;
    }

    for (std::uint32_t start = 0; start < frames;)
    {
        midi.clear();
        std::uint32_t end = std::min (frames, start + maxFrames);

        for (; next < numEvents; ++next)
        {
            const auto* event = in->get (in, next);
            if (event == nullptr)
                continue;

            // Events past the block belong to its last sample; events out of order to
            // the part being rendered.
            const std::uint32_t time = std::min (event->time, frames - 1);
            const bool isParameter = isParameterEvent (*event);
            if (time > start && (time >= end || isParameter))
            {
                if (isParameter)
                    end = std::min (end, time);
                break;
            }

            if (isParameter)
                params.applyHostEvent (*event);
            else
                ClapMidiEvents::appendToMidiBuffer (*event, midi, (int) (std::max (time, start) - start));
        }

        renderPart (process, processor, playHead, start, end - start);
        start = end;
    }

    // Channels the host has beyond the processor's stay silent.
    if (process.audio_outputs_count > 0 && process.audio_outputs != nullptr)
    {
        for (std::uint32_t port = 0; port < process.audio_outputs_count; ++port)
        {
            auto& output = process.audio_outputs[port];
            output.constant_mask = 0;
            if (output.data32 == nullptr)
                continue;
            const std::uint32_t first = port == 0 ? (std::uint32_t) numChannels : 0;
            for (std::uint32_t channel = first; channel < output.channel_count; ++channel)
                if (output.data32[channel] != nullptr)
                    std::fill (output.data32[channel], output.data32[channel] + frames, 0.0f);
        }
    }

    return CLAP_PROCESS_CONTINUE;
}

void ClapRenderer::renderPart (const clap_process_t& process, juce::AudioProcessor& processor, ClapPlayHead& playHead,
                               std::uint32_t start, std::uint32_t length) noexcept
{
    const clap_audio_buffer_t* output = process.audio_outputs_count > 0 ? process.audio_outputs : nullptr;
    const std::uint32_t hostChannels = output != nullptr && output->data32 != nullptr ? output->channel_count : 0;

    for (int channel = 0; channel < numChannels; ++channel)
    {
        float* hostChannel = (std::uint32_t) channel < hostChannels ? output->data32[channel] : nullptr;
        channelPointers[(size_t) channel] = hostChannel != nullptr ? hostChannel + start : scratch.getWritePointer (channel);
    }

    part.setDataToReferTo (channelPointers.data(), numChannels, (int) length);
    playHead.setBlockOffset ((int) start);

    // Under the processor's callback lock, as every framework wrapper renders: a state
    // or sample load on the main thread suspends processing under that lock and expects
    // no block to run until it resumes.
    {
        const juce::ScopedLock callbackLock (processor.getCallbackLock());
        if (processor.isSuspended())
        {
            part.clear();
            midi.clear();
        }
        else
        {
            processor.processBlock (part, midi);
        }
    }

    ClapMidiEvents::pushToHost (midi, start, process.frames_count, process.out_events);
}
