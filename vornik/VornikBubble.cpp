/*
 * Paints a one-line text box that starts hidden and fully transparent, so nothing shows until its
 * owner fades it in; a click ends it by the same fade-out the owner can call.
 */
#include "vornik/VornikBubble.h"

#include "vornik/BubbleFade.h"

namespace vornik
{
VornikBubble::VornikBubble (float alpha) : alphaWhenShown (alpha)
{
    juce::ignoreUnused (alphaWhenShown);
    setAlwaysOnTop (true);
    setAlpha (0.0f);
    setVisible (false);
}

void VornikBubble::setText (const juce::String& newText)
{
    text = newText;
    repaint();
}

void VornikBubble::fadeOut()
{
    bubbleFade::fadeOut (*this, animator);
    // Listeners are called later from the message loop, not inside this call.
    sendChangeMessage();
}

void VornikBubble::mouseDown (const juce::MouseEvent&) { fadeOut(); }

void VornikBubble::paint (juce::Graphics& g)
{
    bubbleFade::paintBody (g, *this, getLocalBounds().toFloat().reduced (0.5f), 4.0f);
    g.setColour (findColour (juce::TooltipWindow::textColourId, true));
    g.setFont (font);
    g.drawFittedText (text, getLocalBounds(), juce::Justification::centred, 1);
}
} // namespace vornik
