#pragma once

// CLAP 1.x extensions that the interface headers we build against do not ship.
// Declared exactly as the published CLAP 1.x interface declares them, and only the
// ones this project uses. If a later header set brings them, drop this file.

#include <clap/plugin.h>

#ifdef __cplusplus
extern "C"
{
#endif

    //==============================================================================
    // clap.tail: how long the plug-in keeps sounding after its input stops.
    static CLAP_CONSTEXPR const char CLAP_EXT_TAIL[] = "clap.tail";

    typedef struct clap_plugin_tail
    {
        // Returns tail length in samples.
        // Any value greater or equal to INT32_MAX implies infinite tail.
        // [main-thread,audio-thread]
        uint32_t (CLAP_ABI* get) (const clap_plugin_t* plugin);
    } clap_plugin_tail_t;

    typedef struct clap_host_tail
    {
        // Tell the host that the tail has changed.
        // [audio-thread]
        void (CLAP_ABI* changed) (const clap_host_t* host);
    } clap_host_tail_t;

    //==============================================================================
    // clap.log: messages from the plug-in to the host's log.
    static CLAP_CONSTEXPR const char CLAP_EXT_LOG[] = "clap.log";

    enum
    {
        CLAP_LOG_DEBUG = 0,
        CLAP_LOG_INFO = 1,
        CLAP_LOG_WARNING = 2,
        CLAP_LOG_ERROR = 3,
        CLAP_LOG_FATAL = 4,

        // These severities should be used to report misbehaviour.
        // The plugin one can be used by a layer between the plugin and the host.
        CLAP_LOG_HOST_MISBEHAVING = 5,
        CLAP_LOG_PLUGIN_MISBEHAVING = 6,
    };
    typedef int32_t clap_log_severity;

    typedef struct clap_host_log
    {
        // Log a message through the host.
        // [thread-safe]
        void (CLAP_ABI* log) (const clap_host_t* host, clap_log_severity severity, const char* msg);
    } clap_host_log_t;

    //==============================================================================
    // clap.audio-ports-config: a choice of port layouts the host may switch between.
    static CLAP_CONSTEXPR const char CLAP_EXT_AUDIO_PORTS_CONFIG[] = "clap.audio-ports-config";

    typedef struct clap_audio_ports_config
    {
        clap_id id;
        char name[CLAP_NAME_SIZE];

        uint32_t input_port_count;
        uint32_t output_port_count;

        // main_input
        bool has_main_input;
        uint32_t main_input_channel_count;
        const char* main_input_port_type;

        // main_output
        bool has_main_output;
        uint32_t main_output_channel_count;
        const char* main_output_port_type;
    } clap_audio_ports_config_t;

    typedef struct clap_plugin_audio_ports_config
    {
        // [main-thread]
        uint32_t (CLAP_ABI* count) (const clap_plugin_t* plugin);

        // [main-thread]
        bool (CLAP_ABI* get) (const clap_plugin_t* plugin,
                              uint32_t index,
                              clap_audio_ports_config_t* config);

        // [main-thread,plugin-deactivated]
        bool (CLAP_ABI* select) (const clap_plugin_t* plugin, clap_id config_id);
    } clap_plugin_audio_ports_config_t;

    typedef struct clap_host_audio_ports_config
    {
        // Rescan the full list of configs.
        // [main-thread]
        void (CLAP_ABI* rescan) (const clap_host_t* host);
    } clap_host_audio_ports_config_t;

#ifdef __cplusplus
}
#endif
