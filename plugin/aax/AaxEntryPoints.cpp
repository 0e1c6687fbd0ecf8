// The seven exports of the AAX module. Module-wide state (the start-up count and
// the framework it holds) is guarded by one lock; no host callback runs under it,
// so a host may call back into the module from describeEffect.
#include <mutex>

#include <juce_events/juce_events.h>

#include "AaxDescription.h"
#include "AaxPluginDescriber.h"

namespace
{
struct ModuleState
{
    std::mutex lock;
    int startupCount = 0;
    // Deliberately never destroyed by a static destructor: a host that unloads the
    // module without shutting it down must not have the framework torn down from
    // inside dlclose.
    juce::ScopedJuceInitialiser_GUI* framework = nullptr;
};

ModuleState& moduleState()
{
    // Destroyed when the module is unloaded; the framework itself is only ever torn
    // down by the last shut-down, never from there.
    static ModuleState state;
    return state;
}

AaxResult describeComponent (AaxRegistration& registration, std::uint32_t componentIndex)
{
    if (componentIndex >= AaxPluginDescriber::numComponents)
        return AaxResult::UnknownComponent;

    AaxPluginDescriber describer;
    {
        auto& state = moduleState();
        const std::lock_guard<std::mutex> guard (state.lock);
        // The processor may create framework singletons (a look-and-feel, timers),
        // so the framework is up around it even before the host's start-up.
        const juce::ScopedJuceInitialiser_GUI framework;
        const auto read = describer.readFromProcessor();
        if (! aaxSucceeded (read))
            return read;
    }
    return registration.describeEffect (describer.getDescription());
}
} // namespace

extern "C"
{
    AaxResult ACFStartup()
    {
        auto& state = moduleState();
        const std::lock_guard<std::mutex> guard (state.lock);
        if (state.startupCount++ == 0)
            state.framework = new juce::ScopedJuceInitialiser_GUI();
        return AaxResult::Success;
    }

    AaxResult ACFShutdown()
    {
        auto& state = moduleState();
        const std::lock_guard<std::mutex> guard (state.lock);
        if (state.startupCount == 0)
            return AaxResult::NotStarted;
        if (--state.startupCount == 0)
        {
            delete state.framework;
            state.framework = nullptr;
        }
        return AaxResult::Success;
    }

    AaxResult ACFRegisterPlugin (AaxRegistration* registration)
    {
        if (registration == nullptr)
            return AaxResult::NullArgument;

        for (std::uint32_t index = 0; index < AaxPluginDescriber::numComponents; ++index)
        {
            const auto result = describeComponent (*registration, index);
            if (! aaxSucceeded (result))
                return result;
        }
        return AaxResult::Success;
    }

    AaxResult ACFRegisterComponent (AaxRegistration* registration, std::uint32_t componentIndex)
    {
        if (registration == nullptr)
            return AaxResult::NullArgument;
        return describeComponent (*registration, componentIndex);
    }

    AaxResult ACFGetClassFactory (const AaxClassId* classId, void** factory)
    {
        if (factory == nullptr)
            return AaxResult::NullArgument;
        *factory = nullptr;
        if (classId == nullptr)
            return AaxResult::NullArgument;
        // Everything Vemo offers is described through registration; there is no class
        // a host could ask a factory for.
        return AaxResult::UnknownClass;
    }

    AaxResult ACFCanUnloadNow()
    {
        auto& state = moduleState();
        const std::lock_guard<std::mutex> guard (state.lock);
        if (state.startupCount != 0 || AaxPluginDescriber::getNumAliveProcessors() != 0)
            return AaxResult::StillInUse;
        return AaxResult::Success;
    }

    AaxResult ACFGetSDKVersion (std::uint32_t* version)
    {
        if (version == nullptr)
            return AaxResult::NullArgument;
        *version = aaxInterfaceVersion.encoded();
        return AaxResult::Success;
    }
}
