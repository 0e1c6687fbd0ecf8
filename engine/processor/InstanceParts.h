#pragma once

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

// Parts every processor instance owns but higher layers build: the news check
// (notifications/) and the editor's shared look-and-feel (vornik/). The processor
// holds them by these declarations only; the functions are defined beside the classes
// (notifications/PluginNotifications.cpp, vornik/VornikLookAndFeel.cpp), so the
// processor's code never includes the higher layers' headers.
namespace vornik
{
class PluginNotifications;

struct PluginNotificationsDeleter
{
    void operator() (PluginNotifications* notifications) const noexcept;
};

using OwnedPluginNotifications = std::unique_ptr<PluginNotifications, PluginNotificationsDeleter>;

OwnedPluginNotifications makePluginNotifications (const juce::String& productName);
void startPluginNotifications (PluginNotifications& notifications);

std::unique_ptr<juce::LookAndFeel> makeSharedLookAndFeel();
} // namespace vornik
