/*
 * Paints three simple editor pieces in fixed colours, laid out from the component's size at each
 * paint.
 */
#include "vornik/PanelMarkers.h"

namespace
{
const juce::Colour separatorDark { 0xff211f1c };
const juce::Colour separatorLight { 0xff72695e };
const juce::Colour dropText { 0xffd2d2d2 };
const juce::Colour indicatorFill { 0xffcbced4 };
constexpr float dropFrameInset = 8.0f;
} // namespace

VerticalSeparator::VerticalSeparator()
{
    setBufferedToImage (true);
}

void VerticalSeparator::paint (juce::Graphics& g)
{
    const auto h = (float) getHeight();
    g.setColour (separatorDark);
    g.drawLine (0.0f, 0.0f, 0.0f, h);
    g.setColour (separatorLight);
    g.drawLine (1.0f, 0.0f, 1.0f, h);
}

juce::Rectangle<int> DragDropRect::textBand (int width, int height)
{
    // Half of the 50-pixel band lies on each side of the middle: a height of 200 gives 75 to 125.
    // A height of 30 gives a top of -10, so the band overhangs but stays centred.
    return { 0, height / 2 - 25, width, 50 };
}

void DragDropRect::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    g.setColour (dropText);
    g.setFont (g.getCurrentFont().withHeight (50.0f));
    g.drawText ("Drop Sample Here", textBand (getWidth(), getHeight()), juce::Justification::centred, true);

    const float dashes[] = { 5.0f, 5.0f };
    const auto i = dropFrameInset;
    // Clockwise from the top left, 8 pixels in: at 200 by 100 the top side runs from (8, 8) to
    // (192, 8). The dash pattern restarts at each corner.
    const juce::Line<float> sides[] = { { i, i, w - i, i }, { w - i, i, w - i, h - i }, { w - i, h - i, i, h - i }, { i, h - i, i, i } };
    for (const auto& side : sides)
        g.drawDashedLine (side, dashes, 2, 1.0f);
}

void DragDropRect::mouseDown (const juce::MouseEvent&)
{
    setVisible (false);
}

void Indicator::paint (juce::Graphics& g)
{
    g.fillAll (indicatorFill);
}
