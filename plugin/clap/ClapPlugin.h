#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include <clap/ext/gui.h>
#include <clap/ext/latency.h>
#include <clap/ext/params.h>
#include <clap/ext/state.h>
#include <clap/ext/thread-check.h>
#include <clap/host.h>
#include <clap/plugin.h>

#include <juce_audio_processors/juce_audio_processors.h>

#include "ClapExtraExtensions.h"
#include "ClapMessageThread.h"
#include "ClapPlayHead.h"
#include "ClapRenderer.h"

class ClapGui;
class ClapParams;

// The host's extensions we use, looked up once in init().
struct ClapHostExtensions
{
    const clap_host_params_t* params = nullptr;
    const clap_host_state_t* state = nullptr;
    const clap_host_gui_t* gui = nullptr;
    const clap_host_latency_t* latency = nullptr;
    const clap_host_log_t* log = nullptr;
    const clap_host_thread_check_t* threadCheck = nullptr;
};

// One CLAP plug-in instance: owns the framework processor and the adapter parts
// (parameters, editor, rendering) and answers the clap_plugin calls.
class ClapPlugin
{
public:
    ClapPlugin (const clap_host_t* host, const clap_plugin_descriptor_t* descriptor);
    ~ClapPlugin();

    const clap_plugin_t* getClapPlugin() const noexcept { return &clapPlugin; }
    static ClapPlugin& from (const clap_plugin_t* plugin) noexcept { return *static_cast<ClapPlugin*> (plugin->plugin_data); }

    juce::AudioProcessor& getProcessor() const noexcept { return *processor; }
    ClapMessageThread& getMessageThread() const noexcept { return **messageThread; }
    ClapParams& getParams() const noexcept { return *params; }
    ClapGui& getGui() const noexcept { return *gui; }
    const clap_host_t* getHost() const noexcept { return host; }
    const ClapHostExtensions& getHostExtensions() const noexcept { return hostExtensions; }

    bool isActive() const noexcept { return active.load (std::memory_order_acquire); }
    bool isProcessing() const noexcept { return processing.load (std::memory_order_acquire); }

    // Work for the host's main thread, asked for from any thread: the flags collect
    // until the host calls on_main_thread().
    enum MainThreadWork : std::uint32_t
    {
        rescanParameterValues = 1u << 0,
        rescanParameterInfo = 1u << 1,
        markStateDirty = 1u << 2,
        latencyChanged = 1u << 3,
        editorResize = 1u << 4,
    };
    void requestMainThreadWork (std::uint32_t work) noexcept;

    // Debug checks of the thread rules; true when the host cannot tell.
    bool isOnMainThread() const noexcept;
    bool isOnAudioThread() const noexcept;
    void log (clap_log_severity severity, const char* message) const noexcept;

private:
    struct Thunks;
    friend struct Thunks;

    bool init();
    void destroy();
    bool activate (double sampleRate, std::uint32_t minFrames, std::uint32_t maxFrames);
    void deactivate();
    bool startProcessing();
    void stopProcessing();
    void reset();
    clap_process_status process (const clap_process_t* process) noexcept;
    const void* getExtension (const char* id) const;
    void onMainThread();

    const clap_host_t* const host;
    ClapHostExtensions hostExtensions;
    clap_plugin_t clapPlugin {};

    // Acquired in init() and released last in destroy(): the framework runs while any
    // instance exists.
    std::unique_ptr<juce::SharedResourcePointer<ClapMessageThread>> messageThread;
    std::unique_ptr<juce::AudioProcessor> processor;
    std::unique_ptr<ClapParams> params;
    std::unique_ptr<ClapGui> gui;
    ClapPlayHead playHead;
    ClapRenderer renderer;

    double sampleRate = 44100.0;
    std::atomic<bool> active { false }, processing { false };
    std::atomic<std::uint32_t> pendingMainThreadWork { 0 };

    JUCE_DECLARE_NON_COPYABLE (ClapPlugin)
};
