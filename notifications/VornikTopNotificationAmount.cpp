/*
 * Draws the unread count as a small badge: setAmount fixes the size, stores the number and asks
 * for a repaint, and paint then reads it.
 */
#include "notifications/VornikTopNotificationAmount.h"

namespace vornik
{
VornikTopNotificationAmount::VornikTopNotificationAmount()
{
    setInterceptsMouseClicks (false, false);
}

void VornikTopNotificationAmount::setAmount (int newCount)
{
    setBounds (getX(), getY(), 11, 16);
    count = newCount;
    repaint();
}

void VornikTopNotificationAmount::paint (juce::Graphics& g)
{
    if (count <= 0)
        return;

    const int w = getWidth();
    const int h = getHeight();
    g.setColour (fillColour);
    // At 11 by 16 the one-pixel inset leaves a 9 by 14 fill; jmax keeps tiny bounds from going
    // negative.
    g.fillRoundedRectangle (1.0f, 1.0f, (float) juce::jmax (0, w - 2), (float) juce::jmax (0, h - 2), (float) cornerRadius);

    g.setColour (textColour);
    g.setFont (juce::Font (12.0f, juce::Font::plain));
    g.drawFittedText (juce::String (count), { 2, 2, juce::jmax (0, w - 4), juce::jmax (0, h - 4) },
                      juce::Justification::centred, 1);
}
} // namespace vornik
