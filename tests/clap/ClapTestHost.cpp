/*
 * Loads a CLAP plug-in library and drives it as a host would, so that tests can feed it events and
 * state and look at what comes back. A Module opens the library and supplies the factory; an
 * Instance creates one plug-in from it, fetches its extensions, and has to be activated before it
 * processes. Host callbacks count or record requests rather than act on them. Calls meant for the
 * audio thread run on a short-lived, marked thread that is joined before the caller goes on. The
 * helpers at the end pack, unpack and read XML state.
 */
#include "ClapTestHost.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <thread>

#include <dlfcn.h>
#include <pthread.h>

namespace ClapTest
{
namespace
{
// One flag per thread, false at first, so marking a thread started by onAudioThread leaves the
// main thread unmarked.
thread_local bool audioThreadMark = false;

std::uintptr_t currentThreadId() { return (std::uintptr_t) pthread_self(); }
} // namespace

//==============================================================================
Module::Module (const std::string& path)
{
    // RTLD_NOW resolves the symbols at load, so a missing one fails here with a message and not in
    // the middle of a test.
    handle = dlopen (path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr)
    {
        error = std::string ("dlopen failed: ") + dlerror();
        return;
    }

    entry = static_cast<const clap_plugin_entry_t*> (dlsym (handle, "clap_entry"));
    if (entry == nullptr)
    {
        error = "no clap_entry";
        return;
    }
    // Checked before any function of the entry is called, since an incompatible version may lay
    // the struct out differently.
    if (! clap_version_is_compatible (entry->clap_version))
    {
        error = "incompatible CLAP version";
        return;
    }
    if (! entry->init (path.c_str()))
    {
        error = "clap_entry.init failed";
        return;
    }
    // Set only after init succeeded, so the destructor pairs deinit with a successful init. A
    // missing factory below still leaves it true.
    initialised = true;

    factory = static_cast<const clap_plugin_factory_t*> (entry->get_factory (CLAP_PLUGIN_FACTORY_ID));
    if (factory == nullptr)
        error = "no plug-in factory";
}

Module::~Module()
{
    // deinit is code inside the library, so it has to run before dlclose unmaps it.
    if (initialised)
        entry->deinit();
    if (handle != nullptr)
        dlclose (handle);
}

//==============================================================================
Host::Host() : mainThreadId (currentThreadId())
{
    host.clap_version = CLAP_VERSION;
    // The callbacks are plain function pointers without captures; this pointer leads them back to
    // the object. It is a fixed address, so the Host has to stay where it was constructed.
    host.host_data = this;
    host.name = "Vemo CLAP test host";
    host.vendor = "Quendrafix";
    host.url = "";
    host.version = "1.0";
    host.get_extension = getExtension;
    host.request_restart = [] (const clap_host_t* h) { ++from (h).restartRequests; };
    host.request_process = [] (const clap_host_t* h) { ++from (h).processRequests; };
    host.request_callback = [] (const clap_host_t* h) { ++from (h).callbackRequests; };
}

std::vector<std::string> Host::getLogMessages() const
{
    // The copy is made while the lock is held, so the caller can read it while the plug-in goes on
    // logging.
    std::lock_guard<std::mutex> lock (logLock);
    return logMessages;
}

bool Host::isMainThread() const noexcept { return currentThreadId() == mainThreadId; }
bool Host::isAudioThread() noexcept { return audioThreadMark; }
void Host::markAudioThread (bool isAudio) noexcept { audioThreadMark = isAudio; }

const void* Host::getExtension (const clap_host_t*, const char* id)
{
    // The tables are function statics, so the pointers handed out stay valid after the return. All
    // Hosts share them, which is why each callback finds its counters through h.
    static const clap_host_params_t params = {
        [] (const clap_host_t* h, clap_param_rescan_flags flags) {
            auto& self = from (h);
            if (! self.isMainThread())
                ++self.threadViolations;
            if ((flags & CLAP_PARAM_RESCAN_VALUES) != 0)
                ++self.valueRescans;
            // A call can count twice: values together with another flag raises both valueRescans
            // and otherRescans.
            if ((flags & ~(clap_param_rescan_flags) CLAP_PARAM_RESCAN_VALUES) != 0)
                ++self.otherRescans;
        },
        [] (const clap_host_t*, clap_id, clap_param_clear_flags) {},
        [] (const clap_host_t* h) {
            auto& self = from (h);
            // Never from the audio thread: the plug-in is inside process() or flush().
            if (isAudioThread())
                ++self.threadViolations;
            ++self.flushRequests;
        },
    };
    static const clap_host_state_t state = { [] (const clap_host_t* h) { ++from (h).dirtyMarks; } };
    static const clap_host_latency_t latency = { [] (const clap_host_t* h) { ++from (h).latencyChanges; } };
    static const clap_host_thread_check_t threadCheck = {
        [] (const clap_host_t* h) { return from (h).isMainThread(); },
        [] (const clap_host_t*) { return isAudioThread(); },
    };
    // Logging is allowed from any thread, hence the lock. A null message is stored as an empty
    // string, so the entry still counts.
    static const clap_host_log_t log = {
        [] (const clap_host_t* h, clap_log_severity, const char* message) {
            auto& self = from (h);
            std::lock_guard<std::mutex> lock (self.logLock);
            self.logMessages.emplace_back (message != nullptr ? message : "");
        },
    };
    // Only a resize request is granted and counted; show and hide are refused, and the other two
    // callbacks do nothing.
    static const clap_host_gui_t gui = {
        [] (const clap_host_t*) {},
        [] (const clap_host_t* h, std::uint32_t, std::uint32_t) { ++from (h).resizeRequests; return true; },
        [] (const clap_host_t*) { return false; },
        [] (const clap_host_t*) { return false; },
        [] (const clap_host_t*, bool) {},
    };

    // strcmp must not see a null pointer, so this comes before the comparisons. An unknown id
    // falls through to null, which tells the plug-in that the extension is not supported.
    if (id == nullptr)
        return nullptr;
    if (std::strcmp (id, CLAP_EXT_PARAMS) == 0)
        return &params;
    if (std::strcmp (id, CLAP_EXT_STATE) == 0)
        return &state;
    if (std::strcmp (id, CLAP_EXT_LATENCY) == 0)
        return &latency;
    if (std::strcmp (id, CLAP_EXT_THREAD_CHECK) == 0)
        return &threadCheck;
    if (std::strcmp (id, CLAP_EXT_LOG) == 0)
        return &log;
    if (std::strcmp (id, CLAP_EXT_GUI) == 0)
        return &gui;
    return nullptr;
}

//==============================================================================
InputEvents::InputEvents()
{
    list.ctx = this;
    list.size = [] (const clap_input_events_t* l) { return static_cast<const InputEvents*> (l->ctx)->size(); };
    list.get = [] (const clap_input_events_t* l, std::uint32_t index) -> const clap_event_header_t* {
        const auto& stored = static_cast<const InputEvents*> (l->ctx)->events;
        // An index past the end gives null. Otherwise the pointer refers to the stored bytes
        // themselves, not to a copy.
        return index < stored.size() ? reinterpret_cast<const clap_event_header_t*> (stored[index].data()) : nullptr;
    };
}

void InputEvents::insert (std::vector<std::uint8_t> bytes)
{
    // Kept in time order; events at the same time stay in the order they came.
    const auto timeOf = [] (const std::vector<std::uint8_t>& e) { return reinterpret_cast<const clap_event_header_t*> (e.data())->time; };
    // Read before the bytes are moved into the list. upper_bound then finds the first later event:
    // with 0, 10, 10, 20 stored, a new event at 10 goes in front of 20, after both equal ones.
    const auto time = timeOf (bytes);
    const auto at = std::upper_bound (events.begin(), events.end(), time,
                                      [&] (std::uint32_t t, const std::vector<std::uint8_t>& e) { return t < timeOf (e); });
    events.insert (at, std::move (bytes));
}

void InputEvents::note (std::uint16_t type, std::uint32_t time, int key, double velocity, int channel)
{
    clap_event_note_t note {};
    note.header = { sizeof (note), time, CLAP_CORE_EVENT_SPACE_ID, type, 0 };
    // -1 means that no note id is given, so the note is identified by port, channel and key.
    note.note_id = -1;
    note.port_index = 0;
    note.channel = (std::int16_t) channel;
    note.key = (std::int16_t) key;
    note.velocity = velocity;
    add (note);
}

void InputEvents::noteOn (std::uint32_t time, int key, double velocity, int channel)
{
    note (CLAP_EVENT_NOTE_ON, time, key, velocity, channel);
}

void InputEvents::noteOff (std::uint32_t time, int key, double velocity, int channel)
{
    note (CLAP_EVENT_NOTE_OFF, time, key, velocity, channel);
}

void InputEvents::midi (std::uint32_t time, std::uint8_t status, std::uint8_t data1, std::uint8_t data2)
{
    clap_event_midi_t message {};
    message.header = { sizeof (message), time, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_MIDI, 0 };
    message.port_index = 0;
    message.data[0] = status;
    message.data[1] = data1;
    message.data[2] = data2;
    add (message);
}

void InputEvents::paramValue (std::uint32_t time, clap_id id, double value)
{
    clap_event_param_value_t event {};
    event.header = { sizeof (event), time, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_PARAM_VALUE, 0 };
    event.param_id = id;
    event.cookie = nullptr;
    // -1 in all four fields is CLAP's wildcard: the value applies to the whole parameter and not
    // to one voice.
    event.note_id = -1;
    event.port_index = -1;
    event.channel = -1;
    event.key = -1;
    event.value = value;
    add (event);
}

OutputEvents::OutputEvents()
{
    list.ctx = this;
    list.try_push = [] (const clap_output_events_t* l, const clap_event_header_t* event) {
        // An event smaller than its header cannot be valid, and its size decides how many bytes
        // are copied below.
        if (event == nullptr || event->size < sizeof (clap_event_header_t))
            return false;
        auto& self = *static_cast<OutputEvents*> (l->ctx);
        const auto* bytes = reinterpret_cast<const std::uint8_t*> (event);
        // Copies the whole event, as the size includes the header; the plug-in may reuse its own
        // memory once the call returns.
        self.events.emplace_back (bytes, bytes + event->size);
        return true;
    };
}

//==============================================================================
ChunkedOutputStream::ChunkedOutputStream (std::size_t chunk) : maxChunk (chunk)
{
    stream.ctx = this;
    stream.write = [] (const clap_ostream_t* s, const void* buffer, std::uint64_t size) -> std::int64_t {
        auto& self = *static_cast<ChunkedOutputStream*> (s->ctx);
        ++self.writeCalls;
        // Takes at most maxChunk bytes and returns that number, so the plug-in has to loop over
        // the rest. With a chunk of 4, 10 bytes need three calls: 4, 4 and 2.
        const auto n = (std::size_t) std::min<std::uint64_t> (size, self.maxChunk);
        const auto* bytes = static_cast<const std::uint8_t*> (buffer);
        self.data.insert (self.data.end(), bytes, bytes + n);
        return (std::int64_t) n;
    };
}

ChunkedInputStream::ChunkedInputStream (std::vector<std::uint8_t> bytes, std::size_t chunk)
    : data (std::move (bytes)), maxChunk (chunk)
{
    stream.ctx = this;
    stream.read = [] (const clap_istream_t* s, void* buffer, std::uint64_t size) -> std::int64_t {
        auto& self = *static_cast<ChunkedInputStream*> (s->ctx);
        ++self.readCalls;
        // Endless mode never reports an end, so a reader stops only by a limit of its own.
        if (self.endless)
        {
            const auto n = (std::size_t) std::min<std::uint64_t> (size, self.maxChunk);
            std::memset (buffer, 'x', n);
            return (std::int64_t) n;
        }
        // The smallest of the request, the chunk and what is left. Ten bytes in chunks of 4 arrive
        // as 4, 4, 2 and then 0, which marks the end of the stream.
        const auto n = (std::size_t) std::min<std::uint64_t> (std::min<std::uint64_t> (size, self.maxChunk), self.data.size() - self.position);
        if (n > 0)
            std::memcpy (buffer, self.data.data() + self.position, n);
        self.position += n;
        return (std::int64_t) n;
    };
}

//==============================================================================
Instance::Instance (const Module& module, const char* pluginId)
{
    if (! module.isLoaded())
        return;

    const auto* created = module.getFactory()->create_plugin (module.getFactory(), host.getClapHost(), pluginId);
    if (created == nullptr)
        return;
    if (! created->init (created))
    {
        // A plug-in whose init failed still has to be destroyed. The member is not set, so the
        // destructor leaves it alone.
        created->destroy (created);
        return;
    }
    plugin = created;

    // Extensions may be asked for only after init. Any of these pointers can be null if the
    // plug-in lacks the extension.
    const auto extension = [this] (const char* id) { return plugin->get_extension (plugin, id); };
    params = static_cast<const clap_plugin_params_t*> (extension (CLAP_EXT_PARAMS));
    state = static_cast<const clap_plugin_state_t*> (extension (CLAP_EXT_STATE));
    audioPorts = static_cast<const clap_plugin_audio_ports_t*> (extension (CLAP_EXT_AUDIO_PORTS));
    notePorts = static_cast<const clap_plugin_note_ports_t*> (extension (CLAP_EXT_NOTE_PORTS));
    latency = static_cast<const clap_plugin_latency_t*> (extension (CLAP_EXT_LATENCY));
    tail = static_cast<const clap_plugin_tail_t*> (extension (CLAP_EXT_TAIL));
    gui = static_cast<const clap_plugin_gui_t*> (extension (CLAP_EXT_GUI));
    audioPortsConfig = static_cast<const clap_plugin_audio_ports_config_t*> (extension (CLAP_EXT_AUDIO_PORTS_CONFIG));
}

Instance::~Instance()
{
    if (plugin == nullptr)
        return;
    // A plug-in must be inactive when it is destroyed; deactivate does nothing if it already is.
    deactivate();
    plugin->destroy (plugin);
}

bool Instance::activate (double sampleRate, std::uint32_t minFrames, std::uint32_t maxFrames)
{
    if (active || ! plugin->activate (plugin, sampleRate, minFrames, maxFrames))
        return false;
    // Set before processing starts. If start_processing fails, activate returns false but the
    // instance stays active, so deactivate still balances the plug-in's activate and skips
    // stop_processing.
    active = true;
    output.assign (2, std::vector<float> (maxFrames, 0.0f));
    onAudioThread ([this] { processing = plugin->start_processing (plugin); });
    return processing;
}

void Instance::deactivate()
{
    if (! active)
        return;
    if (processing)
        onAudioThread ([this] { plugin->stop_processing (plugin); });
    processing = false;
    plugin->deactivate (plugin);
    active = false;
}

void Instance::onAudioThread (const std::function<void()>& function)
{
    // Capturing by reference works because join keeps the caller here until the function is done.
    // It also means that calls through this helper from one thread never overlap.
    std::thread audio ([&] {
        Host::markAudioThread (true);
        function();
    });
    audio.join();
}

clap_process_status Instance::process (std::uint32_t frames, const InputEvents& in, OutputEvents& out)
{
    for (auto& channel : output)
    {
        // The previous call cut the buffers to its own length, so a block of 512 after one of 64
        // has to grow them again.
        if (channel.size() < frames)
            channel.resize (frames);
        // Garbage the plug-in has to overwrite.
        std::fill (channel.begin(), channel.end(), std::numeric_limits<float>::quiet_NaN());
    }

    // Taken after the resize, which may move the samples to new memory.
    float* channels[2] = { output[0].data(), output[1].data() };
    clap_audio_buffer_t audioOut {};
    audioOut.data32 = channels;
    audioOut.channel_count = outputChannels;

    clap_process_t data {};
    data.steady_time = steadyTime;
    data.frames_count = frames;
    data.transport = nullptr;
    data.audio_outputs = &audioOut;
    data.audio_outputs_count = 1;
    data.in_events = in.get();
    data.out_events = out.get();

    clap_process_status status = CLAP_PROCESS_ERROR;
    onAudioThread ([&] { status = plugin->process (plugin, &data); });
    // Advances whatever the status was, so the next block continues the timeline even after an
    // error.
    steadyTime += frames;

    // Drops the tail beyond this block. After 64 frames in a 512-frame buffer, 448 NaN samples
    // would remain and make peakOf return NaN.
    for (auto& channel : output)
        channel.resize (frames);
    return status;
}

double Instance::getParamValue (clap_id id) const
{
    // If the plug-in reports failure without writing a value, the caller gets NaN, which compares
    // unequal to everything.
    double value = std::numeric_limits<double>::quiet_NaN();
    params->get_value (plugin, id, &value);
    return value;
}

std::string Instance::valueToText (clap_id id, double value) const
{
    char text[CLAP_NAME_SIZE] = {};
    if (! params->value_to_text (plugin, id, value, text, sizeof (text)))
        return "<none>";
    return text;
}

bool Instance::textToValue (clap_id id, const std::string& text, double& value) const
{
    return params->text_to_value (plugin, id, text.c_str(), &value);
}

float peakOf (const std::vector<std::vector<float>>& channels)
{
    float peak = 0.0f;
    for (const auto& channel : channels)
        for (float sample : channel)
        {
            // Needed because std::max (peak, NaN) returns peak, which would hide a sample the
            // plug-in never wrote. No channels or no samples give 0.
            if (! std::isfinite (sample))
                return std::numeric_limits<float>::quiet_NaN();
            peak = std::max (peak, std::abs (sample));
        }
    return peak;
}
//==============================================================================
namespace
{
constexpr std::uint8_t envelopeMagic[4] = { 'V', 'C', '2', '!' };

std::uint32_t readLittleEndian32 (const std::uint8_t* bytes)
{
    // Each byte is widened before the shift, so a top byte of 128 or more does not overflow a
    // signed int. Bytes 44, 1, 0, 0 give 44 + 256 = 300.
    return (std::uint32_t) bytes[0] | ((std::uint32_t) bytes[1] << 8) | ((std::uint32_t) bytes[2] << 16)
           | ((std::uint32_t) bytes[3] << 24);
}
} // namespace

std::vector<std::uint8_t> wrapStateXml (const std::string& xml)
{
    // Counts the XML alone, without the closing zero. "<a/>" gives 4 magic bytes, 4, 0, 0, 0, the
    // four characters and a 0: 13 bytes in all.
    const auto length = (std::uint32_t) xml.size();
    std::vector<std::uint8_t> bytes (envelopeMagic, envelopeMagic + 4);
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back ((std::uint8_t) (length >> shift));
    bytes.insert (bytes.end(), xml.begin(), xml.end());
    bytes.push_back (0);
    return bytes;
}

std::optional<std::string> unwrapStateXml (const std::vector<std::uint8_t>& state)
{
    // Nine bytes are the frame alone: magic, length and closing zero.
    if (state.size() < 9 || ! std::equal (envelopeMagic, envelopeMagic + 4, state.begin()))
        return std::nullopt;
    const std::size_t length = readLittleEndian32 (state.data() + 4);
    // Subtracting from the size, known to be at least 9, cannot wrap, and it keeps index 8 +
    // length inside the data. For 13 bytes the length may be at most 4, with the zero at index 12.
    // Bytes after the zero are tolerated.
    if (length == 0 || length > state.size() - 9 || state[8 + length] != 0)
        return std::nullopt;
    return std::string (reinterpret_cast<const char*> (state.data() + 8), length);
}

std::optional<std::string> attributeOf (const std::string& xml, const std::string& name)
{
    // The first element is the one after the declaration, if there is one.
    std::size_t from = 0;
    if (xml.compare (0, 5, "<?xml") == 0)
    {
        from = xml.find ("?>");
        if (from == std::string::npos)
            return std::nullopt;
        from += 2;
    }
    const std::size_t start = xml.find ('<', from);
    if (start == std::string::npos)
        return std::nullopt;
    const std::size_t end = xml.find ('>', start); // no '>' is left unescaped in a value

    // Hits at or beyond the end of the first element are ignored, so attributes of child elements
    // are not found.
    for (std::size_t at = xml.find (name + "=\"", start); at != std::string::npos && at < end;
         at = xml.find (name + "=\"", at + 1))
    {
        // Looking for id in <p paramid="1" id="2">, the first hit follows an 'm' and is skipped;
        // the second follows a space and yields 2.
        if (! std::isspace ((unsigned char) xml[at - 1]))
            continue; // the end of a longer name
        const std::size_t valueStart = at + name.size() + 2;
        const std::size_t valueEnd = xml.find ('"', valueStart);
        if (valueEnd == std::string::npos)
            return std::nullopt;

        // Decoded in one pass, so a replaced character is not looked at again: "&amp;lt;" becomes
        // "&lt;" and not '<'.
        std::string value;
        for (std::size_t i = valueStart; i < valueEnd; ++i)
        {
            if (xml[i] != '&')
            {
                value += xml[i];
                continue;
            }
            static const std::pair<const char*, char> entities[] = {
                { "&amp;", '&' },
                { "&quot;", '"' },
                { "&lt;", '<' },
                { "&gt;", '>' },
                { "&apos;", '\'' },
            };
            bool known = false;
            for (const auto& [entity, character] : entities)
                if (xml.compare (i, std::strlen (entity), entity) == 0)
                {
                    value += character;
                    // One less than the entity's length, since the loop adds the last step:
                    // "&amp;" at 10 sets i to 14, and reading goes on at 15.
                    i += std::strlen (entity) - 1;
                    known = true;
                    break;
                }
            // An entity outside the table stays as written: the '&' is added here and the
            // following characters are copied by the next rounds.
            if (! known)
                value += '&';
        }
        return value;
    }
    return std::nullopt;
}

std::string escapeAttribute (const std::string& value)
{
    // Built separately from the input, so the '&' of an added entity is not escaped again.
    // Apostrophes stay as they are, which is fine between double quotes. a<b&c becomes
    // a&lt;b&amp;c, and attributeOf turns it back.
    std::string escaped;
    for (char c : value)
    {
        switch (c)
        {
            case '&': escaped += "&amp;"; break;
            case '"': escaped += "&quot;"; break;
            case '<': escaped += "&lt;"; break;
            case '>': escaped += "&gt;"; break;
            default: escaped += c; break;
        }
    }
    return escaped;
}
} // namespace ClapTest
