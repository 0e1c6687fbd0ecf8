/*
 * Connects the bar, menus and overlays to the processor and to callbacks in the host struct.
 * Clicks and menu choices come in through closures that hold a weak reference, call a method here,
 * and that method changes the processor or stored settings before telling the window through an
 * optional callback. Lock groups are gathered again before each use of the lock list, so locking
 * and randomizing see the controls as they are then. buildTopBar must run before the menus are
 * shown, because it fills the links menu and gives both menus their look.
 */
#include "editor/WindowChrome.h"

#include "editor/OptionsMenu.h"
#include "editor/NotificationsButton.h"
#include "engine/processor/VemoProcessor.h"
#include "notifications/PluginNotifications.h"

// Members are initialised in declaration order and host is declared last, so the others read
// hostToUse before it is moved from. The presets-folder lambda binds to the processor object
// itself, not to the parameter, so it stays valid after the constructor returns.
WindowChrome::WindowChrome (Host hostToUse)
    : topBar ([&processor = hostToUse.processor] { return processor.settingsStore.getPresetsFolder(); }),
      presetActions (hostToUse.processor, topBar.presetBox, hostToUse.chooser),
      randomizer (hostToUse.processor, random),
      host (std::move (hostToUse))
{
}

WindowChrome::~WindowChrome()
{
    // The look-and-feel belongs to someone else, so the settings window and both menus let go of
    // it here, while they still exist.
    topBar.presetBox.removeChangeListener (this);
    settingsWindow.setLookAndFeel (nullptr);
    for (auto* menu : { &linksMenu, &optionsMenu })
        menu->setLookAndFeel (nullptr);
}

//==============================================================================
void WindowChrome::buildTopBar()
{
    // The bar can hold these closures longer than this object lives; the weak reference then reads
    // null and the click does nothing.
    juce::WeakReference<WindowChrome> weak (this);
    auto call = [weak] (void (WindowChrome::*action)()) {
        return [weak, action] {
            if (weak != nullptr)
                (weak.get()->*action)();
        };
    };

    TopBar::Wiring wiring;
    wiring.buttonListener = host.buttonListener;
    wiring.presetBoxListener = this;
    wiring.bypassParameter = host.processor.getParameterByIndex (ParameterIndex::bypass);
    wiring.currentPresetPath = host.processor.currentPresetPath.get();
    wiring.sharedLookAndFeel = host.lookAndFeel;
    wiring.showLinksMenu = call (&WindowChrome::showLinksMenu);
    wiring.previousPreset = [weak] { if (weak != nullptr) weak->topBar.presetBox.selectPreviousPreset(); };
    wiring.nextPreset = [weak] { if (weak != nullptr) weak->topBar.presetBox.selectNextPreset(); };
    wiring.savePreset = [weak] { if (weak != nullptr) weak->presetActions.savePresetAsk(); };
    wiring.deletePreset = [weak] { if (weak != nullptr) weak->presetActions.deletePresetAsk(); };
    wiring.randomize = call (&WindowChrome::randomizeParameters);
    wiring.showNotifications = call (&WindowChrome::showNotifications);
    wiring.showOptions = call (&WindowChrome::showOptionsMenu);
    topBar.build (host.window, wiring, host.buttonList);
    topBar.presetBox.setFolderOpener (host.revealFolder);

    host.window.addAndMakeVisible (notificationBadge);
    // Placed from the button's position, so the bar has to be built first. A button at (100, 10)
    // puts the badge at (112, 7), 10 wide and 20 high.
    notificationBadge.setBounds (topBar.notificationsButton.getX() + 12, topBar.notificationsButton.getY() - 3, 10, 20);
    notificationBadge.setAmount (host.processor.notifications != nullptr ? host.processor.notifications->getUnreadCount() : 0);

    const auto anchor = topBar.notificationAnchor();
    notificationWindow.setAnchor (anchor.x, anchor.y);

    TopBar::buildLinksMenu (linksMenu, host.openAddress);
    for (auto* menu : { &linksMenu, &optionsMenu })
        menu->setLookAndFeel (host.lookAndFeel);
    buildOptionsMenu();
}

void WindowChrome::addOverlays()
{
    // The casts give the three overlays one pointer type, which the braced list needs. Bounds are
    // read from the window at this moment, so it must already have its size.
    for (juce::Component* overlay : { (juce::Component*) &aboutWindow, (juce::Component*) &settingsWindow,
                                      (juce::Component*) &notificationWindow })
    {
        host.window.addChildComponent (overlay);
        overlay->setBounds (host.window.getLocalBounds());
    }
    settingsWindow.setLookAndFeel (host.lookAndFeel);
    // The cast gives null unless the window is also an ActionListener, so the window must
    // implement that interface to receive the settings messages.
    settingsWindow.addActionListener (dynamic_cast<juce::ActionListener*> (&host.window));
}

//==============================================================================
void WindowChrome::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source != &topBar.presetBox)
        return;
    // Loading comes first so that the callback refreshes the controls from the new preset's
    // values.
    presetActions.loadChosenPreset();
    if (host.afterPresetLoad != nullptr)
        host.afterPresetLoad();
}

void WindowChrome::collectLockGroups()
{
    // The window's own knobs and buttons form the first group. The panels' groups follow and can
    // be moved, since the callback returns a temporary vector that lives until the loop ends.
    std::vector<LockCollection::Group> groups { { host.knobList, host.buttonList } };
    if (host.panelControls != nullptr)
        for (auto& group : host.panelControls())
            groups.push_back (std::move (group));
    locks.setGroups (std::move (groups));
}

void WindowChrome::rebuildLockList()
{
    collectLockGroups();
    host.processor.setLockedParameters (locks.collectLockedNames());
}

bool WindowChrome::handleAction (const juce::String& message)
{
    collectLockGroups();
    // A message the lock list accepts stops here and never reaches the settings window.
    if (locks.handleMessage (message, [this] (const juce::StringArray& names) { host.processor.setLockedParameters (names); }))
        return true;
    return settingsWindow.applyTo (host.processor, message);
}

void WindowChrome::randomizeParameters()
{
    collectLockGroups();
    const bool panelsLocked = host.panelsLocked != nullptr && host.panelsLocked();
    const int sampleMode = host.shownSampleMode != nullptr ? host.shownSampleMode() : host.processor.sampleMode.load();
    // The randomizer stands first in the condition, so it runs even when no effect-order callback
    // is set; the callback follows only if it returns true.
    if (randomizer.randomize ([this] (int index) { return locks.isParameterLocked (index); }, sampleMode, panelsLocked)
        && host.syncEffectOrder != nullptr)
        host.syncEffectOrder (false);
}

//==============================================================================
void WindowChrome::buildOptionsMenu()
{
    juce::WeakReference<WindowChrome> weak (this);
    auto call = [weak] (std::function<void (WindowChrome&)> action) {
        return [weak, action] {
            if (weak != nullptr)
                action (*weak);
        };
    };

    OptionsMenu::Actions actions;
    actions.showSettings = call ([] (WindowChrome& c) { c.showSettingsWindow(); });
    actions.toggleModuleLock = call ([] (WindowChrome& c) { c.toggleModuleLock(); });
    actions.toggleAutoPlay = call ([] (WindowChrome& c) { c.host.processor.autoPlayEnabled = ! c.host.processor.autoPlayEnabled; });
    actions.setWindowScale = [weak] (double scale) { if (weak != nullptr) weak->setWindowScale (scale); };
    actions.copyPreset = call ([] (WindowChrome& c) { c.host.processor.copyStateToClipboard(); });
    actions.pastePreset = call ([] (WindowChrome& c) { c.host.processor.pasteStateFromClipboard(); });
    // Receives the state before the click and stores its opposite: true coming in saves false.
    actions.toggleNotifications = [weak] (bool wasOn) {
        if (weak != nullptr)
            OptionsMenu::storeNotificationsSwitch (weak->host.settingsStore, ! wasOn);
    };
    actions.toggleLeftHandedMouse = call ([] (WindowChrome& c) {
        const bool on = toggleLHMouseOption (c.host.processor, c.host.settingsStore);
        if (c.host.pushLeftHandedMouse != nullptr)
            c.host.pushLeftHandedMouse (on);
    });
    actions.toggleAccelerateGui = call ([] (WindowChrome& c) { c.toggleOpenGL(); });
    actions.openStoredUrl = call ([] (WindowChrome& c) {
        if (c.host.openAddress != nullptr)
            c.host.openAddress (FixedTexts::storedWebAddress());
    });
    actions.showAbout = call ([] (WindowChrome& c) { c.showAboutWindow(); });

    const bool panelsLocked = host.panelsLocked != nullptr ? host.panelsLocked() : host.processor.moduleLock.load();
    OptionsMenu::build (optionsMenu, OptionsMenu::readTicks (host.processor, host.settingsStore, panelsLocked), actions);
}

void WindowChrome::showOptionsMenu()
{
    // Rebuilt on each opening so that the ticks show the current settings.
    buildOptionsMenu();
    optionsMenu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&topBar.optionsButton));
}

void WindowChrome::showLinksMenu()
{
    linksMenu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&topBar.logoButton).withStandardItemHeight (24));
}

void WindowChrome::toggleModuleLock()
{
    // One new value goes to both the processor and the panels, so they agree afterwards even if
    // they differed. Panels reporting unlocked while the processor says locked both end up locked.
    const bool locked = ! (host.panelsLocked != nullptr ? host.panelsLocked() : host.processor.moduleLock.load());
    host.processor.moduleLock = locked;
    if (host.setPanelsLocked != nullptr)
        host.setPanelsLocked (locked);
}

void WindowChrome::toggleOpenGL()
{
    host.processor.accelerateGui = ! host.processor.accelerateGui;
    OptionsMenu::storeAccelerateSwitch (host.settingsStore, host.processor.accelerateGui);
    if (host.setAccelerated != nullptr)
        host.setAccelerated (host.processor.accelerateGui);
}

void WindowChrome::setWindowScale (double scale)
{
    // Set first, so the resize callback and the save both run with the new scale in place.
    host.processor.uiScale = scale;
    if (host.resizeEditor != nullptr)
        host.resizeEditor (scale);
    host.processor.saveGlobalSettings();
}

//==============================================================================
void WindowChrome::showNotifications()
{
    NotificationsButton::show (notificationWindow, host.processor.notifications.get(), notificationBadge, host.settingsStore);
}

void WindowChrome::refreshNotificationsButton()
{
    // Sending no notification keeps this update from acting like a click on the button.
    topBar.notificationsButton.setToggleState (notificationWindow.isVisible(), juce::dontSendNotification);
}

void WindowChrome::showSettingsWindow()
{
    settingsWindow.showFor (host.processor);
}

void WindowChrome::showAboutWindow()
{
    aboutWindow.show();
}
