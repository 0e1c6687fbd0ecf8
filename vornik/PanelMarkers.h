#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Small painted pieces of the editor: a two-tone divider, the overlay that invites a
// dropped sample file, and a flat marker.

// A two-pixel divider: a dark line with a light one beside it. Buffered: it sits
// behind controls that repaint often.
class VerticalSeparator : public juce::Component
{
public:
    VerticalSeparator();
    void paint (juce::Graphics&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VerticalSeparator)
};

// The "Drop Sample Here" overlay inside a dashed frame; a press anywhere hides it.
class DragDropRect : public juce::Component
{
public:
    DragDropRect() = default;
    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;

    // The band of the text, centred on the height.
    static juce::Rectangle<int> textBand (int width, int height);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DragDropRect)
};

// A flat light marker filling its whole area.
class Indicator : public juce::Component
{
public:
    Indicator() = default;
    void paint (juce::Graphics&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Indicator)
};
