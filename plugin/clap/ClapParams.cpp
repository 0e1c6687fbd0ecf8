/*
 * Carries parameter values in both directions between the CLAP host and the processor, using the
 * parameter's index as its CLAP id and 0..1 as its range. Host events go straight into the
 * processor through applyHostEvent(), which sets flags that a timer later turns into listener
 * notifications on the message thread. Changes made in the plug-in arrive through the processor's
 * listener callbacks, wait in the toHost queue and leave through pushQueuedChangesToHost(). Two
 * thread-local flags keep host changes from being echoed and flush requests from being made inside
 * an audio callback. The static functions at the end adapt all this to CLAP's C interface.
 */
#include "ClapParams.h"

#include <cmath>

#include "ClapPlugin.h"

namespace
{
// Per thread, because listener callbacks run on the thread that made the change: while the timer
// notifies listeners on one thread, a change made on another is still queued.
thread_local bool suppressEcho = false;
// Read by queueChange(), which must not call request_flush() from the audio thread; CLAP forbids
// that.
thread_local bool insideAudioCallback = false;

clap_event_header_t outputHeader (std::uint32_t size, std::uint16_t type) noexcept
{
    // The time is 0, so outgoing parameter events sit at the start of the block.
    return { size, 0, CLAP_CORE_EVENT_SPACE_ID, type, 0 };
}
} // namespace

// The earlier value is restored rather than false, so an inner scope that ends does not switch
// echoing back on for the outer one.
ClapParams::ScopedNoEcho::ScopedNoEcho() noexcept : previous (suppressEcho) { suppressEcho = true; }
ClapParams::ScopedNoEcho::~ScopedNoEcho() { suppressEcho = previous; }

// Nests like ScopedNoEcho: leaving an inner scope keeps the thread marked until the outermost one
// ends.
ClapParams::ScopedAudioThreadScope::ScopedAudioThreadScope() noexcept : previous (insideAudioCallback) { insideAudioCallback = true; }
ClapParams::ScopedAudioThreadScope::~ScopedAudioThreadScope() { insideAudioCallback = previous; }

//==============================================================================
ClapParams::ClapParams (ClapPlugin& ownerToUse, juce::AudioProcessor& processorToUse)
    : owner (ownerToUse),
      processor (processorToUse),
      parameters (processorToUse.getParameters()),
      bypassParameter (processorToUse.getBypassParameter()),
      changedByHost (new std::atomic<bool>[(size_t) juce::jmax (1, parameters.size())])
{
    // The atomics are set before the listener and the timer start, as either could otherwise meet
    // uninitialised flags. The array has at least one element, even for a processor without
    // parameters.
    for (int i = 0; i < juce::jmax (1, parameters.size()); ++i)
        changedByHost[(size_t) i].store (false, std::memory_order_relaxed);

    processor.addListener (this);
    // Often enough for knobs to follow automation smoothly, rarely enough to cost nothing.
    startTimerHz (30);
}

ClapParams::~ClapParams()
{
    // Both sources of callbacks are cut off before the members they use are destroyed.
    stopTimer();
    processor.removeListener (this);
}

juce::AudioProcessorParameter* ClapParams::findParameter (clap_id id) const noexcept
{
    // The comparison is unsigned, so one test also rejects CLAP_INVALID_ID, the largest 32-bit
    // value. Callers rely on nullptr for every id out of range.
    return id < (clap_id) parameters.size() ? parameters.getUnchecked ((int) id) : nullptr;
}

//==============================================================================
std::uint32_t ClapParams::count() const noexcept { return (std::uint32_t) parameters.size(); }

bool ClapParams::getInfo (std::uint32_t index, clap_param_info_t* info) const
{
    auto* parameter = findParameter (index);
    if (parameter == nullptr || info == nullptr)
        return false;

    *info = {};
    // The index serves as the id, so host events and queued changes need no lookup table. It also
    // means that reordering the processor's parameters changes their ids.
    info->id = index;
    info->flags = parameter->isAutomatable() ? CLAP_PARAM_IS_AUTOMATABLE : 0;
    // Stepped over the range 0..1 leaves the host two values, off and on.
    if (parameter == bypassParameter)
        info->flags |= CLAP_PARAM_IS_BYPASS | CLAP_PARAM_IS_STEPPED;
    // Ids are indices already: a cookie would save the host nothing.
    info->cookie = nullptr;
    // getName() limits characters while copyToUTF8() limits bytes, terminator included. Both are
    // needed, as a name with multi-byte characters can fit the first limit and exceed the second.
    parameter->getName (CLAP_NAME_SIZE - 1).copyToUTF8 (info->name, CLAP_NAME_SIZE);
    info->module[0] = 0;
    // The host sees the processor's normalised range, so values pass in both directions without
    // scaling.
    info->min_value = 0.0;
    info->max_value = 1.0;
    info->default_value = (double) parameter->getDefaultValue();
    return true;
}

bool ClapParams::getValue (clap_id id, double* value) const
{
    auto* parameter = findParameter (id);
    if (parameter == nullptr || value == nullptr)
        return false;
    *value = (double) parameter->getValue();
    return true;
}

bool ClapParams::valueToText (clap_id id, double value, char* display, std::uint32_t size) const
{
    auto* parameter = findParameter (id);
    // A size of 0 would make the length below -1, and NaN would pass through jlimit() unchanged,
    // since its comparisons are all false.
    if (parameter == nullptr || display == nullptr || size == 0 || ! std::isfinite (value))
        return false;
    // One place is kept for the terminator: a 16-byte buffer asks for at most 15 characters.
    // copyToUTF8() then enforces the limit in bytes.
    const auto text = parameter->getText ((float) juce::jlimit (0.0, 1.0, value), (int) size - 1);
    text.copyToUTF8 (display, size);
    return true;
}

bool ClapParams::textToValue (clap_id id, const char* display, double* value) const
{
    auto* parameter = findParameter (id);
    if (parameter == nullptr || display == nullptr || value == nullptr)
        return false;
    *value = (double) parameter->getValueForText (juce::String::fromUTF8 (display));
    // When this returns false, *value has already been overwritten with the non-finite result.
    return std::isfinite (*value);
}

void ClapParams::flush (const clap_input_events_t* in, const clap_output_events_t* out) noexcept
{
    // Covers the whole call: a listener callback set off by a host event then queues its change
    // without asking for another flush.
    const ScopedAudioThreadScope audioThread;
    const std::uint32_t numEvents = in != nullptr ? in->size (in) : 0;
    for (std::uint32_t i = 0; i < numEvents; ++i)
        if (const auto* event = in->get (in, i))
            applyHostEvent (*event);
    // Runs after the host's events, so changes they cause in the plug-in can leave in the same
    // call.
    pushQueuedChangesToHost (out);
}

//==============================================================================
void ClapParams::applyHostEvent (const clap_event_header_t& event) noexcept
{
    // The size test comes before the cast below, which would otherwise read past a shorter event.
    // Other event types are ignored.
    if (event.space_id != CLAP_CORE_EVENT_SPACE_ID || event.type != CLAP_EVENT_PARAM_VALUE
        || event.size < sizeof (clap_event_param_value_t))
        return;

    const auto& change = reinterpret_cast<const clap_event_param_value_t&> (event);
    auto* parameter = findParameter (change.param_id);
    if (parameter == nullptr || ! std::isfinite (change.value))
        return;

    // setValue() routes the value into the engine and notifies nobody; the host is
    // the one that made the change.
    parameter->setValue ((float) juce::jlimit (0.0, 1.0, change.value));
    // Marks the parameter first and the summary flag second, with release order. When
    // timerCallback() sees the summary flag, it therefore also sees the mark. The index is in
    // range because findParameter() accepted the id.
    changedByHost[change.param_id].store (true, std::memory_order_relaxed);
    anyChangedByHost.store (true, std::memory_order_release);
}

void ClapParams::pushQueuedChangesToHost (const clap_output_events_t* out) noexcept
{
    if (out == nullptr)
        return;

    // front() leaves the item in the queue, and change points into its cell, so it is valid only
    // until pop(). Taking items strictly in order keeps a gesture's begin, values and end in
    // sequence.
    while (const auto* change = toHost.front())
    {
        bool pushed = false;
        if (change->kind == ClapParamChange::Kind::value)
        {
            clap_event_param_value_t event {};
            event.header = outputHeader (sizeof (event), CLAP_EVENT_PARAM_VALUE);
            event.param_id = change->paramId;
            event.cookie = nullptr;
            // In CLAP, -1 in these four fields is a wildcard: the value applies to the parameter
            // as a whole and not to a single note.
            event.note_id = -1;
            event.port_index = -1;
            event.channel = -1;
            event.key = -1;
            event.value = change->value;
            pushed = out->try_push (out, &event.header);
        }
        else
        {
            clap_event_param_gesture_t event {};
            event.header = outputHeader (sizeof (event), change->kind == ClapParamChange::Kind::gestureBegin
                                                             ? CLAP_EVENT_PARAM_GESTURE_BEGIN
                                                             : CLAP_EVENT_PARAM_GESTURE_END);
            event.param_id = change->paramId;
            pushed = out->try_push (out, &event.header);
        }

        // A host that takes no more this time gets the rest next time.
        if (! pushed)
            break;
        // Popped only once the host has accepted the event, so a refused one is the first to be
        // offered next time.
        toHost.pop();
    }
}

//==============================================================================
void ClapParams::queueChange (ClapParamChange::Kind kind, int index, double value) noexcept
{
    // Drops changes made under ScopedNoEcho, which came from the host in the first place, and
    // indices such as -1 that would turn into a huge id.
    if (suppressEcho || ! juce::isPositiveAndBelow (index, parameters.size()))
        return;

    // A full queue is only noted here, as this may run on the audio thread; timerCallback() writes
    // the log message.
    if (! toHost.push ({ kind, (std::uint32_t) index, value }))
        changeDropped.store (true, std::memory_order_relaxed);

    // While processing, the next process() call takes it anyway.
    if (! insideAudioCallback && ! owner.isProcessing())
        if (const auto* hostParams = owner.getHostExtensions().params; hostParams != nullptr && hostParams->request_flush != nullptr)
            hostParams->request_flush (owner.getHost());
}

void ClapParams::audioProcessorParameterChanged (juce::AudioProcessor*, int index, float newValue)
{
    // May be called on whichever thread changed the parameter, which is why the queue accepts
    // several producers.
    queueChange (ClapParamChange::Kind::value, index, (double) newValue);
}

void ClapParams::audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index)
{
    // Gesture events carry no value; the 0.0 is not sent on.
    queueChange (ClapParamChange::Kind::gestureBegin, index, 0.0);
}

void ClapParams::audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index)
{
    queueChange (ClapParamChange::Kind::gestureEnd, index, 0.0);
}

void ClapParams::audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details)
{
    // The changes are gathered into one set of bits, so a notice that reports new latency and new
    // parameter info makes a single request. The host is told later, on its main thread.
    std::uint32_t work = 0;
    if (details.parameterInfoChanged)
        work |= ClapPlugin::rescanParameterInfo;
    if (details.nonParameterStateChanged)
        work |= ClapPlugin::markStateDirty;
    if (details.latencyChanged)
        work |= ClapPlugin::latencyChanged;
    if (work != 0)
        owner.requestMainThreadWork (work);
}

void ClapParams::timerCallback()
{
    // exchange() clears the flag as it reads it, so a tick logs at most one warning however many
    // changes were lost.
    if (changeDropped.exchange (false, std::memory_order_relaxed))
        owner.log (CLAP_LOG_WARNING, "Vemo: parameter changes were dropped, the host did not take them in time");

    // Saves scanning every parameter when nothing changed. The summary flag is cleared before the
    // scan, so a change that arrives during it sets the flag again and is found by the next tick
    // at the latest.
    if (! anyChangedByHost.exchange (false, std::memory_order_acquire))
        return;

    // The editor's listeners hear of the host's values here, on the message thread;
    // the notification must not travel back to the host as a change of ours.
    const ScopedNoEcho noEcho;
    // Several host values between two ticks become one notification with the current value. The
    // notification also reaches this object's audioProcessorParameterChanged() on this same
    // thread, where queueChange() returns early because of noEcho.
    for (int i = 0; i < parameters.size(); ++i)
        if (changedByHost[(size_t) i].exchange (false, std::memory_order_acq_rel))
            parameters.getUnchecked (i)->sendValueChangedMessageToListeners (parameters.getUnchecked (i)->getValue());
}

//==============================================================================
struct ClapParams::Thunks
{
    static ClapParams& of (const clap_plugin_t* plugin) { return ClapPlugin::from (plugin).getParams(); }

    static std::uint32_t count (const clap_plugin_t* plugin) { return of (plugin).count(); }

    static bool getInfo (const clap_plugin_t* plugin, std::uint32_t index, clap_param_info_t* info)
    {
        // The host calls through a C interface, which exceptions must not cross. Building names
        // and texts can throw, so a failure is reported as false.
        try
        {
            return of (plugin).getInfo (index, info);
        }
        catch (...)
        {
            return false;
        }
    }

    static bool getValue (const clap_plugin_t* plugin, clap_id id, double* value) { return of (plugin).getValue (id, value); }

    static bool valueToText (const clap_plugin_t* plugin, clap_id id, double value, char* display, std::uint32_t size)
    {
        try
        {
            return of (plugin).valueToText (id, value, display, size);
        }
        catch (...)
        {
            return false;
        }
    }

    static bool textToValue (const clap_plugin_t* plugin, clap_id id, const char* display, double* value)
    {
        try
        {
            return of (plugin).textToValue (id, display, value);
        }
        catch (...)
        {
            return false;
        }
    }

    static void flush (const clap_plugin_t* plugin, const clap_input_events_t* in, const clap_output_events_t* out)
    {
        of (plugin).flush (in, out);
    }
};

// Initialised by position, so the entries must stay in the order of the fields in
// clap_plugin_params_t.
const clap_plugin_params_t ClapParams::extension = {
    Thunks::count,
    Thunks::getInfo,
    Thunks::getValue,
    Thunks::valueToText,
    Thunks::textToValue,
    Thunks::flush,
};
