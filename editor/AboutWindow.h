#pragma once

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "vornik/VornikBubble.h"

// The overlay with the product's identity: logo, name, version, credits and the
// maker's notice on a light panel in the middle of the main window. Any click outside
// the logo closes it with a short fade; the logo, clicked again and again, answers
// with a bubble of jokes.
class AboutWindow : public juce::Component
{
public:
    static constexpr int panelWidth = 240;
    static constexpr int panelHeight = 300;
    static constexpr int fadeInMs = 35;
    static constexpr int fadeOutMs = 300;

    AboutWindow();
    ~AboutWindow() override;

    // Rebuilds the content, fades the window in and starts the click counts afresh.
    void show();

    static juce::String versionText();

    vornik::VornikBubble& getBubble() noexcept { return bubble; }
    juce::Rectangle<int> getPanelBounds() const noexcept { return { panelX, panelY, panelWidth, panelHeight }; }
    juce::Rectangle<int> getLogoArea() const noexcept { return { panelX, panelY + 11, panelWidth + 1, 49 }; }
    int getLogoClicks() const noexcept { return logoClicks; }
    const juce::Label& getVersionLabel() const noexcept { return versionLabel; }
    juce::Array<const juce::Label*> getLabels() const;

    void resized() override;
    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;

private:
    void buildContent();
    void placeLabel (juce::Label& label, int y, int height, const juce::Font& font, const juce::String& text);
    void answerLogoClick();
    void fadeOutAndHide();

    std::unique_ptr<juce::Drawable> logo;
    juce::Label productNameLabel, versionLabel, codeTitleLabel, designTitleLabel, qaTitleLabel, codeNameLabel,
        designNameLabel, qaNameLabel, noticeLabel;
    vornik::VornikBubble bubble { 0.99f };
    juce::ComponentAnimator animator;
    int panelX = 0;
    int panelY = 0;
    int outsideClicks = 0;
    int outsideClickLimit = 1;
    int logoClicks = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AboutWindow)
};
