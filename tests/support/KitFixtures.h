#pragma once

// Pieces the widget-kit tests share: a parameter with no processor behind it, generated
// filmstrips whose frames can be told apart by colour, and logs of what a widget tells
// its owner.
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "vornik/Artwork.h"
#include "engine/processor/FloatParameter.h"
#include "engine/processor/ParameterIndex.h"
#include "TestAudio.h"

namespace KitFixtures
{
inline std::unique_ptr<FloatParameter> makeParameter (int index)
{
    return std::make_unique<FloatParameter> (FloatParameter::builtInDefault (index), FloatParameter::builtInName (index),
                                             index, nullptr);
}

// Frame i is filled with red i and green 255 - i, so a painted pixel names its frame.
inline juce::Image numberedFilmstrip (int frameSize, int frames)
{
    juce::Image image (juce::Image::ARGB, frameSize, frameSize * frames, true);
    juce::Graphics g (image);
    for (int i = 0; i < frames; ++i)
    {
        g.setColour (juce::Colour ((juce::uint8) i, (juce::uint8) (255 - i), (juce::uint8) 40));
        g.fillRect (0, i * frameSize, frameSize, frameSize);
    }
    return image;
}

inline juce::Image filledImage (int width, int height, juce::Colour colour)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    image.clear (image.getBounds(), colour);
    return image;
}

struct MessageLog : juce::ActionListener
{
    void actionListenerCallback (const juce::String& message) override { messages.add (message); }
    juce::StringArray messages;
};

struct GestureLog : juce::Slider::Listener
{
    void sliderValueChanged (juce::Slider* slider) override { values.push_back (slider->getValue()); }
    void sliderDragStarted (juce::Slider*) override { ++starts; }
    void sliderDragEnded (juce::Slider*) override { ++ends; }
    std::vector<double> values;
    int starts = 0;
    int ends = 0;
};

struct ClickLog : juce::Button::Listener
{
    void buttonClicked (juce::Button* button) override { states.push_back (button->getToggleState()); }
    std::vector<bool> states;
};

template <class ChildType>
ChildType* findChild (juce::Component& parent)
{
    for (auto* child : parent.getChildren())
        if (auto* found = dynamic_cast<ChildType*> (child))
            return found;
    return nullptr;
}

// The popup menu window that is open on the desktop, or null. Keys pressed on it
// choose an item through the menu's real callback.
inline juce::Component* openMenuWindow()
{
    for (int i = juce::Desktop::getInstance().getNumComponents(); --i >= 0;)
        if (auto* c = juce::Desktop::getInstance().getComponent (i); c->isVisible() && c->getName() == "menu")
            return c;
    return nullptr;
}

inline void chooseWithKeys (std::initializer_list<int> keyCodes)
{
    if (auto* menu = openMenuWindow())
        for (auto code : keyCodes)
            menu->keyPressed (juce::KeyPress (code));
}

// A lock-menu choice on a knob or button: its flag and padlock afterwards, and what
// its owner hears. Ids that are not lock items change nothing and send nothing.
template <class Widget, class Choose>
void expectLockChoices (Widget& widget, Choose&& choose, MessageLog& log)
{
    struct Case
    {
        int itemId;
        bool lockedBefore;
        bool lockedAfter;
        const char* message;
    };
    const Case cases[] = {
        { 1, false, true, "LockParameterUpdate" },
        { 2, true, false, "LockParameterUpdate" },
        { 3, false, false, "LockParameterAll" },
        { 4, true, true, "unLockParameterAll" },
        { 3, true, true, "LockParameterAll" },
        { 0, true, true, nullptr },
        { 6, true, true, nullptr },
        { 8, false, false, nullptr },
    };
    for (const auto& c : cases)
    {
        widget.setLocked (c.lockedBefore);
        log.messages.clear();
        choose (c.itemId);
        TestAudio::pumpMessages (20);
        EXPECT_EQ (widget.isLocked(), c.lockedAfter) << c.itemId;
        EXPECT_EQ (findChild<juce::ImageComponent> (widget)->isVisible(), c.lockedAfter) << c.itemId;
        EXPECT_EQ (log.messages, c.message == nullptr ? juce::StringArray() : juce::StringArray (c.message)) << c.itemId;
    }
}

// A drawable rasterised the way the tests look at menu icons.
inline juce::Image rasterise (const juce::Drawable& drawable)
{
    juce::Image image (juce::Image::ARGB, 56, 64, true);
    juce::Graphics g (image);
    drawable.drawWithin (g, image.getBounds().toFloat(), juce::RectanglePlacement::centred, 1.0f);
    return image;
}

// The icon of every item of a menu and its sub-menus that has one.
inline std::vector<juce::Image> menuIcons (const juce::PopupMenu& menu)
{
    std::vector<juce::Image> icons;
    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
        if (auto* drawable = it.getItem().image.get())
            icons.push_back (rasterise (*drawable));
    return icons;
}

inline int countDifferentPixels (const juce::Image& a, const juce::Image& b)
{
    int different = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            different += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;
    return different;
}

// A menu's one icon is the given padlock glyph with its black drawn in the colour.
inline void expectIconIsGlyphIn (const juce::PopupMenu& menu, const char* glyphFile, juce::Colour colour)
{
    const auto icons = menuIcons (menu);
    ASSERT_EQ (icons.size(), 1u);
    auto expected = vornik::Artwork::createDrawable (glyphFile);
    ASSERT_NE (expected, nullptr);
    expected->replaceColour (juce::Colours::black, colour);
    EXPECT_EQ (countDifferentPixels (icons.front(), rasterise (*expected)), 0) << glyphFile;

    int inColour = 0, black = 0;
    for (int y = 0; y < icons.front().getHeight(); ++y)
        for (int x = 0; x < icons.front().getWidth(); ++x)
        {
            inColour += icons.front().getPixelAt (x, y) == colour ? 1 : 0;
            black += icons.front().getPixelAt (x, y) == juce::Colours::black ? 1 : 0;
        }
    EXPECT_GT (inColour, 100);
    EXPECT_EQ (black, 0);
}

// Every item of a menu and of its sub-menus, in order, as "id:text" ("-" for a
// separator, ">" before a sub-menu's name).
inline juce::StringArray describeMenu (const juce::PopupMenu& menu)
{
    juce::StringArray items;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        if (item.isSeparator)
            items.add ("-");
        else if (item.subMenu != nullptr)
        {
            items.add (">" + item.text);
            for (const auto& inner : describeMenu (*item.subMenu))
                items.add ("  " + inner);
        }
        else
            items.add (juce::String (item.itemID) + ":" + item.text + (item.image != nullptr ? " (icon)" : ""));
    }
    return items;
}
} // namespace KitFixtures
