#pragma once

// A stand-in for the main window in the editor's tests: the window's 700 by 600
// design space under the product's look-and-feel, painted by the test's own backdrop.
#include <functional>

#include <juce_gui_basics/juce_gui_basics.h>

#include "vornik/VornikLookAndFeel.h"

// One for the whole test run, so that it outlives every component that used it.
inline vornik::VornikLookAndFeel& productLookAndFeel()
{
    static vornik::VornikLookAndFeel lookAndFeel;
    return lookAndFeel;
}

struct ProductStage : juce::Component
{
    explicit ProductStage (std::function<void (juce::Graphics&)> backdropToPaint) : backdrop (std::move (backdropToPaint))
    {
        setLookAndFeel (&productLookAndFeel());
        setBounds (0, 0, 700, 600);
        setOpaque (true);
    }
    ~ProductStage() override { setLookAndFeel (nullptr); }
    void paint (juce::Graphics& g) override { backdrop (g); }

    std::function<void (juce::Graphics&)> backdrop;
};
