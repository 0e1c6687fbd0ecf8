#pragma once

#include <functional>

#include <juce_gui_basics/juce_gui_basics.h>

class SettingsStore;
class VemoProcessor;

// The Options button's menu. Its ticks are a snapshot taken when it is built (it is
// rebuilt before every display); each item carries its action as a callback.
namespace OptionsMenu
{
struct Ticks
{
    bool effectsLocked = false; // the panels' copy of the module lock
    bool autoPlay = false;
    double windowScale = 1.0;
    bool notificationsOn = true;
    bool leftHandedMouse = false;
    bool accelerateGui = false;
};

struct Actions
{
    std::function<void()> showSettings, toggleModuleLock, toggleAutoPlay;
    std::function<void (double scale)> setWindowScale;
    std::function<void()> copyPreset, pastePreset;
    // Receives the notifications tick the menu was built with.
    std::function<void (bool wasOn)> toggleNotifications;
    std::function<void()> toggleLeftHandedMouse, toggleAccelerateGui, openStoredUrl, showAbout;
};

// The ticks as the processor and the maker-wide file have them now; the acceleration
// switch is reread from the file and stored into the processor first.
Ticks readTicks (VemoProcessor& processor, SettingsStore& store, bool effectsLocked);

void build (juce::PopupMenu& menu, const Ticks& ticks, const Actions& actions);

// The three window sizes and which of them a scale ticks (none outside 0.5 .. 2.0).
constexpr double sizeScales[] = { 0.75, 1.0, 1.25 };
bool sizeIsTicked (int sizeItem, double scale);

// Actions that need only the settings store: each writes the maker-wide file.
void storeNotificationsSwitch (SettingsStore& store, bool on);
void storeAccelerateSwitch (SettingsStore& store, bool on);
} // namespace OptionsMenu
