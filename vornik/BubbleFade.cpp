/*
 * Fades bubbles in and out, using the bubble's own alpha as the state that both directions test:
 * exactly 0 lets a fade-in start, and more than 0 lets a fade-out start.
 */
#include "vornik/BubbleFade.h"

namespace vornik::bubbleFade
{
void fadeIn (juce::Component& bubble, juce::ComponentAnimator& animator, float targetAlpha)
{
    if (bubble.getAlpha() != 0.0f)
        return;

    bubble.setVisible (true);
    animator.animateComponent (&bubble, bubble.getBounds(), targetAlpha, fadeMilliseconds, false, 1.0, 1.0);
}

void fadeOut (juce::Component& bubble, juce::ComponentAnimator& animator)
{
    if (bubble.getAlpha() <= 0.0f)
        return;

    if (bubble.isShowing())
        animator.animateComponent (&bubble, bubble.getBounds(), 0.0f, fadeMilliseconds, true, 1.0, 1.0);
    else
        bubble.setAlpha (0.0f); // no fade to wait for: without this a fade-in would never show it again

    // The proxy shows the fade, so the bubble can go now. Its own alpha reaches 0 when the
    // animation ends, and from then on fadeIn works again.
    bubble.setVisible (false);
}

void paintBody (juce::Graphics& g, const juce::Component& colourSource, juce::Rectangle<float> area, float cornerRadius)
{
    g.setColour (colourSource.findColour (juce::BubbleComponent::backgroundColourId));
    g.fillRoundedRectangle (area, cornerRadius);
    g.setColour (colourSource.findColour (juce::BubbleComponent::outlineColourId));
    g.drawRoundedRectangle (area, cornerRadius, 1.0f);
}
} // namespace vornik::bubbleFade
