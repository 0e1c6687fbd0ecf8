#pragma once

#include <memory>

#include <juce_audio_processors/juce_audio_processors.h>

class VemoProcessor;
class VemoPluginWindow;
class WineRepaintPump;

// The editor the host sizes. It lays out nothing itself: it scales the one 700 by 600
// window uniformly by a factor that follows its width, and keeps that factor in the
// product settings.
class VemoEditor : public juce::AudioProcessorEditor, private juce::Timer
{
public:
    static constexpr int designWidth = 700;
    static constexpr int designHeight = 600;
    static constexpr double smallestScale = 0.5;
    static constexpr double largestScale = 2.0;
    // A burst of resizing is saved once, this long after its first step.
    static constexpr int saveDelayMs = 1500;
    // The interval that marks a pending return to the design size (a double click).
    static constexpr int sizeResetDelayMs = 100;

    explicit VemoEditor (VemoProcessor& processor);
    ~VemoEditor() override;

    void mouseEnter (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    VemoPluginWindow* getWindow() const noexcept { return window.get(); }
    juce::ResizableCornerComponent* getCornerResizer() const noexcept { return resizableCorner.get(); }

private:
    void timerCallback() override;
    bool isFromCornerResizer (const juce::MouseEvent& event) const;

    VemoProcessor& vemoProcessor;
    std::unique_ptr<VemoPluginWindow> window;
    std::unique_ptr<WineRepaintPump> wineRepaints;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VemoEditor)
};
