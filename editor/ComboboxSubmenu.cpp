/*
 * Shows the current preset's name and offers the tree of preset files as nested popup menus.
 * buildPresetMenu() scans the folders and numbers the presets from 1 as it adds them, with
 * presetPaths growing in step, so the path of id n is at index n - 1. Ids hold only until the next
 * build, which may number the files differently; setCurrentPreset() therefore finds the id again
 * from the path. Choosing or stepping updates the label and the tick first and then sends a change
 * message.
 */
#include "editor/ComboboxSubmenu.h"

#include <filesystem>

#include "engine/processor/FixedTexts.h"
#include "editor/SampleDisplayName.h"

namespace vornik
{
namespace
{
const juce::String presetPattern = "*.qxp";

// A missing separator counts as -1, so the later of the two wins: in `a/b\c.qxp` they are at 1 and
// 3 and the result is `c.qxp`. Without any, the whole text is returned.
juce::String nameAfterLastSeparator (const juce::String& path)
{
    const auto lastSeparator = juce::jmax (path.lastIndexOfChar ('/'), path.lastIndexOfChar ('\\'));
    return path.substring (lastSeparator + 1);
}

// The folder as the file system resolves it (links followed, "." and ".." gone), so
// two ways into one folder give the same key; empty when it cannot be resolved.
std::string realFolderKey (const juce::File& folder)
{
    // With an error code, canonical() reports a missing or unreadable folder here instead of
    // throwing.
    std::error_code error;
#if JUCE_WINDOWS
    const std::filesystem::path path (folder.getFullPathName().toWideCharPointer());
#else
    const std::filesystem::path path (folder.getFullPathName().toStdString());
#endif
    const auto canonical = std::filesystem::canonical (path, error);
    return error ? std::string() : canonical.u8string();
}

juce::File followLink (const juce::File& entry)
{
    if (entry.isSymbolicLink())
    {
        const auto target = entry.getLinkedTarget();
        if (target.exists())
            return target;
    }
    // A link whose target is gone comes back as it is; the caller's isDirectory() test then drops
    // it.
    return entry;
}
} // namespace

// Either separator on every system: preset lists also show paths written elsewhere.
juce::String presetDisplayName (const juce::String& path) { return fileDisplayName (path, "/\\"); }

void sortByNaturalName (juce::Array<juce::File>& files)
{
    // Compares the last part of the path without regard to case and reads digits as numbers, so
    // `Pad 2` comes before `Pad 10`.
    struct NaturalNameOrder
    {
        static int compareElements (const juce::File& a, const juce::File& b)
        {
            return nameAfterLastSeparator (a.getFullPathName())
                .compareNatural (nameAfterLastSeparator (b.getFullPathName()), false);
        }
    } order;
    files.sort (order);
}

//==============================================================================
ComboboxSubmenu::ComboboxSubmenu (FolderSource source) : presetsFolder (std::move (source))
{
    label.setText ({}, juce::dontSendNotification);
    label.setJustificationType (juce::Justification::centred);
    label.setInterceptsMouseClicks (false, false);
    label.setFont (juce::Font (14.0f, juce::Font::plain));
    label.setColour (juce::Label::textColourId, juce::Colour (0xffd2d2d2));
    addAndMakeVisible (label);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    // A PopupMenu is no component and inherits no look-and-feel, so it is handed over here and
    // again whenever it changes.
    presetMenu.setLookAndFeel (&getLookAndFeel());
}

ComboboxSubmenu::~ComboboxSubmenu()
{
    stopTimer();
    presetMenu.setLookAndFeel (nullptr);
}

void ComboboxSubmenu::lookAndFeelChanged()
{
    presetMenu.setLookAndFeel (&getLookAndFeel());
}

void ComboboxSubmenu::resized()
{
    label.setBounds (getLocalBounds());
}

void ComboboxSubmenu::timerCallback()
{
    // The timer would repeat by itself; stopping it makes this a single delayed rebuild.
    stopTimer();
    buildPresetMenu (false);
}

//==============================================================================
void ComboboxSubmenu::buildPresetMenu (bool deferred)
{
    if (deferred)
    {
        // Drops the selection at once but leaves the old menu in place until the timer fires.
        // Another deferred call restarts the wait, so a burst of them ends in one rebuild.
        currentId = -1;
        startTimer (deferredRebuildMs);
        return;
    }

    presetMenu.clear();
    presetPaths.clear();
    // Ids start at 1 because the menu reports 0 when it is closed without a choice.
    nextItemId = 1;
    listedFolders.clear();

    // Without a folder source the path is empty, the scan is skipped and the menu holds just the
    // separator and the folder item.
    const juce::File root (presetsFolder != nullptr ? presetsFolder() : juce::String());
    if (root.isDirectory() && enterFolderOnce (root))
    {
        // Subfolders go in before the folder's own presets, so ids follow the order on screen: two
        // presets in a subfolder get 1 and 2, one in the root gets 3.
        addFolderSubmenu (presetMenu, root, 1);
        addPresetItems (presetMenu, root);
    }

    // Added as an item: the menu's own separator call skips a separator that would
    // come first, and an empty tree still shows it.
    juce::PopupMenu::Item separator;
    separator.isSeparator = true;
    presetMenu.addItem (std::move (separator));
    presetMenu.addItem (openFolderItemId, juce::translate ("Open presets folder"));
}

bool ComboboxSubmenu::enterFolderOnce (const juce::File& folder)
{
    const auto key = realFolderKey (folder);
    // insert() reports false for a folder already listed, which ends loops made by links and shows
    // a folder with two ways in just once. One that cannot be resolved is left out.
    return ! key.empty() && listedFolders.insert (key).second;
}

void ComboboxSubmenu::addFolderSubmenu (juce::PopupMenu& menu, const juce::File& folder, int depth)
{
    // The root's subfolders are depth 1. A folder at the maximum depth still lists its presets,
    // but not its own subfolders.
    if (depth > maximumFolderDepth)
        return;

    auto subFolders = folder.findChildFiles (juce::File::findDirectories, false, "*",
                                             juce::File::FollowSymlinks::yes);
    sortByNaturalName (subFolders);

    for (const auto& entry : subFolders)
    {
        const auto target = followLink (entry);
        if (! target.isDirectory() || ! enterFolderOnce (target))
            continue;

        // Filled before it is added, because addSubMenu() takes the menu by value and later items
        // would not show up. The entry keeps the link's name while the contents come from its
        // target.
        juce::PopupMenu subMenu;
        addFolderSubmenu (subMenu, target, depth + 1);
        addPresetItems (subMenu, target);
        menu.addSubMenu (nameAfterLastSeparator (entry.getFullPathName()), subMenu);
    }
}

void ComboboxSubmenu::addPresetItems (juce::PopupMenu& menu, const juce::File& folder)
{
    auto presets = folder.findChildFiles (juce::File::findFiles, false, presetPattern,
                                          juce::File::FollowSymlinks::yes);
    sortByNaturalName (presets);

    for (const auto& preset : presets)
    {
        // The id and the path added below must advance together, or getCurrentPresetPath() would
        // return another preset's file.
        const int id = nextItemId++;
        const auto path = preset.getFullPathName();
        menu.addItem (id, presetDisplayName (path), true, id == currentId);
        presetPaths.add (path);
    }
}

//==============================================================================
juce::String ComboboxSubmenu::getCurrentPresetPath() const
{
    // Id 3 reads index 2. The values 0 and -1, used for no selection, give an empty path.
    if (currentId > 0 && currentId < nextItemId)
        return presetPaths[currentId - 1];
    return {};
}

void ComboboxSubmenu::selectPresetById (int id)
{
    if (id == openFolderItemId)
    {
        if (folderOpener != nullptr)
            folderOpener (juce::File (presetsFolder != nullptr ? presetsFolder() : juce::String()));
        return;
    }

    // Set first, since getCurrentPresetPath() reads it. The path is a copy taken before the
    // rebuild clears the list, so the preset is found again even if a new file has moved it from
    // id 3 to 4.
    currentId = id;
    setCurrentPreset (getCurrentPresetPath(), false, true);
    sendChangeMessage();
}

void ComboboxSubmenu::selectNextPreset()
{
    currentId = currentId + 1;
    // nextItemId is one past the last preset: with five presets it is 6, and the step from 5 wraps
    // to 1.
    if (currentId >= nextItemId)
        currentId = 1;
    setCurrentPreset (getCurrentPresetPath(), false, true);
    sendChangeMessage();
}

void ComboboxSubmenu::selectPreviousPreset()
{
    int id = currentId - 1;
    if (id < 1)
        id = nextItemId - 1;
    selectPresetById (id);
}

// Sends no change message; the callers that need one send it themselves.
void ComboboxSubmenu::setCurrentPreset (const juce::String& path, bool showPathAsIs, bool rebuildFirst)
{
    if (rebuildFirst)
        buildPresetMenu (false);

    // Only the label changes here: the selection and its tick stay as they were.
    if (showPathAsIs)
    {
        label.setText (path, juce::dontSendNotification);
        return;
    }

    if (path == FixedTexts::initialPresetPath())
    {
        // Init is no item of the menu: it ticks nothing, and the next step from it
        // reaches the first preset.
        label.setText (path, juce::dontSendNotification);
        currentId = 0;
        return;
    }

    const juce::File file (path);
    if (path.isNotEmpty() && file.existsAsFile())
    {
        label.setText (presetDisplayName (path), juce::dontSendNotification);
        // indexOf() gives -1 for a file that is not in the menu, which becomes 0, no selection.
        // Ticks are set as items are added, so the menu is built again once the id is known.
        currentId = presetPaths.indexOf (path) + 1;
        buildPresetMenu (false);
        return;
    }

    // With no file behind the path, its name is still shown and currentId is left alone.
    label.setText (presetDisplayName (path), juce::dontSendNotification);
}

//==============================================================================
void ComboboxSubmenu::mouseDown (const juce::MouseEvent&)
{
    // The menu returns at once and answers later, when this component may already be deleted; the
    // weak reference is null by then and the choice is dropped.
    juce::WeakReference<ComboboxSubmenu> weakThis (this);
    const auto options = juce::PopupMenu::Options()
                             .withTargetComponent (this)
                             .withMinimumWidth (getWidth())
                             .withMaximumNumColumns (2)
                             .withStandardItemHeight (24);
    presetMenu.showMenuAsync (options, juce::ModalCallbackFunction::create ([weakThis] (int result) {
                                  if (result != 0 && weakThis != nullptr)
                                      weakThis->selectPresetById (result);
                              }));
}
} // namespace vornik
