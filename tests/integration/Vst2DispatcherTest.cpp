// The built VST2 .so driven through its raw entry point and dispatcher, as a VST2 host
// calls it: the opcodes below are the numbers hosts send, written out rather than taken
// from any header, so a header that numbers them differently cannot hide a mismatch.
#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <mutex>
#include <set>
#include <vector>

#include <gtest/gtest.h>

namespace
{
// The opening of the plug-in's descriptor, as every VST2 host reads it.
struct RawEffect;
using Dispatcher = std::intptr_t (*) (RawEffect*, int, int, std::intptr_t, void*, float);
using Process = void (*) (RawEffect*, float**, float**, int);
using SetParameter = void (*) (RawEffect*, int, float);
using GetParameter = float (*) (RawEffect*, int);
using HostCallback = std::intptr_t (*) (RawEffect*, int, int, std::intptr_t, void*, float);

// The order and width of the fields are the contract with the library, which fills the struct
// itself. Moving or resizing one shifts those after it, and processReplacing, the last, would then
// be called through a wrong address.
struct RawEffect
{
    std::int32_t magic;
    Dispatcher dispatcher;
    Process process;
    SetParameter setParameter;
    GetParameter getParameter;
    std::int32_t numPrograms, numParams, numInputs, numOutputs;
    std::intptr_t flags, reserved1, reserved2;
    std::int32_t initialDelay;
    char padding[8];
    float ioRatio;
    void* object;
    void* user;
    std::int32_t uniqueID, version;
    Process processReplacing;
};

struct RawMidiEvent
{
    // byteSize covers the whole struct, 32 bytes: six 32-bit fields, four data bytes and four
    // trailing ones. A deltaFrames of 0 puts the event on the first sample of the block.
    std::int32_t type = 1, byteSize = (std::int32_t) sizeof (RawMidiEvent), deltaFrames = 0, flags = 1;
    std::int32_t noteLength = 0, noteOffset = 0;
    unsigned char midiData[4] {};
    char detune = 0, noteOffVelocity = 0, reserved1 = 0, reserved2 = 0;
};

// Carries pointers, not events, so the event pointed to must stay alive through the dispatch. Only
// the first slot is counted; the second stays null.
struct RawEvents
{
    std::int32_t numEvents = 1;
    std::intptr_t reserved = 0;
    RawMidiEvent* events[2] {};
};

enum Opcode
{
    open = 0,
    close = 1,
    setSampleRate = 10,
    setBlockSize = 11,
    mainsChanged = 12,
    processEvents = 25,
    canDo = 51,
    setBypass = 44,
    getTailSize = 52,
    getNumMidiInputChannels = 78,
    getNumMidiOutputChannels = 79,
};
constexpr int hostVersion = 1;
constexpr int lastHostOpcode = 49; // the highest host opcode of the interface
// A position in the plug-in's parameter list, so it has to follow when parameters are added or
// removed ahead of it.
constexpr int bypassParameter = 31;
// Announced in SetUp and used as the length of the output buffers, so the two cannot disagree.
constexpr int blockSize = 512;

// The callback is a plain function pointer with no way to reach the fixture, so the opcodes are
// collected here, under a lock in case the plug-in calls from a thread of its own. The set is not
// cleared between tests.
std::mutex hostOpcodesLock;
std::set<int> hostOpcodesSeen;

std::intptr_t hostCallback (RawEffect*, int opcode, int, std::intptr_t, void*, float)
{
    const std::lock_guard<std::mutex> lock (hostOpcodesLock);
    hostOpcodesSeen.insert (opcode);
    // The version query gets 2400, a VST 2.4 host; every other request gets 0.
    return opcode == hostVersion ? 2400 : 0;
}

class Vst2Dispatcher : public testing::Test
{
protected:
    void SetUp() override
    {
        // RTLD_NOW resolves the library's functions at once, so a missing one fails here with a
        // message and not in the middle of a test.
        library = dlopen (VEMO_VST2_PATH, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE (library, nullptr) << dlerror();
        auto* entry = reinterpret_cast<RawEffect* (*) (HostCallback)> (dlsym (library, "VSTPluginMain"));
        ASSERT_NE (entry, nullptr);
        effect = entry (hostCallback);
        ASSERT_NE (effect, nullptr);
        // Checked before the first dispatch, because the calls after it rely on the descriptor
        // having the expected layout.
        ASSERT_EQ (effect->magic, 0x56737450);
        ASSERT_EQ (effect->numOutputs, 2);

        dispatch (open);
        dispatch (setSampleRate, 0, 0, nullptr, 44100.0f);
        // The block size travels in the integer value, the sample rate above in the float. Both
        // are set before processing is switched on.
        dispatch (setBlockSize, 0, blockSize);
        dispatch (mainsChanged, 0, 1);
    }

    // gtest runs this even when SetUp stopped at a failed assertion, hence the null checks. The
    // library is unloaded last, since the two calls before it run its code.
    void TearDown() override
    {
        if (effect != nullptr)
        {
            dispatch (mainsChanged, 0, 0);
            dispatch (close);
        }
        if (library != nullptr)
            dlclose (library);
    }

    std::intptr_t dispatch (int opcode, int index = 0, std::intptr_t value = 0, void* ptr = nullptr, float opt = 0.0f)
    {
        return effect->dispatcher (effect, opcode, index, value, ptr, opt);
    }

    // Peak of a quarter second that starts with a loud hit.
    float peakOfAHit()
    {
        // Note 48 at full velocity on channel 1.
        RawMidiEvent noteOn;
        noteOn.midiData[0] = 0x90;
        noteOn.midiData[1] = 48;
        noteOn.midiData[2] = 127;
        RawEvents events;
        events.events[0] = &noteOn;

        std::vector<float> left (blockSize), right (blockSize);
        float* outputs[] = { left.data(), right.data() };
        float peak = 0.0f;
        // 22 blocks of 512 are 11264 samples, about 0.255 seconds at 44.1 kHz.
        for (int block = 0; block < 22; ++block)
        {
            // The event is sent once, ahead of the processing call for the block it belongs to.
            if (block == 0)
                dispatch (processEvents, 0, 0, &events);
            effect->processReplacing (effect, nullptr, outputs, blockSize);
            for (const auto* channel : outputs)
                for (int i = 0; i < blockSize; ++i)
                    peak = std::max (peak, std::abs (channel[i]));
        }
        return peak;
    }

    void* library = nullptr;
    RawEffect* effect = nullptr;
};
} // namespace

TEST_F (Vst2Dispatcher, BypassOpcodeSilencesAndReleasesThePlugIn)
{
    EXPECT_EQ (dispatch (canDo, 0, 0, (void*) "bypass"), 1);
    // The baseline: without an audible hit here, the silence asserted below would prove nothing.
    ASSERT_GT (peakOfAHit(), 0.05f);

    EXPECT_EQ (dispatch (setBypass, 0, 1), 1) << "the host's bypass is the plug-in's own";
    EXPECT_EQ (effect->getParameter (effect, bypassParameter), 1.0f);
    // Exactly zero from the first sample on, so even the rest of the earlier hit may not be heard.
    EXPECT_EQ (peakOfAHit(), 0.0f);

    EXPECT_EQ (dispatch (setBypass, 0, 0), 1);
    EXPECT_EQ (effect->getParameter (effect, bypassParameter), 0.0f);
    EXPECT_GT (peakOfAHit(), 0.05f) << "plays again";
}

TEST_F (Vst2Dispatcher, AnswersTailAndMidiChannelRequests)
{
    EXPECT_EQ (dispatch (getTailSize), 0) << "the processor has no tail beyond its voices";
    EXPECT_EQ (dispatch (getNumMidiInputChannels), 16);
    EXPECT_EQ (dispatch (getNumMidiOutputChannels), 16);
}

TEST_F (Vst2Dispatcher, CallsTheHostOnlyWithOpcodesOfTheInterface)
{
    dispatch (setBypass, 0, 1);
    peakOfAHit();
    dispatch (setBypass, 0, 0);
    effect->setParameter (effect, 0, 0.25f);
    peakOfAHit();

    // The plug-in is still switched on and may call back while the set is read.
    const std::lock_guard<std::mutex> lock (hostOpcodesLock);
    // An empty set would let the loop below pass without checking anything.
    ASSERT_FALSE (hostOpcodesSeen.empty());
    for (const int opcode : hostOpcodesSeen)
        EXPECT_TRUE (opcode >= 0 && opcode <= lastHostOpcode) << "host opcode " << opcode;
}
