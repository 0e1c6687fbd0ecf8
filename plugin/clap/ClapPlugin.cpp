/*
 * Fills in the CLAP function table for one plug-in instance and answers its calls with a framework
 * processor. Static thunks recover the object from plugin_data; init() looks up the host's
 * extensions and builds the processor, parameters and editor on the message thread, activate()
 * sizes the buffers, process() hands blocks to the renderer, and destroy() undoes init() in
 * reverse. The atomic active flag tells the audio thread that preparation is complete. Work meant
 * for the host's main thread gathers as bits in one atomic word until the host calls back.
 */
#include "ClapPlugin.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "ClapGui.h"
#include "ClapParams.h"
#include "ClapPorts.h"
#include "ClapState.h"

namespace
{
// Blocks longer than this are rendered in pieces of this length; the processor never
// has to prepare for what a host may name as its maximum (up to 2^32 - 1 frames).
constexpr std::uint32_t largestPreparedBlock = 1u << 16;

// The cast is unchecked, so the type must be the one CLAP pairs with the id. A host without the
// function or the extension gives null here, which is why callers test the stored pointers before
// use.
template <typename Extension>
const Extension* hostExtension (const clap_host_t* host, const char* id)
{
    return host->get_extension != nullptr ? static_cast<const Extension*> (host->get_extension (host, id)) : nullptr;
}

std::uint32_t latencyInSamples (const clap_plugin_t* plugin)
{
    // A negative latency is clamped first, since a cast of -1 would tell the host 4294967295
    // samples.
    return (std::uint32_t) juce::jmax (0, ClapPlugin::from (plugin).getProcessor().getLatencySamples());
}

std::uint32_t tailInSamples (const clap_plugin_t* plugin)
{
    const auto& processor = ClapPlugin::from (plugin).getProcessor();
    const double samples = processor.getTailLengthSeconds() * processor.getSampleRate();
    constexpr auto infinite = (double) std::numeric_limits<std::int32_t>::max();
    // 2 s at 48000 Hz gives 96000. An infinite tail is capped to 2147483647, the value CLAP reads
    // as endless, while infinity times a zero rate is NaN and reports no tail.
    if (std::isnan (samples) || samples <= 0.0)
        return 0;
    return (std::uint32_t) std::llround (juce::jmin (samples, infinite));
}

const clap_plugin_latency_t latencyExtension = { latencyInSamples };
const clap_plugin_tail_t tailExtension = { tailInSamples };
} // namespace

//==============================================================================
struct ClapPlugin::Thunks
{
    static bool init (const clap_plugin_t* plugin)
    {
        // Exceptions must not unwind into the host's C code, so the thunks for set-up, teardown
        // and main-thread work turn them into false or drop them; process() catches its own.
        try
        {
            return from (plugin).init();
        }
        catch (...)
        {
            return false;
        }
    }

    static void destroy (const clap_plugin_t* plugin)
    {
        auto* self = &from (plugin);
        try
        {
            self->destroy();
        }
        catch (...)
        {}
        // The delete stands outside the try so that the object goes even if teardown throws. The
        // clap_plugin struct is a member, so the host's pointer ends here too.
        delete self;
    }

    static bool activate (const clap_plugin_t* plugin, double sampleRate, std::uint32_t minFrames, std::uint32_t maxFrames)
    {
        try
        {
            return from (plugin).activate (sampleRate, minFrames, maxFrames);
        }
        catch (...)
        {
            return false;
        }
    }

    static void deactivate (const clap_plugin_t* plugin)
    {
        try
        {
            from (plugin).deactivate();
        }
        catch (...)
        {}
    }

    static bool startProcessing (const clap_plugin_t* plugin) { return from (plugin).startProcessing(); }
    static void stopProcessing (const clap_plugin_t* plugin) { from (plugin).stopProcessing(); }
    static void reset (const clap_plugin_t* plugin) { from (plugin).reset(); }
    static clap_process_status process (const clap_plugin_t* plugin, const clap_process_t* process) { return from (plugin).process (process); }
    static const void* getExtension (const clap_plugin_t* plugin, const char* id) { return from (plugin).getExtension (id); }

    static void onMainThread (const clap_plugin_t* plugin)
    {
        try
        {
            from (plugin).onMainThread();
        }
        catch (...)
        {}
    }
};

//==============================================================================
ClapPlugin::ClapPlugin (const clap_host_t* hostToUse, const clap_plugin_descriptor_t* descriptor)
    : host (hostToUse)
{
    clapPlugin.desc = descriptor;
    clapPlugin.plugin_data = this;
    clapPlugin.init = Thunks::init;
    clapPlugin.destroy = Thunks::destroy;
    clapPlugin.activate = Thunks::activate;
    clapPlugin.deactivate = Thunks::deactivate;
    clapPlugin.start_processing = Thunks::startProcessing;
    clapPlugin.stop_processing = Thunks::stopProcessing;
    clapPlugin.reset = Thunks::reset;
    clapPlugin.process = Thunks::process;
    clapPlugin.get_extension = Thunks::getExtension;
    clapPlugin.on_main_thread = Thunks::onMainThread;
}

ClapPlugin::~ClapPlugin() = default;

bool ClapPlugin::init()
{
    if (processor != nullptr)
        return true;

    // The host may only be asked for its extensions from init() on.
    hostExtensions.params = hostExtension<clap_host_params_t> (host, CLAP_EXT_PARAMS);
    hostExtensions.state = hostExtension<clap_host_state_t> (host, CLAP_EXT_STATE);
    hostExtensions.gui = hostExtension<clap_host_gui_t> (host, CLAP_EXT_GUI);
    hostExtensions.latency = hostExtension<clap_host_latency_t> (host, CLAP_EXT_LATENCY);
    hostExtensions.log = hostExtension<clap_host_log_t> (host, CLAP_EXT_LOG);
    hostExtensions.threadCheck = hostExtension<clap_host_thread_check_t> (host, CLAP_EXT_THREAD_CHECK);
    // The assertion has to follow the lookup: until threadCheck is set, isOnMainThread() answers
    // true.
    jassert (isOnMainThread());

    messageThread = std::make_unique<juce::SharedResourcePointer<ClapMessageThread>>();
    getMessageThread().callOnMessageThread ([this] {
        // The plug-in's shared code makes the processor (declared by the framework).
        processor.reset (createPluginFilter());
        if (processor == nullptr)
            return;
        // The processor keeps a pointer to this member, so destroy() takes it back before the
        // processor goes.
        processor->setPlayHead (&playHead);
        processor->setRateAndBufferSizeDetails (sampleRate, 512);
        params = std::make_unique<ClapParams> (*this, *processor);
        gui = std::make_unique<ClapGui> (*this);
    });

    if (processor == nullptr)
    {
        // Without a processor the framework reference is given back at once, and getExtension()
        // and activate() keep refusing through their null checks.
        messageThread.reset();
        return false;
    }
    return true;
}

void ClapPlugin::destroy()
{
    jassert (isOnMainThread());
    if (isActive())
    {
        log (CLAP_LOG_HOST_MISBEHAVING, "Vemo: destroyed while active");
        deactivate();
    }

    if (messageThread != nullptr)
    {
        getMessageThread().callOnMessageThread ([this] {
            // The reverse of the order in init(): ClapParams holds a reference to the processor,
            // so it must be gone before the processor is.
            gui.reset();
            params.reset();
            if (processor != nullptr)
                processor->setPlayHead (nullptr);
            processor.reset();
        });
    }
    // The last instance to go shuts the framework down and stops its thread.
    messageThread.reset();
}

bool ClapPlugin::activate (double newSampleRate, std::uint32_t minFrames, std::uint32_t maxFrames)
{
    jassert (isOnMainThread());
    juce::ignoreUnused (minFrames);
    // isfinite() also rejects NaN, which the comparison with zero would let through. A second
    // activation is refused because the renderer's buffers may be in use.
    if (processor == nullptr || isActive() || ! std::isfinite (newSampleRate) || newSampleRate <= 0.0 || maxFrames == 0)
        return false;

    // A host maximum of 100000 prepares 65536 frames; one of 512 stays 512. The cap also keeps the
    // casts to int in range.
    const auto blockSize = juce::jmin (maxFrames, largestPreparedBlock);
    getMessageThread().callOnMessageThread ([&] {
        processor->setRateAndBufferSizeDetails (newSampleRate, (int) blockSize);
        processor->prepareToPlay (newSampleRate, (int) blockSize);
        // Everything process() needs is allocated here, never on the audio thread.
        renderer.prepare (processor->getTotalNumOutputChannels(), blockSize);
    });
    sampleRate = newSampleRate;
    // Stored last with release order: a thread that sees true through isActive() also sees the
    // prepared renderer and the new rate.
    active.store (true, std::memory_order_release);
    return true;
}

void ClapPlugin::deactivate()
{
    jassert (isOnMainThread());
    if (! isActive())
        return;
    // The flags drop before resources are released, so a process() call that starts afterwards
    // returns an error instead of touching them.
    active.store (false, std::memory_order_release);
    processing.store (false, std::memory_order_release);
    getMessageThread().callOnMessageThread ([this] { processor->releaseResources(); });
}

bool ClapPlugin::startProcessing()
{
    jassert (isOnAudioThread());
    if (! isActive())
        return false;
    processing.store (true, std::memory_order_release);
    return true;
}

void ClapPlugin::stopProcessing()
{
    jassert (isOnAudioThread());
    processing.store (false, std::memory_order_release);
}

void ClapPlugin::reset()
{
    if (processor != nullptr)
        processor->reset();
}

clap_process_status ClapPlugin::process (const clap_process_t* processData) noexcept
{
    // An active plug-in implies a processor, since activate() refuses without one; the
    // dereferences below rely on that.
    if (processData == nullptr || ! isActive())
        return CLAP_PROCESS_ERROR;

    try
    {
        return renderer.process (*processData, *processor, *params, playHead, sampleRate);
    }
    catch (...)
    {
        return CLAP_PROCESS_ERROR;
    }
}

const void* ClapPlugin::getExtension (const char* id) const
{
    // No extension is offered before init() succeeds, because the port, latency and tail functions
    // dereference the processor without a check.
    if (id == nullptr || processor == nullptr)
        return nullptr;

    if (std::strcmp (id, CLAP_EXT_PARAMS) == 0)
        return &ClapParams::extension;
    if (std::strcmp (id, CLAP_EXT_STATE) == 0)
        return &ClapState::extension;
    if (std::strcmp (id, CLAP_EXT_AUDIO_PORTS) == 0)
        return &ClapPorts::audioPorts;
    if (std::strcmp (id, CLAP_EXT_AUDIO_PORTS_CONFIG) == 0)
        return &ClapPorts::audioPortsConfig;
    if (std::strcmp (id, CLAP_EXT_NOTE_PORTS) == 0)
        return &ClapPorts::notePorts;
    if (std::strcmp (id, CLAP_EXT_LATENCY) == 0)
        return &latencyExtension;
    if (std::strcmp (id, CLAP_EXT_TAIL) == 0)
        return &tailExtension;
    if (std::strcmp (id, CLAP_EXT_GUI) == 0 && processor->hasEditor())
        return &ClapGui::extension;
    return nullptr;
}

//==============================================================================
void ClapPlugin::requestMainThreadWork (std::uint32_t work) noexcept
{
    // The bits are set before the callback is requested, so the callback cannot run and miss them.
    // Repeated requests for the same work merge into one bit.
    pendingMainThreadWork.fetch_or (work, std::memory_order_acq_rel);
    if (host->request_callback != nullptr)
        host->request_callback (host);
}

void ClapPlugin::onMainThread()
{
    jassert (isOnMainThread());
    // Taking and clearing in one step keeps a request that arrives meanwhile: its bit stays for
    // the callback it asks for.
    const auto work = pendingMainThreadWork.exchange (0, std::memory_order_acq_rel);
    if (work == 0 || processor == nullptr)
        return;

    if (const auto* hostParams = hostExtensions.params; hostParams != nullptr && hostParams->rescan != nullptr)
    {
        clap_param_rescan_flags flags = 0;
        if ((work & rescanParameterValues) != 0)
            flags |= CLAP_PARAM_RESCAN_VALUES;
        // Changed info may bring new ranges or texts, so values are rescanned as well; if both
        // bits are set, the OR yields the same flags.
        if ((work & rescanParameterInfo) != 0)
            flags |= CLAP_PARAM_RESCAN_INFO | CLAP_PARAM_RESCAN_TEXT | CLAP_PARAM_RESCAN_VALUES;
        if (flags != 0)
            hostParams->rescan (host, flags);
    }

    if ((work & markStateDirty) != 0 && hostExtensions.state != nullptr && hostExtensions.state->mark_dirty != nullptr)
        hostExtensions.state->mark_dirty (host);

    if ((work & latencyChanged) != 0)
    {
        // Latency may only change while inactive: an active plug-in asks for a restart.
        if (isActive())
        {
            if (host->request_restart != nullptr)
                host->request_restart (host);
        }
        else if (hostExtensions.latency != nullptr && hostExtensions.latency->changed != nullptr)
        {
            hostExtensions.latency->changed (host);
        }
    }

    if ((work & editorResize) != 0 && gui != nullptr)
        gui->sendPendingResize();
}

//==============================================================================
bool ClapPlugin::isOnMainThread() const noexcept
{
    const auto* check = hostExtensions.threadCheck;
    // A host without the check counts as a pass, so the assertions fire only when the host reports
    // a wrong thread.
    return check == nullptr || check->is_main_thread == nullptr || check->is_main_thread (host);
}

bool ClapPlugin::isOnAudioThread() const noexcept
{
    const auto* check = hostExtensions.threadCheck;
    return check == nullptr || check->is_audio_thread == nullptr || check->is_audio_thread (host);
}

void ClapPlugin::log (clap_log_severity severity, const char* message) const noexcept
{
    if (hostExtensions.log != nullptr && hostExtensions.log->log != nullptr)
        hostExtensions.log->log (host, severity, message);
}
