/*
 * Runs loading, saving and deleting of presets as chains of dialog callbacks: an Ask method opens
 * its dialog through a hook, and the matching on... method does the work once the answer arrives.
 * Those callbacks hold weak references, so an answer that comes after this object is gone does
 * nothing. A successful save moves both the box and the processor's current path to the new file,
 * while a failed load moves the box back.
 */
#include "editor/PresetActions.h"

#include "engine/processor/FixedTexts.h"
#include "editor/UserTrash.h"
#include "engine/processor/VemoProcessor.h"

namespace
{
const juce::String presetExtension = ".qxp";

// The preset menu lists only names that end in the extension, so a name typed without
// it gets it (and one typed in capitals gets it as the menu spells it).
juce::File withPresetExtension (const juce::File& chosen)
{
    const auto path = chosen.getFullPathName();
    // An empty path, which is how a cancelled chooser arrives, passes through unchanged. Otherwise
    // "Bass" and "Bass.QXP" both become "Bass.qxp", while "Bass.v2" becomes "Bass.v2.qxp", because
    // the extension is appended and replaces no other ending.
    if (path.isEmpty() || path.endsWith (presetExtension))
        return chosen;
    if (path.endsWithIgnoreCase (presetExtension))
        return juce::File (path.dropLastCharacters (presetExtension.length()) + presetExtension);
    return juce::File (path + presetExtension);
}
} // namespace

PresetActions::PresetActions (VemoProcessor& processorToUse, vornik::ComboboxSubmenu& boxToUse,
                              std::unique_ptr<juce::FileChooser>& chooserSlot)
    : processor (processorToUse), box (boxToUse), chooser (chooserSlot), dialogs (makeDesktopDialogs())
{
}

PresetActions::~PresetActions() = default;

PresetActions::Dialogs PresetActions::makeDesktopDialogs()
{
    Dialogs desktop;
    // This hook captures this to reach the chooser slot, so a copy of the Dialogs must not be used
    // after the object is gone.
    desktop.chooseSaveFile = [this] (const juce::String& title, const juce::File& startFile, const juce::String& filter,
                                     std::function<void (const juce::File&)> done) {
        // The slot keeps the chooser alive while its dialog is open, as launchAsync returns at
        // once. Assigning a new chooser destroys the one held before.
        chooser = std::make_unique<juce::FileChooser> (title, startFile, filter);
        const int flags = juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                          | juce::FileBrowserComponent::warnAboutOverwriting;
        chooser->launchAsync (flags, [done] (const juce::FileChooser& c) { done (c.getResult()); });
    };
    desktop.askOkCancel = [] (const juce::String& title, const juce::String& message, std::function<void (int)> done) {
        juce::AlertWindow::showOkCancelBox (juce::MessageBoxIconType::QuestionIcon, title, message, {}, {}, nullptr,
                                            juce::ModalCallbackFunction::create (std::move (done)));
    };
    desktop.showMessage = [] (const juce::String& title, const juce::String& message) {
        juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::NoIcon, title, message);
    };
    desktop.moveToTrash = [] (const juce::File& file) { return UserTrash::moveToTrash (file); };
    return desktop;
}

//==============================================================================
bool PresetActions::loadChosenPreset()
{
    const auto path = box.getCurrentPresetPath();
    // Taken before the load, so the way back does not depend on what loading does to the
    // processor's path.
    const auto previous = processor.currentPresetPath.get();
    if (processor.loadPresetFile (path))
        return true;

    // The sound stayed as it was, so the box goes back to the preset that still plays.
    box.setCurrentPreset (previous, false, true);
    // An empty path that fails still sends the box back, but there is no file to name in a
    // message.
    if (path.isNotEmpty())
        dialogs.showMessage (juce::translate ("Preset not loaded"),
                             juce::translate ("This preset could not be loaded:") + "\n" + path);
    return false;
}

//==============================================================================
juce::File PresetActions::saveStartFile() const
{
    const auto current = box.getCurrentPresetPath();
    // juce::File expects an absolute path, so anything else becomes an empty File, which fails the
    // existence test below.
    const juce::File currentFile = juce::File::isAbsolutePath (current) ? juce::File (current) : juce::File();
    // An existing preset is offered as its own save target unless its path holds the protected
    // mark; then the same file name is offered in the user folder. Only the path is lowercased, so
    // a mark with capitals would never match.
    if (currentFile.existsAsFile() && ! current.toLowerCase().contains (FixedTexts::protectedPresetMark()))
        return currentFile;

    // Cutting at both separators handles paths from either kind of system: "C:\Sets\Pad.qxp" gives
    // "Pad.qxp", and text without a separator comes through whole.
    const auto fileName = current.fromLastOccurrenceOf ("\\", false, false).fromLastOccurrenceOf ("/", false, false);
    const juce::File userFolder (processor.settingsStore.getPresetsFolder() + FixedTexts::userPresetsSegment());
    return fileName.isNotEmpty() ? userFolder.getChildFile (fileName) : userFolder;
}

void PresetActions::savePresetAsk()
{
    juce::WeakReference<PresetActions> weakThis (this);
    dialogs.chooseSaveFile (FixedTexts::presetSaveTitle(), saveStartFile(), FixedTexts::presetSaveFilter(),
                            [weakThis] (const juce::File& chosen) {
                                if (weakThis != nullptr)
                                    weakThis->onSavePresetChosen (chosen);
                            });
}

void PresetActions::onSavePresetChosen (const juce::File& chosen)
{
    const auto target = withPresetExtension (chosen);
    // After the user confirms, askToOverwrite calls this method again with the completed name.
    // That name already ends in the extension, so target equals chosen and the save goes ahead
    // without a second question.
    if (target != chosen && target.exists())
    {
        askToOverwrite (target);
        return;
    }

    const auto path = target.getFullPathName();
    if (path.isEmpty())
        return;

    // The result is an error text, empty on success; after an error the box and the current path
    // keep their old values.
    const auto error = processor.savePresetFile (path);
    if (error.isNotEmpty())
    {
        dialogs.showMessage (FixedTexts::presetSaveErrorTitle(), error);
        return;
    }
    box.setCurrentPreset (path, false, true);
    processor.currentPresetPath = path;
}

void PresetActions::askToOverwrite (const juce::File& target)
{
    // The chooser asked about the name as typed; the file the save would replace is
    // the one with the extension, so the same question is asked about that one.
    juce::WeakReference<PresetActions> weakThis (this);
    dialogs.askOkCancel (juce::translate ("File already exists"),
                         juce::translate ("There's already a file called: FLNM").replace ("FLNM", target.getFullPathName())
                             + "\n\n" + juce::translate ("Are you sure you want to overwrite it?"),
                         [weakThis, target] (int result) {
                             if (result != 0 && weakThis != nullptr)
                                 weakThis->onSavePresetChosen (target);
                         });
}

//==============================================================================
void PresetActions::deletePresetAsk()
{
    // The prompt names one file, and OK deletes that file, whatever is current by then.
    const auto path = box.getCurrentPresetPath();
    juce::WeakReference<PresetActions> weakThis (this);
    dialogs.askOkCancel (FixedTexts::presetDeleteTitle(),
                         FixedTexts::presetDeletePrompt() + vornik::presetDisplayName (path) + "?",
                         [weakThis, path] (int result) {
                             if (weakThis != nullptr)
                                 weakThis->onDeletePresetConfirmed (result, path);
                         });
}

void PresetActions::onDeletePresetConfirmed (int result, const juce::String& pathInPrompt)
{
    if (result == 0)
        return;

    const juce::File file = juce::File::isAbsolutePath (pathInPrompt) ? juce::File (pathInPrompt) : juce::File();
    // A file that is already gone skips both the trash and the message; only a failed move is
    // reported.
    if (file.existsAsFile() && ! dialogs.moveToTrash (file))
        dialogs.showMessage (FixedTexts::presetDeleteTitle(),
                             juce::translate ("The preset could not be moved to the trash and was kept:") + "\n"
                                 + pathInPrompt);
    // Reached whether the file was moved, kept or already missing, but not after Cancel.
    box.buildPresetMenu (true);
}
