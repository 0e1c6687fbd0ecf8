#pragma once

// The mouse and keys of the X server itself, moved and pressed through its test extension:
// the events reach the editor the way a user's do, through the server, the framework's
// event loop and its modifier and pointer tracking (popup menus, for one, follow the
// server's pointer, not the events they are handed). Needs an X display (xvfb-run).
#include <juce_gui_basics/juce_gui_basics.h>

#include "TestAudio.h"

// Xlib last: its macros clash with the framework's names.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace ServerPointer
{
inline Display* display()
{
    static Display* connection = XOpenDisplay (nullptr);
    return connection;
}

// Time for the server's events to reach the components.
inline void settle (int milliseconds = 60) { TestAudio::pumpMessages (milliseconds); }

inline void moveTo (juce::Component& target, juce::Point<int> local)
{
    const auto onScreen = target.localPointToGlobal (local);
    XTestFakeMotionEvent (display(), -1, onScreen.x, onScreen.y, 0);
    XFlush (display());
    settle();
}

inline void button (unsigned int number, bool down)
{
    XTestFakeButtonEvent (display(), number, down ? True : False, 0);
    XFlush (display());
    settle();
}

inline void clickCentre (juce::Component& target)
{
    moveTo (target, target.getLocalBounds().getCentre());
    button (1, true);
    button (1, false);
}

// One notch of the wheel over the target's centre (the server's buttons 4 and 5).
inline void wheelUp (juce::Component& target)
{
    moveTo (target, target.getLocalBounds().getCentre());
    button (4, true);
    button (4, false);
}

inline void key (KeySym symbol, bool down)
{
    XTestFakeKeyEvent (display(), XKeysymToKeycode (display(), symbol), down ? True : False, 0);
    XFlush (display());
    settle (40);
}

inline void tap (KeySym symbol)
{
    key (symbol, true);
    key (symbol, false);
}
} // namespace ServerPointer
