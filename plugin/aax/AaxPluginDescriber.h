#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "AaxDescription.h"

// What the AAX module says about Vemo. The facts are read once from a processor and
// then kept as plain data, so the host is told about the plug-in without any
// framework object alive while its callback runs.
class AaxPluginDescriber
{
public:
    static constexpr std::uint32_t numComponents = 1;

    // Creates a processor through createPluginFilter(), reads the names and the
    // plug-in ids for each output layout, and releases the processor again. The
    // caller keeps the framework initialised around this call.
    AaxResult readFromProcessor();

    // The description of the one component; valid while this object lives.
    AaxEffectDescription getDescription() const noexcept;

    // Processors created by the describer and not yet released.
    static int getNumAliveProcessors() noexcept;

private:
    std::string productName;
    std::string makerName;
    std::uint32_t productVersion = 0;
    std::array<AaxStemDescription, 2> stems {};
    AaxMidiNodeDescription midiInput {};
};
