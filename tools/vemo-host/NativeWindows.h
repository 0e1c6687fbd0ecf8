#pragma once

#include <juce_graphics/juce_graphics.h>

// The few X11 calls the editor snapshots need, kept apart from the framework's headers
// (Xlib's macros clash with its names). All of them are no-ops returning nothing when
// no X display can be opened.
namespace NativeWindows
{
bool haveDisplay();
// A plain, mapped top-level window to embed an editor in; 0 on failure.
unsigned long createWindow (int width, int height);
void destroyWindow (unsigned long window);
// The window's pixels as they are on the screen, children included.
juce::Image capture (unsigned long window, int width, int height);
// How many windows the window holds directly (an OpenGL context, say, draws in one).
int childWindowCount (unsigned long window);
} // namespace NativeWindows
