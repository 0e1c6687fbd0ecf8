#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

namespace vornik
{
// The kit's drop-down list: a combo box that can also be stepped without opening its
// list. With its arrows enabled, two faint chevrons fade in at its ends while the mouse
// is over it; a press near either end selects the previous or next enabled item,
// wrapping round, and the middle opens the list. Rapid steps are damped so that an
// owner reacting to every change (a sample load) is not flooded.
class VornikBox : public juce::ComboBox, public juce::ActionBroadcaster, public juce::MultiTimer
{
public:
    VornikBox();
    ~VornikBox() override;

    // Builds the chevrons for the box's current size: set the bounds first.
    void enableArrows();
    bool arrowsEnabled() const noexcept { return arrows; }

    void clearItems();
    void stepToPreviousItem();
    void stepToNextItem();

    // Where a press at x (in the box) acts, given the arrows.
    enum class Zone
    {
        previous,
        list,
        next
    };
    Zone zoneAt (int x) const noexcept;

    int getStepTarget() const noexcept { return stepTarget; }
    juce::Drawable* getLeftChevron() const noexcept { return leftChevron.get(); }
    juce::Drawable* getRightChevron() const noexcept { return rightChevron.get(); }
    // True while the chevrons fade in or out (they are then hidden behind proxies).
    bool isFading() const noexcept { return animator.isAnimating(); }

    // A chevron's alpha at rest while the mouse is over the box, and while it flashes
    // after a step.
    static float restingAlpha() noexcept;
    static float flashAlpha() noexcept;

    static constexpr int flashResetTimer = 0;
    static constexpr int dampingTimer = 10;
    static constexpr int pendingStepTimer = 11;
    static constexpr int flashResetMs = 250;
    static constexpr int dampingMs = 100;
    static constexpr int fadeMs = 70;

    juce::MouseCursor getMouseCursor() override;
    void resized() override;
    void lookAndFeelChanged() override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void timerCallback (int timerID) override;

private:
    // The framework's timer thread can call a timer early by the time it slept before
    // the timer started; the damping must last its full window, so every start is noted
    // and an early call only re-arms the timer for the rest.
    struct TimerStart
    {
        juce::uint32 at = 0;
        int intervalMs = 0;
    };
    void startBoxTimer (int timerID, int intervalMs);
    bool rearmIfEarly (int timerID);
    TimerStart& startOf (int timerID) noexcept;
    std::array<TimerStart, 3> timerStarts;

    void applyStep (int index, juce::Drawable* chevron);
    void fadeChevrons (float alpha);
    void placeChevron (juce::Drawable& chevron, int x);
    void recolourChevrons();
    bool isEnabledAt (int index);

    int stepTarget = 1;
    bool arrows = false;
    std::unique_ptr<juce::Drawable> leftChevron, rightChevron;
    // The colour the chevrons are drawn in now (the glyphs' own black until enabled).
    juce::Colour chevronColour { juce::Colours::black };
    juce::ComponentAnimator animator;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VornikBox)
};
} // namespace vornik
