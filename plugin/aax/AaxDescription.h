#pragma once

// The description layer of the AAX deliverable: what the module tells a host about
// itself when it is registered, and the seven entry points through which the host
// asks. The layer is our own and deliberately small; it declares only what Vemo
// uses, with fixed-width types and plain structs, so the module and whatever drives
// it (a host bridge, our tests) agree on layout without sharing a standard library.
//
// Everything here is stable: add fields only at the end of a struct, add functions
// only at the end of an interface, never renumber a value.

#include <cstdint>

//==============================================================================
// Result codes. Zero is success; every failure is negative.
enum class AaxResult : std::int32_t
{
    Success = 0,
    NullArgument = -1,     // a required pointer was null
    UnknownClass = -2,     // no factory for the class id asked for
    UnknownComponent = -3, // a component index past the last component
    NotStarted = -4,       // shut-down without a matching start-up
    StillInUse = -5,       // the module cannot be unloaded yet
    Failed = -6,           // the processor could not be created
};

inline constexpr bool aaxSucceeded (AaxResult result) noexcept { return static_cast<std::int32_t> (result) >= 0; }

//==============================================================================
// A version as major.minor.patch, encoded 0x00MMmmpp (one byte each).
struct AaxVersion
{
    std::uint32_t major = 0;
    std::uint32_t minor = 0;
    std::uint32_t patch = 0;

    constexpr std::uint32_t encoded() const noexcept
    {
        return ((major & 0xFFu) << 16) | ((minor & 0xFFu) << 8) | (patch & 0xFFu);
    }

    static constexpr AaxVersion decode (std::uint32_t value) noexcept
    {
        return { (value >> 16) & 0xFFu, (value >> 8) & 0xFFu, value & 0xFFu };
    }
};

// The interface version this module was written against; ACFGetSDKVersion reports it.
inline constexpr AaxVersion aaxInterfaceVersion { 2, 4, 1 };

//==============================================================================
// Where a host files the plug-in. Hosts list instruments under "software
// generators", so both names stand for the one category.
enum class AaxCategory : std::uint32_t
{
    SWGenerators = 0x1,
    Instrument = SWGenerators,
};

// The channel format of a stem; the value is its channel count.
enum class AaxStemFormat : std::uint32_t
{
    Mono = 1,
    Stereo = 2,
};

// One output configuration and the two ids the host knows it by. An instrument has
// no audio input, so only the output stem is named.
struct AaxStemDescription
{
    AaxStemFormat format = AaxStemFormat::Stereo;
    std::uint32_t plugInIdRealTime = 0;
    std::uint32_t plugInIdAudioSuite = 0;
};

// A MIDI input the host routes notes to; bit n of the mask is MIDI channel n + 1.
struct AaxMidiNodeDescription
{
    const char* name = nullptr;
    std::uint16_t channelMask = 0;
};

// The one effect the module holds. Every pointer is owned by the module and valid
// only for the duration of the describeEffect call that receives it; a host that
// keeps anything copies it.
struct AaxEffectDescription
{
    const char* productName = nullptr;
    const char* makerName = nullptr;
    std::uint32_t productVersion = 0; // encoded as AaxVersion
    AaxCategory category = AaxCategory::Instrument;
    const AaxStemDescription* stems = nullptr;
    std::uint32_t numStems = 0;
    const AaxMidiNodeDescription* midiInput = nullptr; // null when there is none
};

//==============================================================================
// Implemented by the host side: receives what the module describes.
class AaxRegistration
{
public:
    virtual AaxResult describeEffect (const AaxEffectDescription& description) = 0;

protected:
    // The host owns its registration object; the module never deletes it.
    ~AaxRegistration() = default;
};

// A 16-byte class id, compared byte for byte.
struct AaxClassId
{
    std::uint8_t bytes[16] = {};
};

//==============================================================================
// The module's exports. A null required pointer is refused with NullArgument and
// nothing is written through it. The module builds with hidden visibility; these
// seven are the only symbols it exports.
#if defined(_WIN32)
# define VEMO_AAX_EXPORT __declspec(dllexport)
#else
# define VEMO_AAX_EXPORT __attribute__ ((visibility ("default")))
#endif

extern "C"
{
    // Start-up and shut-down come in pairs and may nest. The first start-up brings up
    // the framework; the last shut-down takes it down again. A shut-down with no
    // start-up left to balance returns NotStarted.
    VEMO_AAX_EXPORT AaxResult ACFStartup();
    VEMO_AAX_EXPORT AaxResult ACFShutdown();

    // Describes the whole plug-in: each of its components (Vemo has one) is handed to
    // registration->describeEffect. Returns the first failure the host reports.
    // Safe without a start-up: the framework is brought up for the duration.
    VEMO_AAX_EXPORT AaxResult ACFRegisterPlugin (AaxRegistration* registration);

    // Describes one component by index; Vemo's only component is index 0, any other
    // returns UnknownComponent.
    VEMO_AAX_EXPORT AaxResult ACFRegisterComponent (AaxRegistration* registration, std::uint32_t componentIndex);

    // The module serves no class factories: *factory is set to null and any class id
    // is refused with UnknownClass.
    VEMO_AAX_EXPORT AaxResult ACFGetClassFactory (const AaxClassId* classId, void** factory);

    // Success only once every start-up has been balanced by a shut-down and no
    // processor is alive; StillInUse otherwise. A module that is still started holds
    // the framework's singletons, and unloading it then would pull code from under them.
    VEMO_AAX_EXPORT AaxResult ACFCanUnloadNow();

    // Writes aaxInterfaceVersion.encoded() (2.4.1 -> 0x00020401).
    VEMO_AAX_EXPORT AaxResult ACFGetSDKVersion (std::uint32_t* version);
}
