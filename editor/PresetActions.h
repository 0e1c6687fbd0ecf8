#pragma once

#include <functional>
#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/ComboboxSubmenu.h"

class VemoProcessor;

// What the main window does for the preset box and the preset buttons: load the
// chosen preset, save the sound as a preset through a file chooser, and move the
// current preset to the trash after a prompt. The dialogs go through replaceable
// hooks so that the window's tests see them instead of desktop windows.
class PresetActions
{
public:
    struct Dialogs
    {
        // Shows a save chooser starting at startFile; done receives the chosen file,
        // or no file when the user cancelled.
        std::function<void (const juce::String& title, const juce::File& startFile, const juce::String& filter,
                            std::function<void (const juce::File&)> done)>
            chooseSaveFile;
        // An OK/Cancel question; done receives 1 for OK and 0 otherwise.
        std::function<void (const juce::String& title, const juce::String& message, std::function<void (int)> done)>
            askOkCancel;
        std::function<void (const juce::String& title, const juce::String& message)> showMessage;
        std::function<bool (const juce::File&)> moveToTrash;
    };

    // The chooser slot is the window's own: at most one chooser lives per window.
    PresetActions (VemoProcessor& processor, vornik::ComboboxSubmenu& box,
                   std::unique_ptr<juce::FileChooser>& chooserSlot);
    ~PresetActions();

    Dialogs& getDialogs() noexcept { return dialogs; }

    // The box broadcast a choice: load it. Returns whether the preset was loaded; the
    // window refreshes its controls afterwards either way.
    bool loadChosenPreset();
    void savePresetAsk();
    void onSavePresetChosen (const juce::File& chosen);
    void deletePresetAsk();
    void onDeletePresetConfirmed (int result, const juce::String& pathInPrompt);

    // Where the save chooser starts for the box's current preset.
    juce::File saveStartFile() const;

private:
    Dialogs makeDesktopDialogs();
    void askToOverwrite (const juce::File& target);

    VemoProcessor& processor;
    vornik::ComboboxSubmenu& box;
    std::unique_ptr<juce::FileChooser>& chooser;
    Dialogs dialogs;

    JUCE_DECLARE_WEAK_REFERENCEABLE (PresetActions)
    JUCE_DECLARE_NON_COPYABLE (PresetActions)
};
