#pragma once

// A menu as one line of text, nested sub-menus included, for comparing a whole menu's
// structure and ticks at once: "name" for an item (with "#id" when ids matter, "*"
// when ticked, "(off)" when disabled), "name>[...]" for a sub-menu, "-" for a separator.
#include <juce_gui_basics/juce_gui_basics.h>

namespace MenuOutline
{
enum class Ids
{
    shown,
    hidden
};

inline juce::String of (const juce::PopupMenu& menu, Ids ids = Ids::shown)
{
    juce::StringArray parts;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        if (item.isSeparator)
            parts.add ("-");
        else if (item.subMenu != nullptr)
            parts.add (item.text + ">[" + of (*item.subMenu, ids) + "]");
        else
            parts.add (item.text + (ids == Ids::shown ? "#" + juce::String (item.itemID) : juce::String())
                       + (item.isTicked ? "*" : "") + (item.isEnabled ? "" : "(off)"));
    }
    return parts.joinIntoString (", ");
}
} // namespace MenuOutline
