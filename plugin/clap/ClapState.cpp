/*
 * Hands the processor's state to the host's stream and takes it back. Both directions run the
 * processor call through the message thread, while the stream itself is read or written on the
 * calling thread. Loading gathers the whole stream before the processor sees any of it, so a
 * failed read leaves the current state alone.
 */
#include "ClapState.h"

#include "ClapParams.h"
#include "ClapPlugin.h"

namespace
{
bool save (const clap_plugin_t* plugin, const clap_ostream_t* stream)
{
    if (stream == nullptr || stream->write == nullptr)
        return false;

    // An exception must not cross the C interface into the host, so it is turned into a plain
    // failure.
    try
    {
        auto& self = ClapPlugin::from (plugin);
        juce::MemoryBlock state;
        self.getMessageThread().callOnMessageThread ([&] { self.getProcessor().getStateInformation (state); });

        // A stream may take fewer bytes than offered; keep offering the rest.
        const auto* bytes = static_cast<const char*> (state.getData());
        const auto total = (std::uint64_t) state.getSize();
        for (std::uint64_t written = 0; written < total;)
        {
            const std::int64_t result = stream->write (stream, bytes + written, total - written);
            // Zero counts as failure too, or a stream that takes nothing would keep the loop
            // running forever.
            if (result <= 0)
                return false;
            written += (std::uint64_t) result;
        }
        return true;
    }
    catch (...)
    {
        return false;
    }
}

bool load (const clap_plugin_t* plugin, const clap_istream_t* stream)
{
    if (stream == nullptr || stream->read == nullptr)
        return false;

    try
    {
        auto& self = ClapPlugin::from (plugin);
        juce::MemoryOutputStream state;
        char chunk[16384];

        for (;;)
        {
            const std::int64_t result = stream->read (stream, chunk, sizeof (chunk));
            if (result < 0)
                return false;
            if (result == 0)
                break;
            // Tested before the chunk is stored, so the buffer never exceeds the limit; that also
            // keeps the size within the int that setStateInformation takes.
            if ((long long) state.getDataSize() + result > ClapState::maximumStateBytes)
                return false;
            state.write (chunk, (size_t) result);
        }

        if (state.getDataSize() == 0)
            return false;

        self.getMessageThread().callOnMessageThread ([&] {
            // The host loads the state; the values it brings are no news to the host.
            const ClapParams::ScopedNoEcho noEcho;
            self.getProcessor().setStateInformation (state.getData(), (int) state.getDataSize());
        });

        // The host reads the new values back itself.
        if (const auto* hostParams = self.getHostExtensions().params; hostParams != nullptr && hostParams->rescan != nullptr)
            hostParams->rescan (self.getHost(), CLAP_PARAM_RESCAN_VALUES);
        return true;
    }
    catch (...)
    {
        return false;
    }
}
} // namespace

const clap_plugin_state_t ClapState::extension = { save, load };
