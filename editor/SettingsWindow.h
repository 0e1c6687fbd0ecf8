#pragma once

#include <array>
#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

class VemoProcessor;

// The overlay in which the user edits the play settings that are no parameters: the
// root notes of the two sample sections, the key split, One Shot, Mono, Velocity with
// its curve, sample tuning and whether these settings are global. It edits a copy;
// Save and Apply tell the main window ("SettingsUpdated", "SettingsUpdatedApply").
class SettingsWindow : public juce::Component,
                       public juce::Button::Listener,
                       public juce::TextEditor::Listener,
                       public juce::ActionBroadcaster
{
public:
    static constexpr int panelWidth = 271;
    static constexpr int panelHeight = 265;
    static const juce::Colour rejectedTextColour;

    SettingsWindow();
    ~SettingsWindow() override;

    // Fills the copy from the processor and shows the window.
    void showFor (const VemoProcessor& processor);
    // Handles a Save or Apply message; returns false for any other message.
    bool applyTo (VemoProcessor& processor, const juce::String& message);

    static const juce::StringArray& noteNames();
    // A field's text as the field cleans it up: the first four characters, the name
    // capitalised, and a name the list spells otherwise respelt (Db3 becomes C#3).
    static juce::String normaliseNoteText (const juce::String& text);

    enum Field
    {
        shortField,
        longField,
        splitField
    };
    int getNote (Field field) const noexcept { return notes[(size_t) field]; }
    // Whether the field's text was not taken (it names no note): the field keeps its
    // previous note and shows the text in the rejected colour.
    bool isRejected (Field field) const noexcept { return rejected[(size_t) field]; }
    juce::TextEditor* getNoteEditor (Field field) const noexcept { return noteEditors[(size_t) field].get(); }

    juce::TextButton* getCancelButton() const noexcept { return cancelButton.get(); }
    juce::TextButton* getDefaultButton() const noexcept { return defaultButton.get(); }
    juce::TextButton* getSaveButton() const noexcept { return saveButton.get(); }
    juce::TextButton* getApplyButton() const noexcept { return applyButton.get(); }
    juce::ToggleButton* getTuneSamplesToggle() const noexcept { return tuneSamplesToggle.get(); }
    juce::ToggleButton* getOneShotToggle() const noexcept { return oneShotToggle.get(); }
    juce::ToggleButton* getMonoToggle() const noexcept { return monoToggle.get(); }
    juce::ToggleButton* getVelocityToggle() const noexcept { return velocityToggle.get(); }
    juce::ToggleButton* getSoftToggle() const noexcept { return softToggle.get(); }
    juce::ToggleButton* getLinearToggle() const noexcept { return linearToggle.get(); }
    juce::ToggleButton* getHardToggle() const noexcept { return hardToggle.get(); }
    juce::ToggleButton* getGlobalSettingsToggle() const noexcept { return globalSettingsToggle.get(); }
    juce::Rectangle<int> getPanelBounds() const noexcept { return { panelX, panelY, panelWidth, panelHeight }; }

    void resized() override;
    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void buttonClicked (juce::Button*) override;
    void textEditorTextChanged (juce::TextEditor&) override;
    void textEditorReturnKeyPressed (juce::TextEditor&) override {}

private:
    void buildContent();
    void refreshNoteFields();
    void updateVelocityCurveEnabled();
    void showRejection (Field field, bool isRejectedNow);
    std::unique_ptr<juce::ToggleButton> makeToggle (const juce::String& text, const juce::String& tooltip);

    juce::LookAndFeel_V3 lookAndFeel;
    std::array<int, 3> notes { { 48, 72, 60 } };
    std::array<bool, 3> rejected {};
    std::unique_ptr<juce::GroupComponent> notesGroup, optionsGroup;
    std::array<std::unique_ptr<juce::Label>, 3> noteLabels;
    std::array<std::unique_ptr<juce::TextEditor>, 3> noteEditors;
    std::unique_ptr<juce::TextButton> cancelButton, defaultButton, saveButton, applyButton;
    std::unique_ptr<juce::ToggleButton> tuneSamplesToggle, oneShotToggle, monoToggle, velocityToggle, softToggle,
        linearToggle, hardToggle, globalSettingsToggle;
    juce::Label titleLabel;
    juce::Component panelBlocker;
    int panelX = 0;
    int panelY = 0;
    juce::TooltipWindow tooltipWindow { nullptr, 700 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SettingsWindow)
};
