/*
 * Turns the host's CLAP transport into the framework's position info, converting fixed-point times
 * to doubles. setTransport() starts a block and resets the offset, setBlockOffset() then moves it
 * along, and getPosition() reads both, so the calls must come in that order.
 */
#include "ClapPlayHead.h"

#include <cmath>

#include <clap/fixedpoint.h>

namespace
{
double beats (clap_beattime time) noexcept { return (double) time / (double) CLAP_BEATTIME_FACTOR; }
double seconds (clap_sectime time) noexcept { return (double) time / (double) CLAP_SECTIME_FACTOR; }
} // namespace

void ClapPlayHead::setTransport (const clap_event_transport_t* newTransport, double newSampleRate) noexcept
{
    hasTransport = newTransport != nullptr;
    // A null transport leaves the old copy in place, but getPosition() returns empty before
    // reading it.
    if (hasTransport)
        transport = *newTransport;
    // The comparison also catches NaN; getPosition() divides by this rate.
    sampleRate = newSampleRate > 0.0 ? newSampleRate : 44100.0;
    blockOffset = 0;
}

juce::Optional<juce::AudioPlayHead::PositionInfo> ClapPlayHead::getPosition() const
{
    if (! hasTransport)
        return {};

    PositionInfo info;
    const auto flags = transport.flags;
    const double offsetSeconds = blockOffset / sampleRate;
    const bool hasTempo = (flags & CLAP_TRANSPORT_HAS_TEMPO) != 0;

    if (hasTempo)
        info.setBpm (transport.tempo);

    if ((flags & CLAP_TRANSPORT_HAS_TIME_SIGNATURE) != 0)
        info.setTimeSignature (TimeSignature { (int) transport.tsig_num, (int) transport.tsig_denom });

    if ((flags & CLAP_TRANSPORT_HAS_BEATS_TIMELINE) != 0)
    {
        // Parts of a split block start later than the block's own position.
        const double advance = hasTempo ? offsetSeconds * transport.tempo / 60.0 : 0.0;
        // With 24000 samples of offset at 48000 Hz and 120 BPM, 0.5 s adds 0.5 * 120 / 60 = 1
        // beat. Without a tempo, each part reports the block's own start.
        info.setPpqPosition (beats (transport.song_pos_beats) + advance);
        info.setPpqPositionOfLastBarStart (beats (transport.bar_start));
        info.setBarCount (transport.bar_number);
        info.setLoopPoints (LoopPoints { beats (transport.loop_start_beats), beats (transport.loop_end_beats) });
    }

    if ((flags & CLAP_TRANSPORT_HAS_SECONDS_TIMELINE) != 0)
    {
        const double time = seconds (transport.song_pos_seconds) + offsetSeconds;
        info.setTimeInSeconds (time);
        info.setTimeInSamples ((juce::int64) std::llround (time * sampleRate));
    }

    info.setIsPlaying ((flags & CLAP_TRANSPORT_IS_PLAYING) != 0);
    info.setIsRecording ((flags & CLAP_TRANSPORT_IS_RECORDING) != 0);
    info.setIsLooping ((flags & CLAP_TRANSPORT_IS_LOOP_ACTIVE) != 0);
    return info;
}
