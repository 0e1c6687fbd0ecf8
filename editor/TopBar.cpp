/*
 * Lays out the strip along the window's top edge: logo and name, the preset box with its buttons,
 * then notifications, options and bypass. build adds the parts as children of the window it is
 * given and connects them to the callbacks and listeners in Wiring, so what a click does is
 * decided by the caller. The links menu is filled separately by buildLinksMenu, which likewise
 * leaves opening an address to a callback.
 */
#include "editor/TopBar.h"

#include "vornik/Artwork.h"
#include "engine/processor/FloatParameter.h"
#include "engine/processor/ProductInfo.h"

namespace
{
namespace Art = vornik::Artwork;

void styleTopBox (vornik::VornikTopBox& box)
{
    box.fillColour = juce::Colour (0xff232323);
    box.borderColour = juce::Colour (0xff0a0a0b);
    // The leading 0xb2 is the alpha, 178 of 255, so this edge is about 70 per cent opaque.
    box.lowerEdgeColour = juce::Colour (0xb2333535);
    box.repaint();
}
} // namespace

const juce::Colour TopBar::logoColour (0xff4b443d);

juce::String TopBar::makerWebAddress()
{
    return "https://www.quendrafix.example";
}

void TopBar::buildLinksMenu (juce::PopupMenu& menu, std::function<void (const juce::String& address)> openAddress)
{
    struct Link
    {
        juce::String text;
        const char* icon;
        juce::String address;
    };
    // The item shows what follows "//" in the address, while the full address is kept for opening.
    const Link site { makerWebAddress().fromFirstOccurrenceOf ("//", false, false), Art::File::logo, makerWebAddress() };
    const Link services[] = {
        { "Join our Discord server", Art::File::chatIcon, "https://discord.example/invite/quendrafix" },
        { "Follow us on Instagram", Art::File::photoIcon, "https://instagram.example/quendrafix" },
        { "Follow us on Twitter", Art::File::shortPostIcon, "https://twitter.example/quendrafix" },
        { "Follow us on Facebook", Art::File::socialIcon, "https://facebook.example/quendrafix" },
        { "Watch us on Youtube", Art::File::videoIcon, "https://youtube.example/c/quendrafix" },
    };

    auto add = [&menu, &openAddress] (const Link& link) {
        juce::PopupMenu::Item item (link.text);
        item.image = Art::createDrawable (link.icon);
        // A missing icon leaves the item with its text alone.
        if (item.image != nullptr)
            item.image->replaceColour (juce::Colours::black, juce::Colour (0xff202020));
        // The action runs when the item is chosen, after this function may have returned, so it
        // holds its own copies of the callback and the address. References here would dangle.
        item.action = [openAddress, address = link.address] {
            if (openAddress != nullptr)
                openAddress (address);
        };
        menu.addItem (std::move (item));
    };

    // Emptied first, so a menu object that is used again does not list the links twice.
    menu.clear();
    add (site);
    menu.addSeparator();
    for (const auto& link : services)
        add (link);
}

TopBar::TopBar (vornik::ComboboxSubmenu::FolderSource presetsFolder) : presetBox (std::move (presetsFolder)) {}

// The look-and-feel is the caller's and may be destroyed after the bar. JUCE expects no component
// to refer to one when it is deleted, so both ties made in build are cut here.
TopBar::~TopBar()
{
    presetBox.getLabel().setLookAndFeel (nullptr);
    presetBox.setLookAndFeel (nullptr);
}

juce::Point<int> TopBar::notificationAnchor() const
{
    // An offset from the button's corner, in the coordinates of the button's parent: with the
    // button at (599, 9) the anchor is (618, 12).
    return { notificationsButton.getX() + 19, notificationsButton.getY() + 3 };
}

void TopBar::placeImageButton (juce::Component& window, vornik::VornikButton& button, const char* offImage,
                               const char* onImage, int x, int y, const juce::String& title, std::function<void()> action,
                               juce::Button::Listener* listener)
{
    window.addAndMakeVisible (button);
    button.setup (Art::getImage (offImage), Art::getImage (onImage), x, y, listener);
    button.setImageScale (2);
    button.setTitle (title);
    button.onClick = std::move (action);
}

// Meant to run once for a bar, as a second call would append bypassButton to buttonList again. The
// listeners and the look-and-feel are passed on as pointers, so they must stay valid while the
// controls use them.
void TopBar::build (juce::Component& window, const Wiring& wiring, juce::Array<vornik::VornikButton*>& buttonList)
{
    logoDrawable = Art::createDrawable (Art::File::logo);
    if (logoDrawable != nullptr)
    {
        // The window shows the drawable but does not own it; logoDrawable keeps it alive.
        window.addAndMakeVisible (*logoDrawable);
        logoDrawable->setTransformToFit ({ 10.0f, 3.0f, 32.0f, 32.0f }, juce::RectanglePlacement::centred);
        logoDrawable->replaceColour (juce::Colours::black, logoColour);
    }

    window.addAndMakeVisible (nameLabel);
    nameLabel.setName ("pluginName");
    nameLabel.setBounds (40, 0, 160, 40);
    nameLabel.setJustificationType (juce::Justification::left);
    nameLabel.setInterceptsMouseClicks (false, false);
    nameLabel.setText (ProductInfo::name().toUpperCase(), juce::dontSendNotification);
    nameLabel.setColour (juce::Label::textColourId, logoColour);

    // Added after the logo and the name, so it lies in front of both and takes their clicks. It is
    // 160 + 35 = 195 wide and so reaches past the preset area's left edge at 189; the preset
    // controls are added later and stay in front of it there.
    window.addAndMakeVisible (logoButton);
    logoButton.setBounds (0, 0, nameLabel.getWidth() + 35, 46);
    logoButton.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    logoButton.onClick = wiring.showLinksMenu;

    window.addAndMakeVisible (presetTopBox);
    presetTopBox.setBounds (189, 5, 322, 29);
    styleTopBox (presetTopBox);

    namespace F = Art::File;
    auto* listener = wiring.buttonListener;
    placeImageButton (window, prevPresetButton, F::previousPresetOff, F::previousPresetOn, 191, 6, "Prev Preset",
                      wiring.previousPreset, listener);
    placeImageButton (window, nextPresetButton, F::nextPresetOff, F::nextPresetOn, 191, 20, "Next Preset",
                      wiring.nextPreset, listener);

    window.addAndMakeVisible (presetBox);
    // The box starts where the next button ends, so that button must have been placed already.
    presetBox.setBounds (nextPresetButton.getRight(), 6, 202, 25);
    if (wiring.presetBoxListener != nullptr)
        presetBox.addChangeListener (wiring.presetBoxListener);
    // Built first, so that the box opens a menu whatever it shows ("Init", a preset that
    // is gone) and its tick and steps start from the current preset.
    presetBox.setCurrentPreset (wiring.currentPresetPath, false, true);
    presetBox.setTitle ("Preset Box");
    if (wiring.sharedLookAndFeel != nullptr)
    {
        presetBox.getLabel().setLookAndFeel (wiring.sharedLookAndFeel);
        presetBox.setLookAndFeel (wiring.sharedLookAndFeel); // the menu follows the box's
    }

    // The three buttons follow the box's right edge in steps of 32: with the edge at 420 they
    // would stand at 421, 453 and 485.
    const int r = presetBox.getRight();
    placeImageButton (window, savePresetButton, F::savePresetOff, F::savePresetOn, r + 1, 6, "Save Preset",
                      wiring.savePreset, listener);
    placeImageButton (window, deletePresetButton, F::deletePresetOff, F::deletePresetOn, r + 33, 6, "Delete Preset",
                      wiring.deletePreset, listener);
    placeImageButton (window, randomizerButton, F::randomizerOff, F::randomizerOn, r + 65, 6, "Randomizer",
                      wiring.randomize, listener);

    window.addAndMakeVisible (toolsTopBox);
    toolsTopBox.setBounds (594, 5, 92, 29);
    styleTopBox (toolsTopBox);

    placeImageButton (window, notificationsButton, F::notificationsOff, F::notificationsOn, 599, 9, "Notifications",
                      wiring.showNotifications, listener);
    notificationsButton.setToggleable (true);
    placeImageButton (window, optionsButton, F::optionsOff, F::optionsOn, 629, 9, "Options", wiring.showOptions, listener);

    // The one button here that is bound to a parameter, and the only one put in the caller's list.
    // The list holds a plain pointer, so it must not be used after the bar is gone.
    buttonList.add (&bypassButton);
    window.addAndMakeVisible (bypassButton);
    bypassButton.attachParameter (wiring.bypassParameter, Art::getImage (F::bypassOff), Art::getImage (F::bypassOn), 659, 9);
    bypassButton.addListeners (listener, nullptr);
    // Bypass offers no lock menu and is always locked, so every lock list names it.
    bypassButton.setLockable (false);
    bypassButton.setLocked (true);
    bypassButton.setImageScale (2);
    bypassButton.setTitle ("Bypass");
}
