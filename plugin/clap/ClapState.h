#pragma once

#include <clap/ext/state.h>

// The state extension: the processor's getStateInformation() bytes, streamed to and
// from the host in as many pieces as its stream wants.
namespace ClapState
{
extern const clap_plugin_state_t extension;

// A state larger than this is not ours (or the stream never ends): loading stops.
constexpr long long maximumStateBytes = 64LL * 1024 * 1024;
} // namespace ClapState
