#pragma once

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

// The framework's Windows peers hand their pending repaints to the window system on the
// display's vertical blank, which they wait for through DXGI. Wine (a Windows plug-in
// run on Linux, say through a bridge) answers that wait with "not implemented", so a
// window there paints once and then never shows a change. Under Wine this pump hands the
// editor's pending repaints over at the display's pace itself; on Windows proper it is
// never made.
class WineRepaintPump : private juce::Timer
{
public:
    // A pump for the component's window when running under Wine, otherwise null.
    static std::unique_ptr<WineRepaintPump> createIfNeeded (juce::Component& editor);

    explicit WineRepaintPump (juce::Component& editor);
    ~WineRepaintPump() override;

    static bool runningUnderWine();

    // About one frame of a 60 Hz display.
    static constexpr int intervalMs = 16;

private:
    void timerCallback() override;

    juce::Component::SafePointer<juce::Component> editor;
};
