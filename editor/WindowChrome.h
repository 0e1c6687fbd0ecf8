#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/AboutWindow.h"
#include "editor/LockCollection.h"
#include "notifications/NotificationWindow.h"
#include "editor/PresetActions.h"
#include "editor/Randomizer.h"
#include "engine/processor/SettingsStore.h"
#include "editor/SettingsWindow.h"
#include "editor/TopBar.h"
#include "notifications/VornikTopNotificationAmount.h"

class VemoProcessor;

// What the main window carries besides its controls: the top bar with the preset
// browser and the randomizer, the lock list, the options and links menus and the
// three overlays (Settings, About, notifications). The window builds it, hands it the
// few things only the window knows (its controls, panels and editor), and routes the
// preset box's change messages and its action messages here.
class WindowChrome : public juce::ChangeListener
{
public:
    struct Host
    {
        juce::Component& window;
        VemoProcessor& processor;
        SettingsStore& settingsStore;                // the window's own store
        std::unique_ptr<juce::FileChooser>& chooser; // the window's one chooser
        juce::Array<vornik::VornikKnob*>& knobList;
        juce::Array<vornik::VornikButton*>& buttonList;
        juce::Button::Listener* buttonListener = nullptr;
        juce::LookAndFeel* lookAndFeel = nullptr;

        // The effect panels' lockable controls, ring modulator, bit crusher, filter, reverb.
        std::function<std::vector<LockCollection::Group>()> panelControls {};
        std::function<int()> shownSampleMode {};
        std::function<bool()> panelsLocked {};                // the bit-crusher panel's copy
        std::function<void (bool locked)> setPanelsLocked {}; // all four copies
        std::function<void (bool writeBack)> syncEffectOrder {};
        std::function<void()> afterPresetLoad {}; // knobs and the LFO menu follow
        std::function<void (double scale)> resizeEditor {};
        std::function<void (bool on)> setAccelerated {};
        std::function<void (bool on)> pushLeftHandedMouse {};
        std::function<void (const juce::File&)> revealFolder {};
        std::function<void (const juce::String&)> openAddress {};
    };

    explicit WindowChrome (Host host);
    ~WindowChrome() override;

    // The bar, built once by the window's constructor before its controls.
    void buildTopBar();
    // The overlays as hidden children over the whole window, after the controls.
    void addOverlays();

    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    // Lock messages first, then the Settings window's; returns whether it was one of them.
    bool handleAction (const juce::String& message);

    void randomizeParameters();
    void rebuildLockList();
    void buildOptionsMenu();
    void showOptionsMenu();
    void showLinksMenu();
    void showNotifications();
    void showSettingsWindow();
    void showAboutWindow();
    void setWindowScale (double scale);
    void toggleModuleLock();
    void toggleOpenGL();

    // The notifications button shows whether its overlay is up (the window's poll).
    void refreshNotificationsButton();

    TopBar topBar;
    PresetActions presetActions;
    LockCollection locks;
    juce::Random random;
    Randomizer randomizer;
    SettingsWindow settingsWindow;
    AboutWindow aboutWindow;
    vornik::NotificationWindow notificationWindow;
    vornik::VornikTopNotificationAmount notificationBadge;
    juce::PopupMenu linksMenu, optionsMenu;

private:
    void collectLockGroups();

    Host host;

    JUCE_DECLARE_WEAK_REFERENCEABLE (WindowChrome)
    JUCE_DECLARE_NON_COPYABLE (WindowChrome)
};
