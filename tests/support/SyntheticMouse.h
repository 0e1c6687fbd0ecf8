#pragma once

// Mouse events built by hand and handed to a component's handlers, the way the
// framework delivers them, so widget logic is tested through real handlers without a
// pointer on the screen.
#include <juce_gui_basics/juce_gui_basics.h>

#include "TestAudio.h"

namespace SyntheticMouse
{
inline juce::ModifierKeys left() { return juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier); }
inline juce::ModifierKeys right() { return juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier); }
inline juce::ModifierKeys leftWith (int keyFlags) { return left().withFlags (keyFlags); }

// Each event gets a later time: the framework drops repeated wheel events of one time.
inline juce::Time nextEventTime()
{
    static juce::int64 millis = juce::Time::currentTimeMillis();
    return juce::Time (++millis);
}

inline juce::MouseEvent event (juce::Component& component, juce::Point<float> position, juce::ModifierKeys mods,
                               int clicks = 1, juce::Point<float> downPosition = {}, bool dragged = false)
{
    const auto time = nextEventTime();
    return { juce::Desktop::getInstance().getMainMouseSource(),
             position,
             mods,
             juce::MouseInputSource::defaultPressure,
             juce::MouseInputSource::defaultOrientation,
             juce::MouseInputSource::defaultRotation,
             juce::MouseInputSource::defaultTiltX,
             juce::MouseInputSource::defaultTiltY,
             &component,
             &component,
             time,
             dragged ? downPosition : position,
             time,
             clicks,
             dragged };
}

inline juce::Point<float> centreOf (const juce::Component& component) { return component.getLocalBounds().getCentre().toFloat(); }

inline void press (juce::Component& component, juce::ModifierKeys mods)
{
    component.mouseDown (event (component, centreOf (component), mods));
}

inline void release (juce::Component& component, juce::ModifierKeys mods)
{
    component.mouseUp (event (component, centreOf (component), mods.withoutMouseButtons()));
}

inline void click (juce::Component& component, juce::ModifierKeys mods)
{
    press (component, mods);
    release (component, mods);
}

// A press at the centre, one drag by (dx, dy) and the release.
inline void drag (juce::Component& component, juce::ModifierKeys mods, float dx, float dy)
{
    const auto start = centreOf (component);
    component.mouseDown (event (component, start, mods));
    component.mouseDrag (event (component, start + juce::Point<float> (dx, dy), mods, 1, start, true));
    component.mouseUp (event (component, start + juce::Point<float> (dx, dy), mods.withoutMouseButtons(), 1, start, true));
}

inline void wheel (juce::Component& component, float deltaX, float deltaY)
{
    juce::MouseWheelDetails details {};
    details.deltaX = deltaX;
    details.deltaY = deltaY;
    component.mouseWheelMove (event (component, centreOf (component), {}), details);
}

inline void doubleClick (juce::Component& component)
{
    component.mouseDoubleClick (event (component, centreOf (component), left(), 2));
}

// Lets timers and animations run for a while on the message thread.
inline void runMessageLoop (int milliseconds) { TestAudio::pumpMessages (milliseconds); }

// Runs the message loop until the condition holds or the time is up; true when it
// holds. Timers and fades are awaited this way, not timed: how soon the loop delivers
// them depends on the machine's load.
template <class Condition>
bool waitUntil (Condition&& condition, int timeoutMilliseconds = 3000)
{
    for (int waited = 0; waited < timeoutMilliseconds && ! condition(); waited += 10)
        runMessageLoop (10);
    return condition();
}
} // namespace SyntheticMouse
