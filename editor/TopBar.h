#pragma once

#include <functional>
#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/ComboboxSubmenu.h"
#include "vornik/RoundedBox.h"
#include "vornik/VornikButton.h"

class FloatParameter;

// The top strip of the main window: logo and name (a click opens the links menu),
// the preset controls, the randomizer, the Notifications and Options buttons and the
// Bypass switch. The bar's components are children of the window, placed in its
// 700 by 600 design space; the bar holds them and wires their clicks to the window's
// actions.
class TopBar
{
public:
    struct Wiring
    {
        juce::Button::Listener* buttonListener = nullptr;
        juce::ChangeListener* presetBoxListener = nullptr;
        FloatParameter* bypassParameter = nullptr;
        juce::String currentPresetPath;
        juce::LookAndFeel* sharedLookAndFeel = nullptr;
        std::function<void()> showLinksMenu, previousPreset, nextPreset, savePreset, deletePreset, randomize,
            showNotifications, showOptions;
    };

    explicit TopBar (vornik::ComboboxSubmenu::FolderSource presetsFolder);
    ~TopBar();

    // Creates, places and wires every component once, as children of the window in
    // the order they are built (later ones lie in front). The Bypass button is
    // appended to buttonList.
    void build (juce::Component& window, const Wiring& wiring, juce::Array<vornik::VornikButton*>& buttonList);

    vornik::ComboboxSubmenu presetBox;
    vornik::VornikButton logoButton, prevPresetButton, nextPresetButton, savePresetButton, deletePresetButton,
        randomizerButton, notificationsButton, optionsButton, bypassButton;
    vornik::VornikTopBox presetTopBox, toolsTopBox;
    juce::Label nameLabel;
    std::unique_ptr<juce::Drawable> logoDrawable;

    // The links menu: the maker's site, a separator, then one item per service, each
    // with its icon; a chosen item hands its address to openAddress.
    static void buildLinksMenu (juce::PopupMenu& menu, std::function<void (const juce::String& address)> openAddress);
    static juce::String makerWebAddress();

    // Where the notification overlay's list hangs from: under the Notifications button.
    juce::Point<int> notificationAnchor() const;

    static const juce::Colour logoColour;

private:
    void placeImageButton (juce::Component& window, vornik::VornikButton& button, const char* offImage, const char* onImage,
                           int x, int y, const juce::String& title, std::function<void()> action,
                           juce::Button::Listener* listener);

    JUCE_DECLARE_NON_COPYABLE (TopBar)
};
