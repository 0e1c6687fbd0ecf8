#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vornik
{
// The look shared by the rounded panels: a filled rounded body with a border, and a
// lower-edge outline one pixel taller that shows as a thin line under the border.
struct RoundedPanelStyle
{
    int cornerRadius = 3;
    juce::Colour fillColour { 0xff1f2020 };
    juce::Colour borderColour { 0xff000000 };
    juce::Colour lowerEdgeColour { 0xff1f2122 };

    void paintPanel (juce::Graphics&, int width, int height) const;
};

// The rounded panel behind groups of controls. Clicks pass through it to the controls
// beneath and beside it; it is buffered because many repainting controls sit on it.
class RoundedBox : public juce::Component, public RoundedPanelStyle
{
public:
    RoundedBox();

    void setColours (juce::Colour border, juce::Colour lowerEdge, juce::Colour fill);
    void paint (juce::Graphics&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RoundedBox)
};

// The same panel for the top bar, not buffered.
class VornikTopBox : public juce::Component, public RoundedPanelStyle
{
public:
    VornikTopBox();

    void paint (juce::Graphics&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VornikTopBox)
};
} // namespace vornik
