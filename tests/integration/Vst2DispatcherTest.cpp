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

#include <juce_graphics/juce_graphics.h>

#include "SavedWindowScale.h"
#include "WavSummary.h"

// Xlib last: its macros clash with the framework's names.
#ifndef _WIN32
# include <X11/Xatom.h>
# include <X11/Xlib.h>
#endif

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
    getChunk = 23,
    editGetRect = 13,
    editOpen = 14,
    editClose = 15,
    editIdle = 19,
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

    const std::lock_guard<std::mutex> lock (hostOpcodesLock);
    ASSERT_FALSE (hostOpcodesSeen.empty());
    for (const int opcode : hostOpcodesSeen)
        EXPECT_TRUE (opcode >= 0 && opcode <= lastHostOpcode) << "host opcode " << opcode;
}

// The editor as a Linux host opens it, in an X window of the host's own; a Windows host
// hands over a window of its kind, and the Wine suite opens the editors through the
// framework's hosting classes instead.
#ifndef _WIN32
namespace
{
struct EditorRect
{
    std::int16_t top, left, bottom, right;
};

int ignoreXErrors (Display*, XErrorEvent*) { return 0; }

// The editor opened as a Linux VST2 host opens it: a bare window of the host's own on the
// root window (1 by 1 until the plug-in has said its size), handed over with the open
// opcode, and the plug-in's message loop driven by the idle opcode. The X calls go
// through a connection of the test's own, as a host's would.
class Vst2Editor : public Vst2Dispatcher, public testing::WithParamInterface<double>
{
protected:
    void SetUp() override
    {
        const char* name = std::getenv ("DISPLAY");
        if (name == nullptr || *name == 0)
            GTEST_SKIP() << "no X display";
        XSetErrorHandler (ignoreXErrors);
        display = XOpenDisplay (nullptr);
        ASSERT_NE (display, nullptr);
        savedScale = std::make_unique<SavedWindowScale> (GetParam());
        Vst2Dispatcher::SetUp();
    }

    void TearDown() override
    {
        if (editorOpen)
            dispatch (editClose);
        Vst2Dispatcher::TearDown();
        if (display != nullptr)
        {
            if (hostWindow != 0)
                XDestroyWindow (display, hostWindow);
            XCloseDisplay (display);
        }
        savedScale.reset();
    }

    int expectedWidth() const { return juce::roundToInt (700 * GetParam()); }
    int expectedHeight() const { return juce::roundToInt (600 * GetParam()); }

    juce::Rectangle<int> reportedSize()
    {
        EditorRect* rect = nullptr;
        dispatch (editGetRect, 0, 0, &rect);
        if (rect == nullptr)
            return {};
        return { 0, 0, rect->right - rect->left, rect->bottom - rect->top };
    }

    // Opens the editor in the host's window; the plug-in's own window, or 0.
    Window openEditor()
    {
        hostWindow = XCreateSimpleWindow (display, DefaultRootWindow (display), 0, 0, 1, 1, 0, 0, 0);
        XSelectInput (display, hostWindow, SubstructureNotifyMask);
        XMapWindow (display, hostWindow);
        XSync (display, False);
        editorOpen = dispatch (editOpen, 0, 0, reinterpret_cast<void*> (hostWindow)) != 0;
        const auto size = reportedSize();
        XResizeWindow (display, hostWindow, (unsigned) size.getWidth(), (unsigned) size.getHeight());
        XSync (display, False);
        idle (400);

        Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        XQueryTree (display, hostWindow, &root, &parent, &children, &count);
        const Window editorWindow = count == 1 ? children[0] : 0;
        if (children != nullptr)
            XFree (children);
        return editorWindow;
    }

    juce::Rectangle<int> geometryOf (Window window)
    {
        XWindowAttributes attributes {};
        XGetWindowAttributes (display, window, &attributes);
        return { attributes.x, attributes.y, attributes.width, attributes.height };
    }

    // Lets the plug-in's message loop run while the test's own events are read.
    void idle (int milliseconds, const std::function<void (XEvent&)>& onEvent = {})
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;
        while (juce::Time::getMillisecondCounter() < end)
        {
            dispatch (editIdle);
            XSync (display, False);
            while (XPending (display) > 0)
            {
                XEvent event {};
                XNextEvent (display, &event);
                if (onEvent)
                    onEvent (event);
            }
            juce::Thread::sleep (5);
        }
    }

    Atom atom (const char* name) { return XInternAtom (display, name, False); }

    std::unique_ptr<SavedWindowScale> savedScale;
    Display* display = nullptr;
    Window hostWindow = 0;
    bool editorOpen = false;
};
} // namespace

// A host sizes its window from what the plug-in reports, before and after the open: the
// plug-in's window must be exactly that size, with nothing of the host's window left
// showing around it.
TEST_P (Vst2Editor, ReportsTheSizeItsWindowHas)
{
    const juce::Rectangle<int> designSize (0, 0, expectedWidth(), expectedHeight());
    EXPECT_EQ (reportedSize(), designSize) << "before the open";
    const auto editorWindow = openEditor();
    ASSERT_TRUE (editorOpen);
    ASSERT_NE (editorWindow, 0u) << "the editor's window is not in the host's";
    EXPECT_EQ (reportedSize(), designSize) << "after the open";
    EXPECT_EQ (geometryOf (editorWindow), designSize) << "the plug-in's window";
    EXPECT_EQ (geometryOf (hostWindow).withPosition (0, 0), designSize) << "the host's window, sized from the report";
}

// A file manager drags a WAV over the editor: the editor's window announces itself as a
// drop target, accepts the drag, asks the source for the file list and loads the file
// that is dropped.
TEST_P (Vst2Editor, TakesAFileDroppedFromAnotherProgram)
{
    if (GetParam() != 1.0)
        GTEST_SKIP() << "the drop does not depend on the scale";
    const auto sample = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("vst2-dropped hat.wav");
    {
        juce::AudioBuffer<float> audio (1, 4410);
        for (int i = 0; i < audio.getNumSamples(); ++i)
            audio.setSample (0, i, 0.5f * (float) std::sin (0.05 * i));
        juce::String error;
        ASSERT_TRUE (WavSummary::writeWav (sample, audio, 44100.0, error)) << error;
    }
    const auto editorWindow = openEditor();
    ASSERT_NE (editorWindow, 0u);

    {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, left = 0;
        unsigned char* data = nullptr;
        XGetWindowProperty (display, editorWindow, atom ("XdndAware"), 0, 1, False, AnyPropertyType, &type, &format, &count,
                            &left, &data);
        ASSERT_EQ (count, 1u) << "the editor's window is no drop target";
        EXPECT_GE (*reinterpret_cast<unsigned long*> (data), 3u) << "protocol version";
        XFree (data);
    }

    // The drag source: a window of the test's that owns the drag's selection.
    const auto source = XCreateSimpleWindow (display, DefaultRootWindow (display), 0, 0, 1, 1, 0, 0, 0);
    const auto uriList = atom ("text/uri-list");
    XSetSelectionOwner (display, atom ("XdndSelection"), source, CurrentTime);
    const auto send = [&] (const char* message, long second, long third, long fourth, long fifth) {
        XEvent event {};
        event.xclient.type = ClientMessage;
        event.xclient.display = display;
        event.xclient.window = editorWindow;
        event.xclient.message_type = atom (message);
        event.xclient.format = 32;
        event.xclient.data.l[0] = (long) source;
        event.xclient.data.l[1] = second;
        event.xclient.data.l[2] = third;
        event.xclient.data.l[3] = fourth;
        event.xclient.data.l[4] = fifth;
        XSendEvent (display, editorWindow, False, NoEventMask, &event);
        XSync (display, False);
    };

    int acceptedStatus = 0, dataRequests = 0, finished = 0;
    const auto answer = [&] (XEvent& event) {
        if (event.type == ClientMessage && event.xclient.message_type == atom ("XdndStatus") && (event.xclient.data.l[1] & 1) != 0)
            ++acceptedStatus;
        if (event.type == ClientMessage && event.xclient.message_type == atom ("XdndFinished"))
            ++finished;
        if (event.type == SelectionRequest && event.xselectionrequest.target == uriList)
        {
            ++dataRequests;
            const auto& request = event.xselectionrequest;
            const auto uri = juce::URL (sample).toString (false) + "\r\n";
            XChangeProperty (display, request.requestor, request.property, uriList, 8, PropModeReplace,
                             reinterpret_cast<const unsigned char*> (uri.toRawUTF8()), (int) uri.getNumBytesAsUTF8());
            XEvent reply {};
            reply.xselection.type = SelectionNotify;
            reply.xselection.requestor = request.requestor;
            reply.xselection.selection = request.selection;
            reply.xselection.target = request.target;
            reply.xselection.property = request.property;
            reply.xselection.time = request.time;
            XSendEvent (display, request.requestor, False, NoEventMask, &reply);
            XSync (display, False);
        }
    };

    const auto centre = geometryOf (editorWindow).getCentre();
    const long rootPosition = ((long) centre.x << 16) | (long) centre.y; // the host's window sits at the root's origin
    send ("XdndEnter", 3L << 24, (long) uriList, 0, 0);
    send ("XdndPosition", 0, rootPosition, CurrentTime, (long) atom ("XdndActionCopy"));
    idle (300, answer);
    send ("XdndPosition", 0, rootPosition + 1, CurrentTime, (long) atom ("XdndActionCopy"));
    idle (300, answer);
    EXPECT_GT (acceptedStatus, 0) << "the drag is not accepted";
    EXPECT_GT (dataRequests, 0) << "the source is never asked for the files";

    send ("XdndDrop", 0, CurrentTime, 0, 0);
    bool loaded = false;
    for (int attempt = 0; attempt < 20 && ! loaded; ++attempt)
    {
        idle (150, answer);
        void* chunk = nullptr;
        const auto size = dispatch (getChunk, 0, 0, &chunk);
        const std::string name = "vst2-dropped hat";
        const auto* bytes = static_cast<const char*> (chunk);
        loaded = chunk != nullptr && size > 0 && std::search (bytes, bytes + size, name.begin(), name.end()) != bytes + size;
    }
    EXPECT_GT (finished, 0) << "the drop is never finished";
    EXPECT_TRUE (loaded) << "the dropped file is not in the plug-in's state";
    XDestroyWindow (display, source);
}

INSTANTIATE_TEST_SUITE_P (Scales, Vst2Editor, testing::Values (1.0, 2.0),
                          [] (const testing::TestParamInfo<double>& info) { return "scale" + std::to_string (juce::roundToInt (info.param * 100)); });
#endif
