/*
 * Creates X11 windows and reads their pixels back over a single connection, opened on first use
 * and kept from then on. Xlib queues requests, so the calls sync to make the server carry them out
 * before anything relies on the result.
 */
#include "NativeWindows.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace NativeWindows
{
namespace
{
// Xlib's default handler ends the process on an error. This one lets the failing call report
// through its return value; it applies to the whole process.
int ignoreErrors (Display*, XErrorEvent*) { return 0; }

// One connection for the host's own calls, opened once.
Display* display()
{
    // The initialiser runs once, so a failed opening is remembered and not tried again.
    static Display* connection = [] {
        auto* d = XOpenDisplay (nullptr);
        if (d != nullptr)
            XSetErrorHandler (ignoreErrors);
        return d;
    }();
    return connection;
}
} // namespace

bool haveDisplay() { return display() != nullptr; }

unsigned long createWindow (int width, int height)
{
    auto* d = display();
    if (d == nullptr)
        return 0;
    const auto window = XCreateSimpleWindow (d, DefaultRootWindow (d), 0, 0, (unsigned) width, (unsigned) height, 0, 0, 0);
    XMapWindow (d, window);
    XSync (d, False);
    return window;
}

void destroyWindow (unsigned long window)
{
    if (auto* d = display(); d != nullptr && window != 0)
    {
        XDestroyWindow (d, window);
        XSync (d, False);
    }
}

int childWindowCount (unsigned long window)
{
    auto* d = display();
    if (d == nullptr || window == 0)
        return 0;
    XSync (d, False);
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree (d, window, &root, &parent, &children, &count) == 0)
        return 0;
    // Xlib allocates the list, and the caller must free it.
    if (children != nullptr)
        XFree (children);
    return (int) count;
}

juce::Image capture (unsigned long window, int width, int height)
{
    auto* d = display();
    if (d == nullptr || window == 0 || width <= 0 || height <= 0)
        return {};
    XSync (d, False);
    // This fails if the window is not viewable or the area reaches outside it.
    XImage* pixels = XGetImage (d, window, 0, 0, (unsigned) width, (unsigned) height, AllPlanes, ZPixmap);
    if (pixels == nullptr)
        return {};

    juce::Image image (juce::Image::RGB, width, height, false);
    {
        juce::Image::BitmapData out (image, juce::Image::BitmapData::writeOnly);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                const auto p = XGetPixel (pixels, x, y);
                // Pixels are read as 0xRRGGBB: 0x336699 gives red 0x33, green 0x66 and blue 0x99.
                out.setPixelColour (x, y, juce::Colour ((juce::uint8) ((p >> 16) & 0xff), (juce::uint8) ((p >> 8) & 0xff), (juce::uint8) (p & 0xff)));
            }
    }
    XDestroyImage (pixels);
    return image;
}
} // namespace NativeWindows
