/*
 * Runs a CLAP plug-in behind JUCE's plug-in interface. load() opens the module, creates its first
 * plug-in and hands everything to the instance through Loaded, which owns the module and answers
 * the plug-in's calls to the host. Parameter objects cache normalised values; their changes wait
 * in pendingChanges for processBlock, or are flushed at once while inactive. EventQueue carries
 * parameter and MIDI events both ways. Requests from the plug-in merely set atomic flags, which
 * serviceHostRequests later acts on, so it must run on the main thread after calls that may raise
 * them.
 */
#include "ClapPluginInstance.h"

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <unordered_map>
#include <vector>

#include <dlfcn.h>

#include <clap/entry.h>
#include <clap/ext/gui.h>
#include <clap/events.h>
#include <clap/ext/audio-ports.h>
#include <clap/ext/latency.h>
#include <clap/ext/note-ports.h>
#include <clap/ext/params.h>
#include <clap/ext/state.h>
#include <clap/ext/thread-check.h>
#include <clap/plugin-factory.h>
#include <clap/plugin.h>
#include <clap/stream.h>

#include "ClapExtraExtensions.h"

namespace
{
// One and two channels get their named layouts; other counts become discrete channels with no
// speaker meaning.
juce::AudioChannelSet channelSetFor (std::uint32_t channels)
{
    if (channels == 1)
        return juce::AudioChannelSet::mono();
    if (channels == 2)
        return juce::AudioChannelSet::stereo();
    return juce::AudioChannelSet::discreteChannels ((int) channels);
}

// The answer to the plug-in's question whether it is on the audio thread. It is set around
// processing, start_processing and stop_processing, and being thread-local it is true just for the
// thread making that call, even if that is also the main thread.
thread_local bool insideProcess = false;

// One event of any kind the host sends or receives, so a list is a plain array.
union EventSlot
{
    // CLAP event structs begin with this header, so a pointer to it can be handed out for any slot
    // and the receiver picks the real type from the header's type field.
    clap_event_header_t header;
    clap_event_midi_t midi;
    clap_event_midi_sysex_t sysex;
    clap_event_param_value_t param;
};
} // namespace

//==============================================================================
// The host side: what the plug-in may ask of us, recorded until we get to it.
struct ClapPluginInstance::Loaded
{
    Loaded()
    {
        host.clap_version = CLAP_VERSION;
        // The callbacks find their way back through this pointer, so a Loaded must stay at one
        // address. It is held by a unique_ptr, and moving that does not move the object.
        host.host_data = this;
        host.name = "vemo-host";
        host.vendor = "Quendrafix";
        host.url = "";
        host.version = "1.0";
        host.get_extension = getExtension;
        host.request_restart = [] (const clap_host_t*) {};
        host.request_process = [] (const clap_host_t*) {};
        // May arrive from another thread, hence an atomic flag and no direct call;
        // serviceHostRequests makes the on_main_thread call later.
        host.request_callback = [] (const clap_host_t* h) { from (h).callbackRequested = true; };
    }

    // Undoes loading in reverse, because the plug-in's code lives in the module: destroy the
    // plug-in, shut the entry down, then unmap the library. The checks let it also clean up after
    // a load() that stopped halfway.
    ~Loaded()
    {
        if (plugin != nullptr)
            plugin->destroy (plugin);
        if (entryInitialised)
            entry->deinit();
        if (handle != nullptr)
            dlclose (handle);
    }

    static Loaded& from (const clap_host_t* h) { return *static_cast<Loaded*> (h->host_data); }

    // Returns the host's function table for an extension id, or null for one it does not offer.
    // The tables are static, so the plug-in may keep the pointers.
    static const void* getExtension (const clap_host_t*, const char* id)
    {
        static const clap_host_params_t params = {
            [] (const clap_host_t* h, clap_param_rescan_flags) { from (h).rescanRequested = true; },
            [] (const clap_host_t*, clap_id, clap_param_clear_flags) {},
            [] (const clap_host_t* h) { from (h).flushRequested = true; },
        };
        static const clap_host_state_t state = { [] (const clap_host_t*) {} };
        // A latency change shares the rescan flag, since serviceHostRequests rereads both the
        // parameter values and the latency when that is set.
        static const clap_host_latency_t latency = { [] (const clap_host_t* h) { from (h).rescanRequested = true; } };
        static const clap_host_thread_check_t threadCheck = {
            [] (const clap_host_t* h) { return juce::Thread::getCurrentThreadId() == from (h).mainThread; },
            [] (const clap_host_t*) { return insideProcess; },
        };
        static const clap_host_log_t log = {
            [] (const clap_host_t*, clap_log_severity severity, const char* message) {
                // Messages below warning level are dropped.
                if (severity >= CLAP_LOG_WARNING && message != nullptr)
                    std::fprintf (stderr, "vemo-host: plug-in says: %s\n", message);
            },
        };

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
        return nullptr;
    }

    // Null means the plug-in lacks the extension, so callers must check the result. CLAP permits
    // this query from the plug-in's init onwards, not before.
    template <typename Extension>
    const Extension* extension (const char* id) const
    {
        return static_cast<const Extension*> (plugin->get_extension (plugin, id));
    }

    juce::File file;
    void* handle = nullptr;
    const clap_plugin_entry_t* entry = nullptr;
    // Set after entry->init succeeded; without it the destructor would call deinit on an entry
    // that never started.
    bool entryInitialised = false;
    // Points into the module's own memory and is valid just as long as the module stays loaded.
    const clap_plugin_descriptor_t* descriptor = nullptr;
    const clap_plugin_t* plugin = nullptr;
    const clap_plugin_params_t* params = nullptr;
    const clap_plugin_state_t* state = nullptr;
    const clap_plugin_audio_ports_t* audioPorts = nullptr;
    const clap_plugin_note_ports_t* notePorts = nullptr;
    const clap_plugin_latency_t* latency = nullptr;
    const clap_plugin_tail_t* tail = nullptr;

    // The plug-in holds a pointer to this struct from creation to destruction, so it has to
    // outlive the plug-in; the destructor body destroys the plug-in before members go away.
    clap_host_t host {};
    // The thread that constructs this object counts as the main thread, so load() must be called
    // from there.
    const juce::Thread::ThreadID mainThread = juce::Thread::getCurrentThreadId();
    // Set by the plug-in through the host callbacks and taken with exchange, so a request is
    // neither lost nor served twice.
    std::atomic<bool> callbackRequested { false }, flushRequested { false }, rescanRequested { false };
};

//==============================================================================
// A CLAP parameter as a framework parameter: CLAP's plain range maps onto 0..1.
class ClapPluginInstance::Parameter : public juce::AudioPluginInstance::HostedParameter
{
public:
    // Built while the owner's params extension is known to exist. An empty or reversed range is
    // widened to one, so 5 to 5 becomes 5 to 6 and toNormalised never divides by zero.
    Parameter (ClapPluginInstance& ownerToUse, const clap_param_info_t& info)
        : owner (ownerToUse),
          id (info.id),
          name (juce::String::fromUTF8 (info.name)),
          minimum (info.min_value),
          maximum (info.max_value > info.min_value ? info.max_value : info.min_value + 1.0),
          defaultPlain (info.default_value),
          flags (info.flags)
    {
        double plain = defaultPlain;
        // If the query fails, plain normally still holds the default, which then becomes the first
        // cached value.
        owner.loaded->params->get_value (owner.loaded->plugin, id, &plain);
        setCachedPlainValue (plain);
    }

    clap_id getClapId() const noexcept { return id; }
    // For values that come from the plug-in: it updates the cache without queueing a change, which
    // would send the value straight back.
    void setCachedPlainValue (double plain) noexcept { value.store (toNormalised (plain)); }

    float getValue() const override { return value.load(); }

    // The host's way in. The clamped value is cached at once, so getValue agrees immediately, and
    // its plain form is queued for the plug-in.
    void setValue (float newValue) override
    {
        value.store (juce::jlimit (0.0f, 1.0f, newValue));
        owner.queueParameterChange (id, toPlain (value.load()));
    }

    float getDefaultValue() const override { return toNormalised (defaultPlain); }
    juce::String getName (int maximumLength) const override { return name.substring (0, maximumLength); }
    juce::String getLabel() const override { return {}; }

    juce::String getText (float normalised, int maximumLength) const override
    {
        char text[CLAP_NAME_SIZE] = {};
        // If the plug-in cannot format the value, the plain number with four decimals is shown.
        if (! owner.loaded->params->value_to_text (owner.loaded->plugin, id, toPlain (normalised), text, sizeof (text)))
            return juce::String (toPlain (normalised), 4).substring (0, maximumLength);
        return juce::String::fromUTF8 (text).substring (0, maximumLength);
    }

    float getValueForText (const juce::String& text) const override
    {
        double plain = 0.0;
        // Text the plug-in cannot parse is read as a plain number; text without a number gives 0,
        // which toNormalised then clamps into the range.
        if (! owner.loaded->params->text_to_value (owner.loaded->plugin, id, text.toRawUTF8(), &plain))
            plain = text.getDoubleValue();
        return toNormalised (plain);
    }

    bool isAutomatable() const override { return (flags & CLAP_PARAM_IS_AUTOMATABLE) != 0; }
    bool isDiscrete() const override { return (flags & CLAP_PARAM_IS_STEPPED) != 0; }
    int getNumSteps() const override
    {
        // Both ends count, so a stepped range of 0 to 4 has five steps. Two is the least reported.
        return isDiscrete() ? juce::jmax (2, (int) std::lround (maximum - minimum) + 1) : AudioProcessor::getDefaultNumParameterSteps();
    }
    // Taken from the CLAP id and not from the position in the list, so it survives reordering. The
    // 64-bit step keeps large unsigned ids from turning negative.
    juce::String getParameterID() const override { return juce::String ((juce::int64) id); }

private:
    // In a range of -24 to 24, 0.75 becomes -24 + 0.75 * 48 = 12, and toNormalised turns 12 back
    // into 36 / 48 = 0.75.
    double toPlain (float normalised) const noexcept { return minimum + (double) normalised * (maximum - minimum); }
    // Clamped, so a plug-in reporting a value outside its own range cannot push the cache beyond 0
    // to 1.
    float toNormalised (double plain) const noexcept { return (float) juce::jlimit (0.0, 1.0, (plain - minimum) / (maximum - minimum)); }

    ClapPluginInstance& owner;
    const clap_id id;
    const juce::String name;
    const double minimum, maximum, defaultPlain;
    const clap_param_info_flags flags;
    std::atomic<float> value { 0.0f };
};

//==============================================================================
// The input and output event lists of one process() or flush() call.
class ClapPluginInstance::EventQueue
{
public:
    explicit EventQueue (ClapPluginInstance& ownerToUse) : owner (ownerToUse)
    {
        // The C callbacks recover the queue from ctx, so it must not move in memory; the instance
        // keeps it behind a unique_ptr.
        in.ctx = this;
        in.size = [] (const clap_input_events_t* list) { return (std::uint32_t) static_cast<EventQueue*> (list->ctx)->numInput; };
        in.get = [] (const clap_input_events_t* list, std::uint32_t index) -> const clap_event_header_t* {
            auto& self = *static_cast<EventQueue*> (list->ctx);
            return index < self.numInput ? &self.input[index].header : nullptr;
        };
        out.ctx = this;
        // Reports success even for events that receive() ignores, so the plug-in has no cause to
        // send them again.
        out.try_push = [] (const clap_output_events_t* list, const clap_event_header_t* event) {
            static_cast<EventQueue*> (list->ctx)->receive (*event);
            return true;
        };
        reserve (1024);
    }

    // The vector's size is the number of available slots, while numInput counts those in use.
    // Slots are added here and never removed.
    void reserve (size_t events) { input.resize (juce::jmax (input.size(), events)); }

    // Forgets the input events but keeps their slots, so no memory is freed or allocated. With a
    // null buffer, MIDI from the plug-in is dropped while its parameter changes still reach the
    // cache.
    void clear (juce::MidiBuffer* midiToFill)
    {
        numInput = 0;
        midiOut = midiToFill;
    }

    void addParameter (clap_id id, double plainValue, std::uint32_t time)
    {
        auto& slot = next();
        slot.param = {};
        slot.param.header = { sizeof (clap_event_param_value_t), time, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_PARAM_VALUE, 0 };
        slot.param.param_id = id;
        // The value -1 is CLAP's wildcard: the change applies to the whole parameter and not to a
        // single note, port, channel or key.
        slot.param.note_id = -1;
        slot.param.port_index = -1;
        slot.param.channel = -1;
        slot.param.key = -1;
        slot.param.value = plainValue;
    }

    void addMidi (const juce::MidiMessageMetadata& message)
    {
        // Times are sample offsets into the block, and a negative position is moved to its start.
        const auto time = (std::uint32_t) juce::jmax (0, message.samplePosition);
        if (message.numBytes <= 0)
            return;
        if (message.data[0] == 0xf0)
        {
            auto& slot = next();
            slot.sysex = {};
            slot.sysex.header = { sizeof (clap_event_midi_sysex_t), time, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_MIDI_SYSEX, 0 };
            // The bytes are borrowed from the MIDI buffer and not copied, so that buffer must stay
            // unchanged until the plug-in has returned.
            slot.sysex.buffer = message.data;
            slot.sysex.size = (std::uint32_t) message.numBytes;
        }
        else if (message.data[0] >= 0x80 && message.data[0] != 0xff && message.numBytes <= 3)
        {
            auto& slot = next();
            slot.midi = {};
            slot.midi.header = { sizeof (clap_event_midi_t), time, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_MIDI, 0 };
            std::memcpy (slot.midi.data, message.data, (size_t) message.numBytes);
        }
    }

    clap_input_events_t in {};
    clap_output_events_t out {};

private:
    EventSlot& next()
    {
        // When full, the slots grow to twice their number plus 16, so 1024 become 2064. Growing
        // moves them, so a returned reference is good just until the next call.
        if (numInput == input.size())
            input.resize (input.size() * 2 + 16);
        return input[numInput++];
    }

    // Runs inside the plug-in's process or flush call. The event is borrowed for that time, so its
    // content is copied out. Its declared size is checked before the cast, and other event types
    // are ignored.
    void receive (const clap_event_header_t& event)
    {
        if (event.space_id != CLAP_CORE_EVENT_SPACE_ID)
            return;
        if (event.type == CLAP_EVENT_PARAM_VALUE && event.size >= sizeof (clap_event_param_value_t))
        {
            const auto& change = reinterpret_cast<const clap_event_param_value_t&> (event);
            if (auto* parameter = owner.findParameter (change.param_id))
                parameter->setCachedPlainValue (change.value);
        }
        else if (midiOut != nullptr && event.type == CLAP_EVENT_MIDI && event.size >= sizeof (clap_event_midi_t))
        {
            const auto& message = reinterpret_cast<const clap_event_midi_t&> (event);
            // The status byte tells how many of the three data bytes count: 0x90 gives 3, 0xc0
            // gives 2.
            const int length = juce::jlimit (1, 3, juce::MidiMessage::getMessageLengthFromFirstByte (message.data[0]));
            midiOut->addEvent (message.data, length, (int) event.time);
        }
        else if (midiOut != nullptr && event.type == CLAP_EVENT_MIDI_SYSEX && event.size >= sizeof (clap_event_midi_sysex_t))
        {
            const auto& sysex = reinterpret_cast<const clap_event_midi_sysex_t&> (event);
            if (sysex.buffer != nullptr && sysex.size > 0)
                midiOut->addEvent (sysex.buffer, (int) sysex.size, (int) event.time);
        }
    }

    ClapPluginInstance& owner;
    std::vector<EventSlot> input;
    size_t numInput = 0;
    juce::MidiBuffer* midiOut = nullptr;
};

//==============================================================================
std::unique_ptr<ClapPluginInstance> ClapPluginInstance::load (const juce::File& file, double sampleRate, int blockSize, juce::String& error)
{
    // Each failure below sets the error and returns null; the destructor of Loaded then undoes
    // whatever had been reached by that point.
    auto loaded = std::make_unique<Loaded>();
    loaded->file = file;

    // RTLD_NOW makes an unresolved symbol fail here and not in the middle of playback. RTLD_LOCAL
    // keeps the module's symbols from being used by libraries loaded later.
    loaded->handle = dlopen (file.getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_LOCAL);
    if (loaded->handle == nullptr)
    {
        error = "Cannot load " + file.getFullPathName() + ": " + juce::String::fromUTF8 (dlerror());
        return nullptr;
    }

    // The symbol names a struct of function pointers and not a function. Its version has to be
    // checked before any of them is called.
    loaded->entry = static_cast<const clap_plugin_entry_t*> (dlsym (loaded->handle, "clap_entry"));
    if (loaded->entry == nullptr || ! clap_version_is_compatible (loaded->entry->clap_version))
    {
        error = "No CLAP entry in " + file.getFullPathName();
        return nullptr;
    }
    if (! loaded->entry->init (file.getFullPathName().toRawUTF8()))
    {
        error = "The CLAP module did not initialise";
        return nullptr;
    }
    loaded->entryInitialised = true;

    const auto* factory = static_cast<const clap_plugin_factory_t*> (loaded->entry->get_factory (CLAP_PLUGIN_FACTORY_ID));
    // A module may hold several plug-ins; index 0 is the one used.
    if (factory == nullptr || factory->get_plugin_count (factory) == 0
        || (loaded->descriptor = factory->get_plugin_descriptor (factory, 0)) == nullptr)
    {
        error = "No plug-in found in " + file.getFullPathName();
        return nullptr;
    }

    // Passes the address of the host struct inside Loaded, which stays the same when ownership
    // moves to the instance below.
    loaded->plugin = factory->create_plugin (factory, &loaded->host, loaded->descriptor->id);
    if (loaded->plugin == nullptr)
    {
        error = "The plug-in could not be created";
        return nullptr;
    }
    if (! loaded->plugin->init (loaded->plugin))
    {
        loaded->plugin->destroy (loaded->plugin);
        // Cleared so that the destructor of Loaded does not destroy the plug-in a second time.
        loaded->plugin = nullptr;
        error = "The plug-in did not initialise";
        return nullptr;
    }

    // Asked for after init succeeded. Any of these may be null, and users of the pointers have to
    // allow for that.
    loaded->params = loaded->extension<clap_plugin_params_t> (CLAP_EXT_PARAMS);
    loaded->state = loaded->extension<clap_plugin_state_t> (CLAP_EXT_STATE);
    loaded->audioPorts = loaded->extension<clap_plugin_audio_ports_t> (CLAP_EXT_AUDIO_PORTS);
    loaded->notePorts = loaded->extension<clap_plugin_note_ports_t> (CLAP_EXT_NOTE_PORTS);
    loaded->latency = loaded->extension<clap_plugin_latency_t> (CLAP_EXT_LATENCY);
    loaded->tail = loaded->extension<clap_plugin_tail_t> (CLAP_EXT_TAIL);

    BusesProperties buses;
    if (loaded->audioPorts != nullptr)
    {
        // The buses must be known before the instance exists, because the base class takes them in
        // its constructor. Without the audio ports extension it gets none.
        for (bool isInput : { true, false })
        {
            const auto count = loaded->audioPorts->count (loaded->plugin, isInput);
            for (std::uint32_t i = 0; i < count; ++i)
            {
                clap_audio_port_info_t info {};
                if (loaded->audioPorts->get (loaded->plugin, i, isInput, &info) && info.channel_count > 0)
                    buses.addBus (isInput, juce::String::fromUTF8 (info.name), channelSetFor (info.channel_count), true);
            }
        }
    }

    std::unique_ptr<ClapPluginInstance> instance (new ClapPluginInstance (std::move (loaded), buses));
    // Records the rate and block size; the plug-in itself is activated in prepareToPlay.
    instance->setRateAndBufferSizeDetails (sampleRate, blockSize);
    return instance;
}

// The plug-in has to be in place before the parameters are built, since the Parameter constructor
// asks it for the current value.
ClapPluginInstance::ClapPluginInstance (std::unique_ptr<Loaded> loadedToUse, const BusesProperties& buses)
    : juce::AudioPluginInstance (buses),
      loaded (std::move (loadedToUse)),
      events (std::make_unique<EventQueue> (*this))
{
    if (loaded->params != nullptr)
    {
        const auto count = loaded->params->count (loaded->plugin);
        for (std::uint32_t i = 0; i < count; ++i)
        {
            clap_param_info_t info {};
            if (! loaded->params->get_info (loaded->plugin, i, &info))
                continue;
            auto parameter = std::make_unique<Parameter> (*this, info);
            // A plain pointer kept for lookups by id; ownership passes to the base class on the
            // next line.
            clapParameters.add (parameter.get());
            addHostedParameter (std::move (parameter));
        }
    }
    if (loaded->latency != nullptr)
        setLatencySamples ((int) loaded->latency->get (loaded->plugin));
}

// The order matters: closing the editor and deactivating both call into the plug-in, so the module
// is released last.
ClapPluginInstance::~ClapPluginInstance()
{
    closeEmbeddedEditor();
    releaseResources();
    loaded.reset();
}

bool ClapPluginInstance::openEmbeddedEditor (unsigned long parentWindow, int width, int height)
{
#if JUCE_WINDOWS
    const char* api = CLAP_WINDOW_API_WIN32;
#else
    const char* api = CLAP_WINDOW_API_X11;
#endif
    const auto* gui = loaded->extension<clap_plugin_gui_t> (CLAP_EXT_GUI);
    const auto* plugin = loaded->plugin;
    // The last argument asks for an embedded window, not a floating one. An editor that is already
    // open is refused, so there is at most one at a time.
    if (gui == nullptr || editorOpen || ! gui->is_api_supported (plugin, api, false))
        return false;
    if (! gui->create (plugin, api, false))
        return false;
    // Set right after creation, so that a failure further down can go through closeEmbeddedEditor,
    // which does nothing while this is false.
    editorOpen = true;
    gui->set_scale (plugin, 1.0);
    if (gui->can_resize (plugin))
    {
        auto w = (std::uint32_t) width, h = (std::uint32_t) height;
        // The plug-in may change the wished size to the nearest one it supports, and that result
        // is what gets set. One that cannot resize keeps its own size, which getEmbeddedEditorSize
        // reports.
        gui->adjust_size (plugin, &w, &h);
        gui->set_size (plugin, w, h);
    }
    clap_window_t window {};
    window.api = api;
#if JUCE_WINDOWS
    window.win32 = (clap_hwnd) (juce::pointer_sized_uint) parentWindow;
#else
    window.x11 = parentWindow;
#endif
    if (! gui->set_parent (plugin, &window) || ! gui->show (plugin))
    {
        closeEmbeddedEditor();
        return false;
    }
    return true;
}

// Does nothing when no editor is open, so the destructor can call it without checking.
void ClapPluginInstance::closeEmbeddedEditor()
{
    if (! editorOpen)
        return;
    if (const auto* gui = loaded->extension<clap_plugin_gui_t> (CLAP_EXT_GUI))
        gui->destroy (loaded->plugin);
    editorOpen = false;
}

bool ClapPluginInstance::getEmbeddedEditorSize (int& width, int& height) const
{
    const auto* gui = loaded->extension<clap_plugin_gui_t> (CLAP_EXT_GUI);
    std::uint32_t w = 0, h = 0;
    // On failure the caller's width and height are left as they were.
    if (! editorOpen || gui == nullptr || ! gui->get_size (loaded->plugin, &w, &h))
        return false;
    width = (int) w;
    height = (int) h;
    return true;
}

ClapPluginInstance::Parameter* ClapPluginInstance::findParameter (unsigned int paramId) const noexcept
{
    // Plug-ins usually number their parameters in order.
    if (paramId < (unsigned int) clapParameters.size() && clapParameters.getUnchecked ((int) paramId)->getClapId() == paramId)
        return clapParameters.getUnchecked ((int) paramId);
    for (auto* parameter : clapParameters)
        if (parameter->getClapId() == paramId)
            return parameter;
    return nullptr;
}

//==============================================================================
void ClapPluginInstance::fillInPluginDescription (juce::PluginDescription& description) const
{
    const auto* descriptor = loaded->descriptor;
    description.name = juce::String::fromUTF8 (descriptor->name);
    description.descriptiveName = juce::String::fromUTF8 (descriptor->description != nullptr ? descriptor->description : "");
    description.pluginFormatName = "CLAP";
    description.manufacturerName = juce::String::fromUTF8 (descriptor->vendor != nullptr ? descriptor->vendor : "");
    description.version = juce::String::fromUTF8 (descriptor->version != nullptr ? descriptor->version : "");
    description.fileOrIdentifier = loaded->file.getFullPathName();
    description.lastFileModTime = loaded->file.getLastModificationTime();
    description.lastInfoUpdateTime = juce::Time::getCurrentTime();
    // A hash of the plug-in's id string, so it does not change when the file is moved or renamed.
    description.uniqueId = description.deprecatedUid = juce::String (descriptor->id).hashCode();
    description.isInstrument = false;
    // The list ends with a null pointer. Its first entry becomes the category, while "instrument"
    // counts at any position.
    for (const char* const* feature = descriptor->features; feature != nullptr && *feature != nullptr; ++feature)
    {
        if (std::strcmp (*feature, "instrument") == 0)
            description.isInstrument = true;
        if (description.category.isEmpty())
            description.category = juce::String::fromUTF8 (*feature);
    }
    description.numInputChannels = getTotalNumInputChannels();
    description.numOutputChannels = getTotalNumOutputChannels();
}

const juce::String ClapPluginInstance::getName() const { return juce::String::fromUTF8 (loaded->descriptor->name); }

double ClapPluginInstance::getTailLengthSeconds() const
{
    if (loaded->tail == nullptr || getSampleRate() <= 0.0)
        return 0.0;
    const auto samples = loaded->tail->get (loaded->plugin);
    // CLAP defines a tail of INT32_MAX samples or more as endless. Below that, 48000 samples at 48
    // kHz give one second.
    if (samples >= (std::uint32_t) std::numeric_limits<std::int32_t>::max())
        return std::numeric_limits<double>::infinity();
    return samples / getSampleRate();
}

bool ClapPluginInstance::acceptsMidi() const
{
    return loaded->notePorts != nullptr && loaded->notePorts->count (loaded->plugin, true) > 0;
}

bool ClapPluginInstance::producesMidi() const
{
    return loaded->notePorts != nullptr && loaded->notePorts->count (loaded->plugin, false) > 0;
}

bool ClapPluginInstance::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    // Without audio-ports-config the plug-in has exactly the ports it declared.
    return layouts == getBusesLayout();
}

//==============================================================================
void ClapPluginInstance::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    // CLAP allows activation just for an inactive plug-in, so an earlier session is ended first.
    releaseResources();
    const auto maxFrames = (std::uint32_t) juce::jmax (1, maximumExpectedSamplesPerBlock);
    // On failure active stays false, and processBlock then produces silence.
    if (! loaded->plugin->activate (loaded->plugin, sampleRate, 1, maxFrames))
        return;
    active = true;
    setRateAndBufferSizeDetails (sampleRate, (int) maxFrames);
    events->reserve (4096);
    {
        // CLAP expects start_processing on the audio thread. The flag makes the thread check
        // answer accordingly for this call, and the braces clear it again before the main-thread
        // work below.
        const juce::ScopedValueSetter<bool> audioThread (insideProcess, true);
        processing = loaded->plugin->start_processing (loaded->plugin);
    }
    serviceHostRequests();
}

// Mirrors prepareToPlay: stop processing if it had started, then deactivate. Calling it while
// inactive does nothing, so it can be repeated freely.
void ClapPluginInstance::releaseResources()
{
    if (! active)
        return;
    if (processing)
    {
        const juce::ScopedValueSetter<bool> audioThread (insideProcess, true);
        loaded->plugin->stop_processing (loaded->plugin);
    }
    processing = false;
    loaded->plugin->deactivate (loaded->plugin);
    // Cleared before the requests are served, because serviceHostRequests flushes parameters just
    // while inactive.
    active = false;
    serviceHostRequests();
}

void ClapPluginInstance::reset()
{
    if (active)
        loaded->plugin->reset (loaded->plugin);
}

// Runs one block: collect the events, lay out the channels, describe the transport, call the
// plug-in, then hand back its audio and MIDI. A plug-in that is not running yields silence and no
// MIDI.
void ClapPluginInstance::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    const int numSamples = buffer.getNumSamples();
    if (! active || ! processing)
    {
        buffer.clear();
        midi.clear();
        return;
    }

    const juce::ScopedValueSetter<bool> audioThread (insideProcess, true);
    // Collected separately, because the input events may still point into midi while the plug-in
    // is running.
    juce::MidiBuffer midiOut;
    events->clear (&midiOut);
    {
        const juce::SpinLock::ScopedLockType lock (pendingLock);
        // CLAP wants input events sorted by time. Parameter changes all get time 0 and go in
        // first, and the MIDI buffer then follows in its own time order.
        for (const auto& [id, value] : pendingChanges)
            events->addParameter (id, value, 0);
        pendingChanges.clear();
    }
    for (const auto metadata : midi)
        events->addMidi (metadata);

    // The plug-in reads its inputs from copies: its outputs share the buffer.
    std::vector<clap_audio_buffer_t> inputs, outputs;
    std::vector<std::vector<float*>> channelLists;
    // At least one channel, so the buffer is never created without any.
    juce::AudioBuffer<float> inputCopy (juce::jmax (1, getTotalNumInputChannels()), numSamples);
    int channel = 0;
    for (bool isInput : { true, false })
    {
        for (int bus = 0; bus < getBusCount (isInput); ++bus)
        {
            const int channels = getChannelCountOfBus (isInput, bus);
            std::vector<float*> pointers;
            for (int c = 0; c < channels; ++c, ++channel)
            {
                if (isInput)
                {
                    // The counter runs on across the input buses. If the plug-in has more inputs
                    // than the buffer has channels, the last channel is repeated.
                    inputCopy.copyFrom (channel, 0, buffer, juce::jmin (channel, buffer.getNumChannels() - 1), 0, numSamples);
                    pointers.push_back (inputCopy.getWritePointer (channel));
                }
                else
                {
                    pointers.push_back (buffer.getWritePointer (juce::jmin (c, buffer.getNumChannels() - 1)));
                }
            }
            channelLists.push_back (std::move (pointers));
            clap_audio_buffer_t audio {};
            audio.channel_count = (std::uint32_t) channels;
            (isInput ? inputs : outputs).push_back (audio);
        }
        if (isInput)
            channel = 0;
    }
    for (size_t i = 0; i < inputs.size(); ++i)
        inputs[i].data32 = channelLists[i].data();
    // The lists hold the input buses first and the outputs after them: with two inputs, output 0
    // uses list 2.
    for (size_t i = 0; i < outputs.size(); ++i)
        outputs[i].data32 = channelLists[inputs.size() + i].data();

    // Starts zeroed, and a field counts just when its flag is set, so details the play head does
    // not know are left unmarked. Without any position the plug-in gets a null transport.
    clap_event_transport_t transport {};
    bool hasTransport = false;
    if (auto* head = getPlayHead())
    {
        if (const auto position = head->getPosition())
        {
            hasTransport = true;
            transport.header = { sizeof (transport), 0, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_TRANSPORT, 0 };
            if (const auto bpm = position->getBpm())
            {
                transport.flags |= CLAP_TRANSPORT_HAS_TEMPO;
                transport.tempo = *bpm;
            }
            if (const auto ppq = position->getPpqPosition())
            {
                transport.flags |= CLAP_TRANSPORT_HAS_BEATS_TIMELINE;
                // CLAP stores beats and seconds as fixed-point integers, so the value is
                // multiplied by the factor and rounded.
                transport.song_pos_beats = (clap_beattime) std::llround (*ppq * (double) CLAP_BEATTIME_FACTOR);
            }
            if (const auto seconds = position->getTimeInSeconds())
            {
                transport.flags |= CLAP_TRANSPORT_HAS_SECONDS_TIMELINE;
                transport.song_pos_seconds = (clap_sectime) std::llround (*seconds * (double) CLAP_SECTIME_FACTOR);
            }
            if (const auto signature = position->getTimeSignature())
            {
                transport.flags |= CLAP_TRANSPORT_HAS_TIME_SIGNATURE;
                transport.tsig_num = (std::uint16_t) signature->numerator;
                transport.tsig_denom = (std::uint16_t) signature->denominator;
            }
            if (position->getIsPlaying())
                transport.flags |= CLAP_TRANSPORT_IS_PLAYING;
        }
    }

    clap_process_t process {};
    // A running count of samples that advances with each block, whatever the song position does.
    process.steady_time = steadyTime;
    process.frames_count = (std::uint32_t) numSamples;
    process.transport = hasTransport ? &transport : nullptr;
    process.audio_inputs = inputs.data();
    process.audio_inputs_count = (std::uint32_t) inputs.size();
    process.audio_outputs = outputs.data();
    process.audio_outputs_count = (std::uint32_t) outputs.size();
    process.in_events = &events->in;
    process.out_events = &events->out;

    // After an error the output is not to be used, so the whole buffer is silenced.
    if (loaded->plugin->process (loaded->plugin, &process) == CLAP_PROCESS_ERROR)
        buffer.clear();
    steadyTime += numSamples;

    // Channels beyond the plug-in's outputs carry nothing of it.
    for (int c = getTotalNumOutputChannels(); c < buffer.getNumChannels(); ++c)
        buffer.clear (c, 0, numSamples);

    // Drops the pointer to the local midiOut before it goes out of scope.
    events->clear (nullptr);
    // The plug-in's output replaces the incoming MIDI, which is not passed through.
    midi.swapWith (midiOut);
}

//==============================================================================
void ClapPluginInstance::queueParameterChange (unsigned int paramId, double plainValue)
{
    if (active)
    {
        // Only the newest value of a parameter matters to the next block, so a fast
        // automation source cannot pile up changes between blocks.
        const juce::SpinLock::ScopedLockType lock (pendingLock);
        // Overwrites a waiting entry: values of 0.2, 0.5 and 0.9 set between two blocks reach the
        // plug-in as one event of 0.9.
        for (auto& [id, value] : pendingChanges)
            if (id == paramId)
            {
                value = plainValue;
                return;
            }
        pendingChanges.emplace_back (paramId, plainValue);
        return;
    }

    // Inactive: params.flush() on the main thread takes it at once.
    if (loaded->params == nullptr)
        return;
    // The queue shared with processBlock can be used here, because that returns early while the
    // plug-in is inactive.
    events->clear (nullptr);
    events->addParameter (paramId, plainValue, 0);
    loaded->params->flush (loaded->plugin, &events->in, &events->out);
    events->clear (nullptr);
    serviceHostRequests();
}

// Rereads the cache from the plug-in without queueing anything. A failed query keeps the old
// value, and without the params extension the list is empty, so the null pointer is never used.
void ClapPluginInstance::refreshParameterValues()
{
    for (auto* parameter : clapParameters)
    {
        double plain = 0.0;
        if (loaded->params->get_value (loaded->plugin, parameter->getClapId(), &plain))
            parameter->setCachedPlainValue (plain);
    }
}

void ClapPluginInstance::serviceHostRequests()
{
    // The exchange clears the flag before the call, so a request made during it is kept. This step
    // comes first because on_main_thread may ask for a flush or rescan, which is then handled in
    // the same pass.
    if (loaded->callbackRequested.exchange (false))
        loaded->plugin->on_main_thread (loaded->plugin);

    // An active plug-in exchanges its events through process(), so no separate flush is made then.
    if (loaded->flushRequested.exchange (false) && ! active && loaded->params != nullptr)
    {
        events->clear (nullptr);
        loaded->params->flush (loaded->plugin, &events->in, &events->out);
    }

    if (loaded->rescanRequested.exchange (false) && loaded->params != nullptr)
    {
        refreshParameterValues();
        if (loaded->latency != nullptr)
            setLatencySamples ((int) loaded->latency->get (loaded->plugin));
    }
}

//==============================================================================
void ClapPluginInstance::getStateInformation (juce::MemoryBlock& destData)
{
    // Emptied first, so a plug-in without state support returns an empty block and not old data.
    destData.reset();
    if (loaded->state == nullptr)
        return;

    juce::MemoryOutputStream output (destData, false);
    clap_ostream_t stream {};
    stream.ctx = &output;
    stream.write = [] (const clap_ostream_t* s, const void* buffer, std::uint64_t size) -> std::int64_t {
        // CLAP expects the number of bytes written, or -1 for an error.
        return static_cast<juce::MemoryOutputStream*> (s->ctx)->write (buffer, (size_t) size) ? (std::int64_t) size : -1;
    };
    // A failed save discards the partial data, so half a state is never returned.
    if (! loaded->state->save (loaded->plugin, &stream))
        output.reset();
    // Trims the block to the bytes written, as the stream grows it in larger steps.
    output.flush();
    serviceHostRequests();
}

void ClapPluginInstance::setStateInformation (const void* data, int sizeInBytes)
{
    if (loaded->state == nullptr || data == nullptr || sizeInBytes <= 0)
        return;

    // Reads straight from the caller's memory without a copy, which is enough because loading ends
    // within this function.
    juce::MemoryInputStream input (data, (size_t) sizeInBytes, false);
    clap_istream_t stream {};
    stream.ctx = &input;
    stream.read = [] (const clap_istream_t* s, void* buffer, std::uint64_t size) -> std::int64_t {
        // Hands out at most 1 MiB per call, so the size fits an int; the plug-in keeps reading
        // until it gets 0 at the end of the data.
        return static_cast<juce::MemoryInputStream*> (s->ctx)->read (buffer, (int) juce::jmin<std::uint64_t> (size, 1 << 20));
    };
    loaded->state->load (loaded->plugin, &stream);
    // Loading may change any parameter inside the plug-in, so the cached values are read again.
    refreshParameterValues();
    serviceHostRequests();
}
