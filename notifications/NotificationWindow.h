#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "notifications/NotificationList.h"

namespace vornik
{
// The notices as a small panel dropped down under the top bar's notifications button:
// a transparent overlay as large as the main window, a dark translucent backdrop, and
// a rounded panel holding the scrollable list. A click on the overlay outside the list
// closes it with a short fade.
class NotificationWindow : public juce::Component
{
public:
    NotificationWindow();
    ~NotificationWindow() override;

    void addEntry (const juce::String& title, const juce::String& message, const juce::String& link,
                   const juce::String& identifier);
    void clearEntries();

    // The reference point under the notifications button; the panel's top-right corner
    // lies 24 pixels below it.
    void setAnchor (int x, int y);

    // Sizes the panel for the rows it holds and fades the overlay in.
    void show();

    void resized() override;
    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics& g) override;

    juce::Rectangle<int> getPanelBounds() const noexcept { return { panelX, panelY, panelWidth, panelHeight }; }
    int getWidthAdjustment() const noexcept { return widthAdjustment; }
    juce::Viewport& getViewport() noexcept { return viewport; }
    NotificationList& getList() noexcept { return list; }

    static constexpr int fadeMs = 35;

private:
    juce::ComponentAnimator animator;
    juce::Viewport viewport;
    NotificationList list;
    int panelWidth = 300;
    int panelHeight = 72;
    int widthAdjustment = 0;
    int panelX = 1;
    int panelY = 1;
    int clickCount = 0;
    int clickLimit = 1;
    int anchorX = 0;
    int anchorY = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NotificationWindow)
};
} // namespace vornik
