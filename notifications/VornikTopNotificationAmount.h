#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vornik
{
// The red badge with the number of unread notices on the top bar's notifications
// button. It lets every click through to the button beneath.
class VornikTopNotificationAmount : public juce::Component
{
public:
    VornikTopNotificationAmount();

    // 11 by 16 pixels where it stands; a count of 0 or less draws nothing.
    void setAmount (int count);
    int getAmount() const noexcept { return count; }

    void paint (juce::Graphics& g) override;

private:
    int cornerRadius = 1;
    int count = 0;
    juce::Colour fillColour { 0xffe74f47 };
    juce::Colour textColour { 0xfff2f2f2 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VornikTopNotificationAmount)
};
} // namespace vornik
