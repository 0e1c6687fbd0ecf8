#pragma once

#include <functional>
#include <set>
#include <string>

#include <juce_gui_basics/juce_gui_basics.h>

namespace vornik
{
// The preset box of the top bar: shows the current preset's name and, on a press, a
// menu of every preset file under the presets folder, sub-folders as sub-menus. A
// choice (or a step with previous and next) makes the box broadcast a change; its
// owner loads the preset then.
class ComboboxSubmenu : public juce::Component, public juce::ChangeBroadcaster, public juce::Timer
{
public:
    static constexpr int openFolderItemId = 99999;
    static constexpr int deferredRebuildMs = 1000;
    // Deeper folders are not listed: a tree that deep is a mistake, and a bound keeps
    // a link farm from growing the menu without end.
    static constexpr int maximumFolderDepth = 16;

    using FolderSource = std::function<juce::String()>;
    using FolderOpener = std::function<void (const juce::File&)>;

    // The presets folder is asked afresh at every build (it may be re-pointed).
    explicit ComboboxSubmenu (FolderSource presetsFolder);
    ~ComboboxSubmenu() override;

    // How "Open presets folder" opens the folder; the owner provides it.
    void setFolderOpener (FolderOpener opener) { folderOpener = std::move (opener); }

    void buildPresetMenu (bool deferred);
    juce::String getCurrentPresetPath() const;
    void selectPresetById (int id);
    void selectNextPreset();
    void selectPreviousPreset();
    void setCurrentPreset (const juce::String& path, bool showPathAsIs, bool rebuildFirst);

    const juce::PopupMenu& getPresetMenu() const noexcept { return presetMenu; }
    const juce::StringArray& getPresetPaths() const noexcept { return presetPaths; }
    int getCurrentId() const noexcept { return currentId; }
    int getNextItemId() const noexcept { return nextItemId; }
    juce::String getShownText() const { return label.getText(); }
    juce::Label& getLabel() noexcept { return label; }

    void mouseDown (const juce::MouseEvent&) override;
    void lookAndFeelChanged() override;
    void resized() override;
    void timerCallback() override;

private:
    void addFolderSubmenu (juce::PopupMenu& menu, const juce::File& folder, int depth);
    void addPresetItems (juce::PopupMenu& menu, const juce::File& folder);
    bool enterFolderOnce (const juce::File& folder);

    juce::Label label;
    juce::PopupMenu presetMenu;
    juce::StringArray presetPaths;
    int nextItemId = 1;
    int currentId = 0;
    FolderSource presetsFolder;
    FolderOpener folderOpener;
    // The real folders listed in the running build: each is listed once, so a link
    // back to an ancestor or a ring of links ends.
    std::set<std::string> listedFolders;

    JUCE_DECLARE_WEAK_REFERENCEABLE (ComboboxSubmenu)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ComboboxSubmenu)
};

// What the preset box and the deletion prompt show for a path: the text after the
// last separator, without the part from its last ".".
juce::String presetDisplayName (const juce::String& path);

// Folders or files sorted by their names in natural order, ignoring case.
void sortByNaturalName (juce::Array<juce::File>& files);
} // namespace vornik
