#pragma once

#include <atomic>
#include <memory>

#include <clap/events.h>
#include <clap/ext/params.h>

#include <juce_audio_processors/juce_audio_processors.h>

#include "ClapParamQueue.h"

class ClapPlugin;

// The params extension. A parameter's CLAP id is its index in the processor and its
// value the framework's normalised 0..1 value.
//
// Both directions, and what keeps them from echoing:
//  - Host to plug-in: CLAP_EVENT_PARAM_VALUE in process() or flush() reaches the
//    parameter's setValue(), which routes it into the engine and tells no listener.
//    The editor learns of it from a timer on the message thread, which sends the
//    listener notification while our own listener knows to ignore it.
//  - Plug-in to host: the editor's gestures and setValueNotifyingHost() values reach
//    our AudioProcessorListener, go into a lock-free queue and leave as
//    GESTURE_BEGIN / PARAM_VALUE / GESTURE_END output events in the next process()
//    or flush(); outside processing we ask the host for a flush.
class ClapParams : private juce::AudioProcessorListener,
                   private juce::Timer
{
public:
    // Message thread (the listener and the timer live there).
    ClapParams (ClapPlugin& owner, juce::AudioProcessor& processor);
    ~ClapParams() override;

    static const clap_plugin_params_t extension;

    // Audio thread (or the main thread in flush() while inactive). Applies a
    // CLAP_EVENT_PARAM_VALUE; other events are ignored.
    void applyHostEvent (const clap_event_header_t& event) noexcept;
    // Same threads: drains the queue of the plug-in's own changes into out.
    void pushQueuedChangesToHost (const clap_output_events_t* out) noexcept;

    // While one exists on a thread, our listener takes the processor's notifications
    // as the processor's own business (a state being loaded, the host's values being
    // shown in the editor) and sends nothing to the host.
    class ScopedNoEcho
    {
    public:
        ScopedNoEcho() noexcept;
        ~ScopedNoEcho();

    private:
        bool previous;
        JUCE_DECLARE_NON_COPYABLE (ScopedNoEcho)
    };

    // Marks the audio thread for the duration of process() and flush(): the host
    // is not to be asked for a flush from inside one.
    class ScopedAudioThreadScope
    {
    public:
        ScopedAudioThreadScope() noexcept;
        ~ScopedAudioThreadScope();

    private:
        bool previous;
        JUCE_DECLARE_NON_COPYABLE (ScopedAudioThreadScope)
    };

private:
    struct Thunks;
    friend struct Thunks;

    juce::AudioProcessorParameter* findParameter (clap_id id) const noexcept;

    std::uint32_t count() const noexcept;
    bool getInfo (std::uint32_t index, clap_param_info_t* info) const;
    bool getValue (clap_id id, double* value) const;
    bool valueToText (clap_id id, double value, char* display, std::uint32_t size) const;
    bool textToValue (clap_id id, const char* display, double* value) const;
    void flush (const clap_input_events_t* in, const clap_output_events_t* out) noexcept;

    void queueChange (ClapParamChange::Kind kind, int index, double value) noexcept;

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float newValue) override;
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override;
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override;
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override;
    void timerCallback() override;

    ClapPlugin& owner;
    juce::AudioProcessor& processor;
    const juce::Array<juce::AudioProcessorParameter*> parameters;
    juce::AudioProcessorParameter* const bypassParameter;

    ClapParamQueue<ClapParamChange, 4096> toHost;
    std::atomic<bool> changeDropped { false };
    // Set by the host's changes, cleared by the timer that shows them in the editor.
    std::unique_ptr<std::atomic<bool>[]> changedByHost;
    std::atomic<bool> anyChangedByHost { false };

    JUCE_DECLARE_NON_COPYABLE (ClapParams)
};
