#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The fades and the rounded body that every bubble of the kit shares.
namespace vornik::bubbleFade
{
constexpr int fadeMilliseconds = 300;

// Fades a hidden bubble (alpha exactly 0) in to the target alpha; a bubble that is
// already partly or fully visible is left as it is.
void fadeIn (juce::Component& bubble, juce::ComponentAnimator& animator, float targetAlpha);

// Fades a visible bubble out through a proxy image and hides the bubble itself at once;
// a bubble that is not on the screen goes to alpha 0 at once.
void fadeOut (juce::Component& bubble, juce::ComponentAnimator& animator);

// The rounded box, inset from the bubble's edges, filled and outlined with the bubble
// colours that the given component resolves.
void paintBody (juce::Graphics& g, const juce::Component& colourSource, juce::Rectangle<float> area, float cornerRadius);
} // namespace vornik::bubbleFade
