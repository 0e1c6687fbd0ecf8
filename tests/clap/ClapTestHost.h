#pragma once

// A small CLAP host of our own, written against the CLAP headers alone: it loads a
// .clap with dlopen, offers the host extensions a plug-in asks for and records what
// the plug-in asks of it, and drives process() on an audio thread of its own.

#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <clap/entry.h>
#include <clap/events.h>
#include <clap/ext/audio-ports.h>
#include <clap/ext/gui.h>
#include <clap/ext/latency.h>
#include <clap/ext/note-ports.h>
#include <clap/ext/params.h>
#include <clap/ext/state.h>
#include <clap/ext/thread-check.h>
#include <clap/plugin-factory.h>
#include <clap/plugin.h>
#include <clap/stream.h>

#include "ClapExtraExtensions.h"

namespace ClapTest
{
//==============================================================================
// A loaded module: dlopen, clap_entry.init, and the reverse when it goes.
class Module
{
public:
    explicit Module (const std::string& path);
    ~Module();

    bool isLoaded() const noexcept { return factory != nullptr; }
    const std::string& getError() const noexcept { return error; }
    const clap_plugin_entry_t* getEntry() const noexcept { return entry; }
    const clap_plugin_factory_t* getFactory() const noexcept { return factory; }

private:
    void* handle = nullptr;
    const clap_plugin_entry_t* entry = nullptr;
    const clap_plugin_factory_t* factory = nullptr;
    bool initialised = false;
    std::string error;
};

//==============================================================================
// The host side of one plug-in instance.
class Host
{
public:
    Host();

    const clap_host_t* getClapHost() const noexcept { return &host; }

    std::atomic<int> flushRequests { 0 }, callbackRequests { 0 }, restartRequests { 0 }, processRequests { 0 };
    std::atomic<int> valueRescans { 0 }, otherRescans { 0 }, dirtyMarks { 0 }, latencyChanges { 0 };
    std::atomic<int> resizeRequests { 0 }, threadViolations { 0 };

    std::vector<std::string> getLogMessages() const;

    // The thread the instance was made on is the main thread; process() and its
    // kin run on threads marked as audio threads.
    bool isMainThread() const noexcept;
    static bool isAudioThread() noexcept;
    static void markAudioThread (bool isAudio) noexcept;

private:
    static const void* getExtension (const clap_host_t*, const char* id);
    static Host& from (const clap_host_t* h) { return *static_cast<Host*> (h->host_data); }

    clap_host_t host {};
    const std::uintptr_t mainThreadId;
    mutable std::mutex logLock;
    std::vector<std::string> logMessages;
};

//==============================================================================
// Input events in time order; each event is stored as its own copy.
class InputEvents
{
public:
    InputEvents();

    template <typename Event>
    void add (const Event& event)
    {
        std::vector<std::uint8_t> bytes (sizeof (Event));
        std::memcpy (bytes.data(), &event, sizeof (Event));
        insert (std::move (bytes));
    }

    void noteOn (std::uint32_t time, int key, double velocity, int channel = 0);
    void noteOff (std::uint32_t time, int key, double velocity, int channel = 0);
    void midi (std::uint32_t time, std::uint8_t status, std::uint8_t data1, std::uint8_t data2);
    void paramValue (std::uint32_t time, clap_id id, double value);

    void clear() { events.clear(); }
    std::uint32_t size() const noexcept { return (std::uint32_t) events.size(); }
    const clap_input_events_t* get() const noexcept { return &list; }

private:
    void note (std::uint16_t type, std::uint32_t time, int key, double velocity, int channel);
    void insert (std::vector<std::uint8_t> bytes);

    std::vector<std::vector<std::uint8_t>> events;
    clap_input_events_t list {};
};

// Output events as the plug-in pushed them.
class OutputEvents
{
public:
    OutputEvents();

    const clap_output_events_t* get() const noexcept { return &list; }
    std::size_t size() const noexcept { return events.size(); }
    const clap_event_header_t& operator[] (std::size_t i) const { return *reinterpret_cast<const clap_event_header_t*> (events[i].data()); }
    void clear() { events.clear(); }

private:
    std::vector<std::vector<std::uint8_t>> events;
    clap_output_events_t list {};
};

//==============================================================================
// Streams that take and give at most maxChunk bytes per call, as a host's file or
// network stream may.
class ChunkedOutputStream
{
public:
    explicit ChunkedOutputStream (std::size_t maxChunk);
    const clap_ostream_t* get() const noexcept { return &stream; }

    std::vector<std::uint8_t> data;
    int writeCalls = 0;

private:
    clap_ostream_t stream {};
    std::size_t maxChunk;
};

class ChunkedInputStream
{
public:
    ChunkedInputStream (std::vector<std::uint8_t> bytes, std::size_t maxChunk);
    const clap_istream_t* get() const noexcept { return &stream; }

    int readCalls = 0;
    bool endless = false; // never reports the end: the plug-in must stop on its own

private:
    clap_istream_t stream {};
    std::vector<std::uint8_t> data;
    std::size_t position = 0, maxChunk;
};

//==============================================================================
// One created and initialised plug-in with the extensions it offers.
class Instance
{
public:
    Instance (const Module& module, const char* pluginId);
    ~Instance();

    bool isValid() const noexcept { return plugin != nullptr; }
    const clap_plugin_t* get() const noexcept { return plugin; }
    Host& getHost() noexcept { return host; }

    const clap_plugin_params_t* params = nullptr;
    const clap_plugin_state_t* state = nullptr;
    const clap_plugin_audio_ports_t* audioPorts = nullptr;
    const clap_plugin_note_ports_t* notePorts = nullptr;
    const clap_plugin_latency_t* latency = nullptr;
    const clap_plugin_tail_t* tail = nullptr;
    const clap_plugin_gui_t* gui = nullptr;
    const clap_plugin_audio_ports_config_t* audioPortsConfig = nullptr;

    bool activate (double sampleRate, std::uint32_t minFrames, std::uint32_t maxFrames);
    void deactivate();

    // One process() call on the audio thread, into an output of frames samples with the
    // given number of channels (stereo unless set otherwise, at most two).
    void setOutputChannels (std::uint32_t channels) noexcept { outputChannels = channels < 2 ? channels : 2; }
    clap_process_status process (std::uint32_t frames, const InputEvents& in, OutputEvents& out);
    const std::vector<std::vector<float>>& getOutput() const noexcept { return output; }

    // Runs a function on the audio thread (start_processing, flush while active, ...).
    void onAudioThread (const std::function<void()>& function);

    double getParamValue (clap_id id) const;
    std::string valueToText (clap_id id, double value) const;
    bool textToValue (clap_id id, const std::string& text, double& value) const;

private:
    Host host;
    const clap_plugin_t* plugin = nullptr;
    bool active = false, processing = false;
    std::int64_t steadyTime = 0;
    std::vector<std::vector<float>> output;
    std::uint32_t outputChannels = 2;
};

// Peak magnitude over every channel; NaN if any sample is not finite.
float peakOf (const std::vector<std::vector<float>>& channels);

//==============================================================================
// The plug-in's state bytes are the framework's binary envelope around one XML
// element: "VC2!", the length of the text as a little-endian 32-bit number, then the
// UTF-8 text and a closing zero (which the length does not count).
std::vector<std::uint8_t> wrapStateXml (const std::string& xml);

// The XML text inside an envelope, without its closing zero; nothing when the bytes
// are not one.
std::optional<std::string> unwrapStateXml (const std::vector<std::uint8_t>& state);

// The value of an attribute of the text's first element, with the five predefined
// entities read back; nothing when the element has no such attribute.
std::optional<std::string> attributeOf (const std::string& xml, const std::string& name);

// Text safe inside a double-quoted attribute value.
std::string escapeAttribute (const std::string& value);
} // namespace ClapTest
