// The editor embedded into a host window of our own, through the gui extension.
// Needs an X display (run under xvfb-run); without one the tests are skipped.
#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "ClapTestHost.h"

using namespace ClapTest;

namespace
{
// Xlib's default handler ends the process on an error. With this one a failed request shows up as
// a zero or null result, which the polling helpers below treat as a reason to try again.
int ignoreXErrors (Display*, XErrorEvent*) { return 0; }

// Holds a connection to the X server, a plain window that stands in for the host's, and one
// plug-in instance. The tests drive the gui extension and then look at the result from outside,
// through the X server.
class ClapGui : public testing::Test
{
protected:
    void SetUp() override
    {
        // Checked first so that a machine without a display skips at once, without going through
        // the twenty connection attempts below.
        const char* name = std::getenv ("DISPLAY");
        if (name == nullptr || *name == 0)
            GTEST_SKIP() << "no X display";
        // A virtual server that has only just started may turn the first clients away.
        for (int attempt = 0; attempt < 20 && display == nullptr; ++attempt)
        {
            // No pause before the first attempt, so a ready server costs nothing. Twenty failures
            // cost nineteen pauses, a little under a second.
            if (attempt > 0)
                std::this_thread::sleep_for (std::chrono::milliseconds (50));
            display = XOpenDisplay (nullptr);
        }
        if (display == nullptr)
            GTEST_SKIP() << "no X display";
        XSetErrorHandler (ignoreXErrors);

        // Larger than the 700 by 600 editor, so the embedded window fits inside without being
        // clipped. It must also be mapped, because XGetImage can read a child only while its
        // ancestors are on screen.
        parent = XCreateSimpleWindow (display, DefaultRootWindow (display), 0, 0, 1200, 1000, 0, 0, 0);
        XMapWindow (display, parent);
        // Waits until the server has handled the requests above, so the window id is valid before
        // another connection uses it.
        XSync (display, False);

        ASSERT_TRUE (module.isLoaded()) << module.getError();
        instance = std::make_unique<Instance> (module, "com.quendrafix.vemo");
        ASSERT_TRUE (instance->isValid());
        ASSERT_NE (instance->gui, nullptr);
    }

    void TearDown() override
    {
        // The plug-in goes first, while the window its editor may still sit in exists and the
        // module's code is loaded. This also runs after a skipped SetUp, when instance and display
        // may both be null.
        instance.reset();
        if (display != nullptr)
        {
            XDestroyWindow (display, parent);
            XCloseDisplay (display);
        }
    }

    // The plug-in's window inside ours, once the X server has it (0 if none in time).
    Window waitForChild (bool wantChild)
    {
        // Polls for about two seconds (100 times 20 ms), since the plug-in's window appears on the
        // server in its own time.
        for (int attempt = 0; attempt < 100; ++attempt)
        {
            XSync (display, False);
            Window root = 0, parentOfParent = 0, *children = nullptr;
            unsigned int numChildren = 0;
            Window found = 0;
            // A zero return means the query failed, and the round counts as finding no child. The
            // list belongs to the caller and must be released with XFree; it is null when there
            // are no children.
            if (XQueryTree (display, parent, &root, &parentOfParent, &children, &numChildren) != 0)
            {
                if (numChildren > 0)
                    found = children[0];
                if (children != nullptr)
                    XFree (children);
            }
            if ((found != 0) == wantChild)
                return found;
            std::this_thread::sleep_for (std::chrono::milliseconds (20));
        }
        return 0;
    }

    // The framework paints on its message thread, not ours: wait until the window
    // shows more than one colour (the editor, not just a cleared background).
    bool waitForPaintedContent (Window window, std::uint32_t width, std::uint32_t height)
    {
        for (int attempt = 0; attempt < 100; ++attempt)
        {
            XSync (display, False);
            // XGetImage gives null while the window cannot be read, for instance when it is not
            // viewable yet. That is no failure, just a reason for another round.
            if (XImage* image = XGetImage (display, window, 0, 0, width, height, AllPlanes, ZPixmap))
            {
                const unsigned long first = XGetPixel (image, 0, 0);
                bool varied = false;
                // Looks at every third pixel in both directions, about a ninth of them, and stops
                // at the first that differs from the top left corner.
                for (std::uint32_t y = 0; y < height && ! varied; y += 3)
                    for (std::uint32_t x = 0; x < width && ! varied; x += 3)
                        varied = XGetPixel (image, (int) x, (int) y) != first;
                // Released before the return below, so neither outcome leaks the image.
                XDestroyImage (image);
                if (varied)
                    return true;
            }
            std::this_thread::sleep_for (std::chrono::milliseconds (20));
        }
        return false;
    }

    // Declared before the instance so that it is destroyed after it; the instance runs code that
    // lives in this module.
    Module module { VEMO_CLAP_PATH };
    std::unique_ptr<Instance> instance;
    Display* display = nullptr;
    Window parent = 0;
};
} // namespace

TEST_F (ClapGui, EmbedsTheEditorIntoTheHostWindow)
{
    const auto* gui = instance->gui;
    const auto* plugin = instance->get();
    EXPECT_TRUE (gui->is_api_supported (plugin, CLAP_WINDOW_API_X11, false));
    EXPECT_FALSE (gui->is_api_supported (plugin, CLAP_WINDOW_API_X11, true));
    EXPECT_FALSE (gui->is_api_supported (plugin, CLAP_WINDOW_API_WAYLAND, false));

    const char* api = nullptr;
    // Starts as true, the opposite of the expected answer, so the check below shows that the
    // plug-in wrote it.
    bool floating = true;
    ASSERT_TRUE (gui->get_preferred_api (plugin, &api, &floating));
    EXPECT_STREQ (api, CLAP_WINDOW_API_X11);
    EXPECT_FALSE (floating);

    // The second round creates an editor again on the same instance, after destroy().
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE ("round " + std::to_string (round));
        ASSERT_TRUE (gui->create (plugin, CLAP_WINDOW_API_X11, false));
        EXPECT_TRUE (gui->set_scale (plugin, 1.0));
        std::uint32_t width = 0, height = 0;
        ASSERT_TRUE (gui->get_size (plugin, &width, &height));
        EXPECT_GT (width, 50u);
        EXPECT_GT (height, 50u);

        clap_gui_resize_hints_t hints {};
        EXPECT_TRUE (gui->get_resize_hints (plugin, &hints));
        EXPECT_EQ (hints.can_resize_horizontally, gui->can_resize (plugin));

        clap_window_t window {};
        // clap_window_t holds its handle in a union, and api says which member is valid, so the
        // two are set together.
        window.api = CLAP_WINDOW_API_X11;
        window.x11 = parent;
        ASSERT_TRUE (gui->set_parent (plugin, &window));
        ASSERT_TRUE (gui->show (plugin));

        const Window child = waitForChild (true);
        ASSERT_NE (child, 0u) << "the editor's window is not inside the host's";
        XWindowAttributes attributes {};
        ASSERT_NE (XGetWindowAttributes (display, child, &attributes), 0);
        // The size the plug-in reported before it was embedded must be the real size of its window
        // on the server, as a host lays out its own window by that figure.
        EXPECT_EQ ((std::uint32_t) attributes.width, width);
        EXPECT_EQ ((std::uint32_t) attributes.height, height);
        EXPECT_TRUE (waitForPaintedContent (child, width, height)) << "the editor never painted its window";

        if (gui->can_resize (plugin))
        {
            // adjust_size may change both numbers to the nearest size the editor accepts, so the
            // checks below compare with w and h and not with the 40 and 30 pixels asked for.
            std::uint32_t w = width + 40, h = height + 30;
            ASSERT_TRUE (gui->adjust_size (plugin, &w, &h));
            ASSERT_TRUE (gui->set_size (plugin, w, h));
            std::uint32_t nowWidth = 0, nowHeight = 0;
            ASSERT_TRUE (gui->get_size (plugin, &nowWidth, &nowHeight));
            EXPECT_EQ (nowWidth, w);
            EXPECT_EQ (nowHeight, h);
        }
        else
        {
            // An editor of fixed size must refuse any other size but still accept the one it
            // already has.
            EXPECT_FALSE (gui->set_size (plugin, width + 40, height + 30));
            EXPECT_TRUE (gui->set_size (plugin, width, height));
        }

        EXPECT_TRUE (gui->hide (plugin));
        gui->destroy (plugin);
        EXPECT_EQ (waitForChild (false), 0u) << "the editor's window outlived destroy()";
    }
}

TEST_F (ClapGui, EditorChangesReachTheHostAsGestureAndValueEvents)
{
    const auto* gui = instance->gui;
    const auto* plugin = instance->get();
    ASSERT_TRUE (gui->create (plugin, CLAP_WINDOW_API_X11, false));
    ASSERT_TRUE (gui->set_scale (plugin, 1.0));
    std::uint32_t width = 0, height = 0;
    ASSERT_TRUE (gui->get_size (plugin, &width, &height));
    clap_window_t window {};
    window.api = CLAP_WINDOW_API_X11;
    window.x11 = parent;
    ASSERT_TRUE (gui->set_parent (plugin, &window));
    ASSERT_TRUE (gui->show (plugin));
    const Window child = waitForChild (true);
    ASSERT_NE (child, 0u);
    ASSERT_TRUE (waitForPaintedContent (child, width, height));

    // A drag upwards on the Noise Grain knob (parameter 0), whose 67-pixel square
    // starts at (38, 82) of the 700 by 600 window.
    const double before = instance->getParamValue (0);
    // The middle of the square: 38 + 33 = 71 and 82 + 33 = 115. These are pixels of an unscaled
    // editor, which is why the scale was set to 1.0 above.
    const int knobX = 38 + 33, knobY = 82 + 33;
    // Sends one made-up mouse event straight to the editor's window, so no real pointer has to
    // move. The state argument holds the buttons that were down before the event: none for the
    // press, button 1 for the moves and the release.
    const auto send = [&] (int type, int y, unsigned int state) {
        XEvent event {};
        event.type = type;
        auto& b = event.xbutton; // press, release and motion share this layout's first fields
        if (type == MotionNotify)
        {
            event.xmotion.display = display;
            event.xmotion.window = child;
            event.xmotion.root = DefaultRootWindow (display);
            event.xmotion.x = knobX;
            event.xmotion.y = y;
            event.xmotion.state = state;
            event.xmotion.same_screen = True;
            event.xmotion.time = CurrentTime;
        }
        else
        {
            b.display = display;
            b.window = child;
            b.root = DefaultRootWindow (display);
            b.x = knobX;
            b.y = y;
            b.button = Button1;
            b.state = state;
            b.same_screen = True;
            b.time = CurrentTime;
        }
        // XSendEvent delivers to the clients that selected one of these event kinds on the window,
        // so the mask has to match the type sent.
        const long mask = type == ButtonPress ? ButtonPressMask : type == ButtonRelease ? ButtonReleaseMask
                                                                                        : PointerMotionMask | ButtonMotionMask;
        XSendEvent (display, child, False, mask, &event);
        // Xlib buffers requests, so the event is pushed out at once. The pause gives the editor's
        // message thread time to handle it before the next one.
        XFlush (display);
        std::this_thread::sleep_for (std::chrono::milliseconds (30));
    };
    send (ButtonPress, knobY, 0);
    // The moves go to y = 105, 95, 85 and 75. The release comes at 75 as well, so it adds no
    // movement of its own.
    for (int step = 1; step <= 4; ++step)
        send (MotionNotify, knobY - 10 * step, Button1Mask);
    send (ButtonRelease, knobY - 40, Button1Mask);

    // Not processing: the plug-in asks for a flush and hands its changes over there.
    for (int attempt = 0; attempt < 100 && instance->getHost().flushRequests.load() == 0; ++attempt)
        std::this_thread::sleep_for (std::chrono::milliseconds (20));
    ASSERT_GT (instance->getHost().flushRequests.load(), 0) << "the editor's change never reached the host";
    // The first request may come as early as the press or the first move. This pause lets the rest
    // of the drag arrive, so that the one flush below holds the whole gesture up to its end.
    std::this_thread::sleep_for (std::chrono::milliseconds (100));

    InputEvents in;
    OutputEvents out;
    instance->params->flush (plugin, in.get(), out.get());
    const double after = instance->getParamValue (0);
    EXPECT_NE (after, before);

    std::vector<std::uint16_t> types;
    // Outside the parameter's range of 0 to 1, so the comparison below fails if no value event
    // came.
    double lastValue = -1.0;
    for (std::size_t i = 0; i < out.size(); ++i)
    {
        types.push_back (out[i].type);
        if (out[i].type == CLAP_EVENT_PARAM_VALUE)
        {
            // CLAP events begin with a common header, and its type tells which structure follows.
            // Reading it as another structure would give meaningless fields.
            const auto& value = reinterpret_cast<const clap_event_param_value_t&> (out[i]);
            EXPECT_EQ (value.param_id, 0u);
            lastValue = value.value;
        }
        else
        {
            EXPECT_EQ (reinterpret_cast<const clap_event_param_gesture_t&> (out[i]).param_id, 0u);
        }
    }
    ASSERT_GE (types.size(), 3u);
    // The host needs the begin before the first value and the end after the last, to record the
    // drag as one touch.
    EXPECT_EQ (types.front(), CLAP_EVENT_PARAM_GESTURE_BEGIN);
    EXPECT_EQ (types.back(), CLAP_EVENT_PARAM_GESTURE_END);
    // The last value handed over must be the one the plug-in itself now reports; otherwise host
    // and plug-in would disagree after the drag.
    EXPECT_NEAR (lastValue, after, 1.0e-6);

    // Handed over once: a second flush has nothing more.
    OutputEvents again;
    instance->params->flush (plugin, in.get(), again.get());
    EXPECT_EQ (again.size(), 0u);
    gui->destroy (plugin);
}

TEST_F (ClapGui, HostScaleScalesTheEditor)
{
    const auto* gui = instance->gui;
    const auto* plugin = instance->get();

    ASSERT_TRUE (gui->create (plugin, CLAP_WINDOW_API_X11, false));
    std::uint32_t width = 0, height = 0;
    ASSERT_TRUE (gui->get_size (plugin, &width, &height));
    gui->destroy (plugin);

    // Set while no editor exists, so the scale has to be remembered and applied when the next
    // editor is created.
    ASSERT_TRUE (gui->set_scale (plugin, 2.0));
    ASSERT_TRUE (gui->create (plugin, CLAP_WINDOW_API_X11, false));
    std::uint32_t scaledWidth = 0, scaledHeight = 0;
    ASSERT_TRUE (gui->get_size (plugin, &scaledWidth, &scaledHeight));
    // Two pixels are left for rounding: a width of 700 would allow 1398 to 1402.
    EXPECT_NEAR ((double) scaledWidth, 2.0 * width, 2.0);
    EXPECT_NEAR ((double) scaledHeight, 2.0 * height, 2.0);
    gui->destroy (plugin);

    // Destroying the plug-in with its editor open closes the editor too.
    ASSERT_TRUE (gui->create (plugin, CLAP_WINDOW_API_X11, false));
}
