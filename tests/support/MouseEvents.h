/*
 * Builds mouse events and wheel details that tests can pass straight to a component's handlers,
 * without any real input.
 */
#pragma once

// Mouse events made by hand for driving widgets directly in the tests.
#include <juce_gui_basics/juce_gui_basics.h>

namespace MouseEvents
{
inline juce::MouseEvent at (juce::Component& component, juce::Point<float> position,
                            juce::ModifierKeys mods = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier))
{
    const auto now = juce::Time::getCurrentTime();
    // The press position and time equal the event's own, with one click and no drag.
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, mods,
                             juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &component, &component,
                             now, position, now, 1, false);
}

// Every field is set because MouseWheelDetails gives them no initial values.
inline juce::MouseWheelDetails wheel (float deltaY)
{
    juce::MouseWheelDetails details;
    details.deltaX = 0.0f;
    details.deltaY = deltaY;
    details.isReversed = false;
    details.isSmooth = false;
    details.isInertial = false;
    return details;
}
} // namespace MouseEvents
