/*
 * Builds the options popup menu from a snapshot and persists two of its switches. readTicks
 * gathers the processor's flags and the stored switches into a Ticks, and build turns that and a
 * set of callbacks into menu items without touching the processor or the store itself. The two
 * store functions write the same keys that readTicks reads back, so the next snapshot picks up the
 * change.
 */
#include "editor/OptionsMenu.h"

#include "engine/processor/FixedTexts.h"
#include "engine/processor/SettingsStore.h"
#include "engine/processor/VemoProcessor.h"

namespace OptionsMenu
{
namespace
{
using FixedTexts::OptionsText;

void addAction (juce::PopupMenu& menu, OptionsText text, bool ticked, std::function<void()> action)
{
    menu.addItem (FixedTexts::optionsMenuText (text), true, ticked, std::move (action));
}
} // namespace

bool sizeIsTicked (int sizeItem, double scale)
{
    switch (sizeItem)
    {
        case 0: return scale >= 0.5 && scale < 0.99;
        case 1: return scale >= 0.99 && scale <= 1.01;
        case 2: return scale > 1.01 && scale <= 2.0;
        default: return false;
    }
}

Ticks readTicks (VemoProcessor& processor, SettingsStore& store, bool effectsLocked)
{
    Ticks ticks;
    ticks.effectsLocked = effectsLocked;
    ticks.autoPlay = processor.autoPlayEnabled.load();
    ticks.windowScale = processor.uiScale;
    store.loadMakerSettings();
    ticks.notificationsOn = store.getMakerBool (FixedTexts::notificationsSwitchKey(), true);
    ticks.leftHandedMouse = processor.leftHandedMouse;
    // A read with a side effect: the processor takes over the stored value here, or off when the
    // key has not been set.
    processor.accelerateGui = store.getMakerBool (FixedTexts::accelerateGuiKey(), false);
    ticks.accelerateGui = processor.accelerateGui;
    return ticks;
}

void build (juce::PopupMenu& menu, const Ticks& ticks, const Actions& actions)
{
    menu.clear();
    addAction (menu, OptionsText::settings, false, actions.showSettings);
    addAction (menu, OptionsText::lockEffects, ticks.effectsLocked, actions.toggleModuleLock);
    menu.addSeparator();
    addAction (menu, OptionsText::autoPlay, ticks.autoPlay, actions.toggleAutoPlay);
    menu.addSeparator();

    juce::PopupMenu sizes;
    const OptionsText sizeTexts[] = { OptionsText::sizeSmall, OptionsText::sizeStandard, OptionsText::sizeBig };
    // i picks the text, the tick range and the scale together, so sizeTexts, sizeIsTicked and
    // sizeScales must keep the same order. The callback copies the function and the scale because
    // it runs after build has returned.
    for (int i = 0; i < 3; ++i)
        addAction (sizes, sizeTexts[i], sizeIsTicked (i, ticks.windowScale),
                   [set = actions.setWindowScale, scale = sizeScales[i]] {
                       if (set != nullptr)
                           set (scale);
                   });
    menu.addSubMenu (FixedTexts::optionsMenuText (OptionsText::windowSize), sizes);

    juce::PopupMenu clipboard;
    addAction (clipboard, OptionsText::copyPreset, false, actions.copyPreset);
    addAction (clipboard, OptionsText::pastePreset, false, actions.pastePreset);
    menu.addSubMenu (FixedTexts::optionsMenuText (OptionsText::clipboard), clipboard);
    menu.addSeparator();

    addAction (menu, OptionsText::notifications, ticks.notificationsOn,
               [toggle = actions.toggleNotifications, wasOn = ticks.notificationsOn] {
                   // Calling an empty std::function throws, hence the test.
                   if (toggle != nullptr)
                       toggle (wasOn);
               });
    addAction (menu, OptionsText::leftHandedMouse, ticks.leftHandedMouse, actions.toggleLeftHandedMouse);
    addAction (menu, OptionsText::accelerateGui, ticks.accelerateGui, actions.toggleAccelerateGui);
    menu.addSeparator();
    addAction (menu, OptionsText::visitWebsite, false, actions.openStoredUrl);
    addAction (menu, OptionsText::about, false, actions.showAbout);
}

void storeNotificationsSwitch (SettingsStore& store, bool on)
{
    store.loadMakerSettings();
    store.setMakerInt (FixedTexts::notificationsSwitchKey(), on ? 1 : 0);
    store.saveMakerSettings();
}

void storeAccelerateSwitch (SettingsStore& store, bool on)
{
    store.loadMakerSettings();
    store.setMakerInt (FixedTexts::accelerateGuiKey(), on ? 1 : 0);
    store.saveMakerSettings();
}
} // namespace OptionsMenu
