/*
 * Paints the rounded panel that both boxes inherit from the shared style. Each box passes its
 * current size to paintPanel, and both let mouse clicks through.
 */
#include "vornik/RoundedBox.h"

namespace vornik
{
void RoundedPanelStyle::paintPanel (juce::Graphics& g, int width, int height) const
{
    const auto w = (float) width;
    const auto h = (float) height;
    const auto r = (float) cornerRadius;
    g.setColour (fillColour);
    g.fillRoundedRectangle (1.0f, 1.0f, w - 2.0f, h - 3.0f, r);
    g.setColour (lowerEdgeColour);
    // Drawn before the border, which covers all but its bottom line: at height 40 this outline
    // ends at 39 and the border at 38.
    g.drawRoundedRectangle (1.0f, 1.0f, w - 2.0f, h - 2.0f, r, 1.0f);
    g.setColour (borderColour);
    g.drawRoundedRectangle (1.0f, 1.0f, w - 2.0f, h - 3.0f, r, 1.0f);
}

RoundedBox::RoundedBox()
{
    setInterceptsMouseClicks (false, false);
    setBufferedToImage (true);
}

void RoundedBox::setColours (juce::Colour border, juce::Colour lowerEdge, juce::Colour fill)
{
    borderColour = border;
    lowerEdgeColour = lowerEdge;
    fillColour = fill;
    // The buffered image would otherwise keep the old colours; writing the style's fields directly
    // does not repaint.
    repaint();
}

void RoundedBox::paint (juce::Graphics& g)
{
    paintPanel (g, getWidth(), getHeight());
}

VornikTopBox::VornikTopBox()
{
    setInterceptsMouseClicks (false, false);
}

void VornikTopBox::paint (juce::Graphics& g)
{
    paintPanel (g, getWidth(), getHeight());
}
} // namespace vornik
