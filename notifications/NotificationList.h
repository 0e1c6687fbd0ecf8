#pragma once

#include <functional>
#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

namespace vornik
{
// The rows of the notification window, one per notice, 64 pixels each, inside the
// window's viewport. The list paints nothing itself.
class NotificationList : public juce::Component
{
public:
    // One row: an icon chosen from the notice's identifier, the bold title and the
    // message as one text block, a hover highlight, a separator under every row but the
    // last, and a link opened in the web browser on click.
    class NotificationEntry : public juce::Component
    {
    public:
        NotificationEntry();

        void setContent (const juce::String& title, const juce::String& message, const juce::String& link,
                         const juce::String& identifier);

        void paint (juce::Graphics& g) override;
        void mouseEnter (const juce::MouseEvent&) override;
        void mouseExit (const juce::MouseEvent&) override;
        void mouseDown (const juce::MouseEvent&) override;

        void setLast (bool last);
        bool isLast() const noexcept { return last; }
        bool isHovered() const noexcept { return hovered; }
        const juce::String& getLink() const noexcept { return link; }
        const juce::AttributedString& getText() const noexcept { return text; }
        juce::Drawable* getIcon() const noexcept { return icon.get(); }
        // The artwork file of the icon shown.
        const char* getIconFile() const noexcept { return iconFile; }

        // The hover fill for a highlight colour: each colour channel brought 7.4 % closer
        // to white, at alpha 0xf2.
        static juce::Colour hoverColourFor (juce::Colour highlight);

        // What opens a link; the system's browser unless a test says otherwise.
        std::function<bool (const juce::String&)> openLink;

    private:
        bool last = true;
        bool hovered = false;
        juce::AttributedString text;
        std::unique_ptr<juce::Drawable> icon;
        const char* iconFile = nullptr;
        juce::String link;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NotificationEntry)
    };

    static constexpr int rowHeight = 64;

    void addEntry (const juce::String& title, const juce::String& message, const juce::String& link,
                   const juce::String& identifier);
    void clearEntries();

    int getNumEntries() const noexcept { return rows.size(); }
    NotificationEntry* getEntry (int index) const noexcept { return rows[index]; }

    // Given to every row added from now on.
    std::function<bool (const juce::String&)> openLink;

    // A link is opened unless it is empty or "#".
    static bool isLinkToOpen (const juce::String& link);
    // The artwork file of the icon for a notice's identifier.
    static const char* iconFileFor (const juce::String& identifier);

private:
    juce::OwnedArray<NotificationEntry> rows;
};
} // namespace vornik
