// The built AAX module, opened by path and driven only through its exports.
#include <cstdint>
#include <string>
#include <vector>

#include <dlfcn.h>
#include <gtest/gtest.h>

#include "AaxDescription.h"

namespace
{
// The module's exports, looked up by name.
struct Module
{
    // Stays null until dlopen succeeds, which is how TearDown tells a loaded module from a failed
    // load.
    void* handle = nullptr;
    // decltype takes the pointer types from the header's declarations without evaluating them, so
    // this binary needs no link to the exports, and a changed signature there changes the type
    // used here too.
    decltype (&ACFRegisterPlugin) registerPlugin = nullptr;
    decltype (&ACFRegisterComponent) registerComponent = nullptr;
    decltype (&ACFGetClassFactory) getClassFactory = nullptr;
    decltype (&ACFCanUnloadNow) canUnloadNow = nullptr;
    decltype (&ACFStartup) startup = nullptr;
    decltype (&ACFShutdown) shutdown = nullptr;
    decltype (&ACFGetSDKVersion) getSDKVersion = nullptr;
};

// Function is deduced from the member passed in, so the untyped address from dlsym is cast to
// exactly that export's type. A name the module lacks gives null, which is not checked here; SetUp
// asserts on it afterwards.
template <typename Function>
void lookUp (void* handle, const char* name, Function& function)
{
    function = reinterpret_cast<Function> (dlsym (handle, name));
}

// What a host would keep of a description: copies, since the module's pointers
// are valid only during the call.
struct RecordedEffect
{
    std::string productName;
    std::string makerName;
    std::uint32_t productVersion = 0;
    AaxCategory category {};
    std::vector<AaxStemDescription> stems;
    bool hasMidiInput = false;
    std::string midiInputName;
    std::uint16_t midiChannelMask = 0;
    // Starts as Failed, which no test expects, so a record that was not filled in cannot pass for
    // either Success or StillInUse.
    AaxResult canUnloadDuringCallback = AaxResult::Failed;
};

// Plays the host's side of a registration: the module calls describeEffect, which copies the
// description, asks the module whether it could be unloaded at that moment, and returns the answer
// chosen at construction. Tests then read the copies from effects.
class RecordingRegistration final : public AaxRegistration
{
public:
    explicit RecordingRegistration (const Module& m, AaxResult answer = AaxResult::Success)
        : module (m), result (answer) {}

    AaxResult describeEffect (const AaxEffectDescription& description) override
    {
        RecordedEffect effect;
        effect.productName = description.productName != nullptr ? description.productName : "";
        effect.makerName = description.makerName != nullptr ? description.makerName : "";
        effect.productVersion = description.productVersion;
        effect.category = description.category;
        // The stems come as a pointer and a count. With a null pointer the list stays empty and
        // the count is not used.
        if (description.stems != nullptr)
            effect.stems.assign (description.stems, description.stems + description.numStems);
        // A null pointer stands for no MIDI input at all. The flag keeps that case apart from an
        // input that is there but has a null or empty name.
        if (description.midiInput != nullptr)
        {
            effect.hasMidiInput = true;
            effect.midiInputName = description.midiInput->name != nullptr ? description.midiInput->name : "";
            effect.midiChannelMask = description.midiInput->channelMask;
        }
        // The host may call back into the module while it is being told.
        effect.canUnloadDuringCallback = module.canUnloadNow();
        // Stored before the answer goes back, so a registration that refuses still leaves its
        // record; PassesTheHostsRefusalBack counts on that.
        effects.push_back (effect);
        return result;
    }

    std::vector<RecordedEffect> effects;

private:
    // Held by reference, so the Module must outlive the registration. The tests pass the fixture's
    // member, which outlives their locals.
    const Module& module;
    AaxResult result;
};

// Gives the first stem with the format, or null. The pointer leads into effect.stems, so the
// effect must stay alive and its list unchanged while the result is in use.
const AaxStemDescription* findStem (const RecordedEffect& effect, AaxStemFormat format)
{
    for (const auto& stem : effect.stems)
        if (stem.format == format)
            return &stem;
    return nullptr;
}

class AaxModule : public testing::Test
{
protected:
    void SetUp() override
    {
        // RTLD_NOW resolves the functions the module needs at load time, so a missing one fails
        // here with a message and not in the middle of a test. RTLD_LOCAL keeps the module's names
        // out of later symbol lookups.
        module.handle = dlopen (VEMO_AAX_PATH, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE (module.handle, nullptr) << dlerror();
        lookUp (module.handle, "ACFRegisterPlugin", module.registerPlugin);
        lookUp (module.handle, "ACFRegisterComponent", module.registerComponent);
        lookUp (module.handle, "ACFGetClassFactory", module.getClassFactory);
        lookUp (module.handle, "ACFCanUnloadNow", module.canUnloadNow);
        lookUp (module.handle, "ACFStartup", module.startup);
        lookUp (module.handle, "ACFShutdown", module.shutdown);
        lookUp (module.handle, "ACFGetSDKVersion", module.getSDKVersion);
        ASSERT_NE (module.registerPlugin, nullptr);
        ASSERT_NE (module.registerComponent, nullptr);
        ASSERT_NE (module.getClassFactory, nullptr);
        ASSERT_NE (module.canUnloadNow, nullptr);
        ASSERT_NE (module.startup, nullptr);
        ASSERT_NE (module.shutdown, nullptr);
        ASSERT_NE (module.getSDKVersion, nullptr);
    }

    void TearDown() override
    {
        // googletest runs TearDown even after a fatal failure in SetUp. Without a handle there is
        // no export to call and nothing to close.
        if (module.handle == nullptr)
            return;
        // Every test leaves the module balanced, as a host must before unloading.
        EXPECT_EQ (module.canUnloadNow(), AaxResult::Success);
        dlclose (module.handle);
    }

    // Runs one registration between a start-up and its shutdown, so the start count is back where
    // it was on return. The checks are EXPECT because ASSERT cannot be used in a function that
    // returns a value; for the same reason an empty list yields a default record instead of a call
    // to front().
    RecordedEffect registerStarted()
    {
        RecordingRegistration registration (module);
        EXPECT_EQ (module.startup(), AaxResult::Success);
        EXPECT_EQ (module.registerPlugin (&registration), AaxResult::Success);
        EXPECT_EQ (module.shutdown(), AaxResult::Success);
        EXPECT_EQ (registration.effects.size(), 1u);
        return registration.effects.empty() ? RecordedEffect {} : registration.effects.front();
    }

    Module module;
};

TEST_F (AaxModule, DescribesRealTimeAndAudioSuiteIdsForStereoAndMono)
{
    const auto effect = registerStarted();
    ASSERT_EQ (effect.stems.size(), 2u);

    const auto* stereo = findStem (effect, AaxStemFormat::Stereo);
    ASSERT_NE (stereo, nullptr);
    // The stereo and mono ids differ in the last byte (0x62 and 0x61), the real-time and
    // AudioSuite ids in the second (0x63 and 0x79), so any mix-up of the four shows.
    EXPECT_EQ (stereo->plugInIdRealTime, 0x6A636162u);
    EXPECT_EQ (stereo->plugInIdAudioSuite, 0x6A796162u);

    const auto* mono = findStem (effect, AaxStemFormat::Mono);
    ASSERT_NE (mono, nullptr);
    EXPECT_EQ (mono->plugInIdRealTime, 0x6A636161u);
    EXPECT_EQ (mono->plugInIdAudioSuite, 0x6A796161u);
}

TEST_F (AaxModule, DescribesProductMakerCategoryAndMidiInput)
{
    const auto effect = registerStarted();
    EXPECT_EQ (effect.productName, "Vemo");
    EXPECT_EQ (effect.makerName, "Quendrafix");
    // The outer parentheses are needed: the preprocessor would otherwise split the braced list at
    // its commas into extra macro arguments.
    EXPECT_EQ (effect.productVersion, (AaxVersion { 1, 5, 2 }.encoded()));
    // Both this check and the next must hold for one value, so the two enumerators have to be
    // equal.
    EXPECT_EQ (effect.category, AaxCategory::Instrument);
    EXPECT_EQ (effect.category, AaxCategory::SWGenerators);
    ASSERT_TRUE (effect.hasMidiInput);
    EXPECT_EQ (effect.midiInputName, "MIDI In");
    EXPECT_EQ (effect.midiChannelMask, 0xFFFF);
}

TEST_F (AaxModule, ReleasesTheProcessorBeforeTellingTheHost)
{
    // Without a start-up, nothing but a live processor could keep the module busy.
    RecordingRegistration registration (module);
    ASSERT_EQ (module.registerPlugin (&registration), AaxResult::Success);
    ASSERT_EQ (registration.effects.size(), 1u);
    EXPECT_EQ (registration.effects.front().canUnloadDuringCallback, AaxResult::Success);
    EXPECT_EQ (registration.effects.front().productName, "Vemo");
}

TEST_F (AaxModule, RegisterComponentDescribesTheOneComponent)
{
    RecordingRegistration registration (module);
    ASSERT_EQ (module.startup(), AaxResult::Success);
    EXPECT_EQ (module.registerComponent (&registration, 0), AaxResult::Success);
    // Index 0 is the one component. Index 1 must be refused before the host is told anything, or
    // the size check below would count two effects.
    EXPECT_EQ (module.registerComponent (&registration, 1), AaxResult::UnknownComponent);
    EXPECT_EQ (module.shutdown(), AaxResult::Success);

    ASSERT_EQ (registration.effects.size(), 1u);
    EXPECT_EQ (registration.effects.front().productName, "Vemo");
    EXPECT_EQ (registration.effects.front().stems.size(), 2u);
}

TEST_F (AaxModule, PassesTheHostsRefusalBack)
{
    RecordingRegistration registration (module, AaxResult::Failed);
    // The host's own answer has to come out of the export. The count of one shows that the module
    // neither skipped the call nor tried again after the refusal.
    EXPECT_EQ (module.registerPlugin (&registration), AaxResult::Failed);
    EXPECT_EQ (registration.effects.size(), 1u);
}

TEST_F (AaxModule, ReportsInterfaceVersion241)
{
    std::uint32_t version = 0;
    ASSERT_EQ (module.getSDKVersion (&version), AaxResult::Success);
    // One byte for each part, with major in the third byte from the bottom: 0x00020401 decodes to
    // 2, 4 and 1.
    EXPECT_EQ (version, 0x00020401u);
    const auto decoded = AaxVersion::decode (version);
    EXPECT_EQ (decoded.major, 2u);
    EXPECT_EQ (decoded.minor, 4u);
    EXPECT_EQ (decoded.patch, 1u);
}

TEST_F (AaxModule, RefusesUnknownClassIds)
{
    int sentinel = 0;
    AaxClassId classId;
    for (std::uint8_t i = 0; i < 16; ++i)
        classId.bytes[i] = (std::uint8_t) (0xA0 + i);

    // The output starts out non-null, so finding null afterwards proves that the module cleared it
    // when it refused.
    void* factory = &sentinel;
    EXPECT_EQ (module.getClassFactory (&classId, &factory), AaxResult::UnknownClass);
    EXPECT_EQ (factory, nullptr);

    // Set again because the refusal above has just cleared it.
    factory = &sentinel;
    const AaxClassId zeroId;
    EXPECT_EQ (module.getClassFactory (&zeroId, &factory), AaxResult::UnknownClass);
    EXPECT_EQ (factory, nullptr);
}

TEST_F (AaxModule, RefusesNullArguments)
{
    EXPECT_EQ (module.registerPlugin (nullptr), AaxResult::NullArgument);
    EXPECT_EQ (module.registerComponent (nullptr, 0), AaxResult::NullArgument);
    EXPECT_EQ (module.getSDKVersion (nullptr), AaxResult::NullArgument);

    const AaxClassId classId;
    EXPECT_EQ (module.getClassFactory (&classId, nullptr), AaxResult::NullArgument);

    int sentinel = 0;
    void* factory = &sentinel;
    // Even with a null class id the output must be cleared, provided there is an output to write
    // to; the call above, which has none, must be refused without writing.
    EXPECT_EQ (module.getClassFactory (nullptr, &factory), AaxResult::NullArgument);
    EXPECT_EQ (factory, nullptr);
}

TEST_F (AaxModule, RefusesShutdownWithoutStartup)
{
    EXPECT_EQ (module.shutdown(), AaxResult::NotStarted);
    // A second refusal, followed by the unload check, shows that the first one did not disturb the
    // start count.
    EXPECT_EQ (module.shutdown(), AaxResult::NotStarted);
    EXPECT_EQ (module.canUnloadNow(), AaxResult::Success);
}

TEST_F (AaxModule, BalancesStartupAndShutdownTwice)
{
    // Starts are counted. In one round the count goes 0, 1, 2, then 1, 0, and the module may be
    // unloaded at 0 alone. One shutdown too many is refused, and the second round shows that this
    // refusal left the count at 0.
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE (round);
        EXPECT_EQ (module.canUnloadNow(), AaxResult::Success);

        ASSERT_EQ (module.startup(), AaxResult::Success);
        EXPECT_EQ (module.canUnloadNow(), AaxResult::StillInUse);
        ASSERT_EQ (module.startup(), AaxResult::Success);

        RecordingRegistration registration (module);
        EXPECT_EQ (module.registerPlugin (&registration), AaxResult::Success);
        ASSERT_EQ (registration.effects.size(), 1u);
        EXPECT_EQ (registration.effects.front().canUnloadDuringCallback, AaxResult::StillInUse);

        EXPECT_EQ (module.shutdown(), AaxResult::Success);
        EXPECT_EQ (module.canUnloadNow(), AaxResult::StillInUse);
        EXPECT_EQ (module.shutdown(), AaxResult::Success);
        EXPECT_EQ (module.canUnloadNow(), AaxResult::Success);
        EXPECT_EQ (module.shutdown(), AaxResult::NotStarted);
    }
}
} // namespace
