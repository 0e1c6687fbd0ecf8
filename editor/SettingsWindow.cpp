/*
 * Shows a settings panel over a dimmed window and carries its values to and from a processor.
 * showFor copies the processor's values into the controls, typing and clicking change only the
 * window's own state, and Save or Apply just broadcasts an action message; applyTo, called with
 * that message, writes the values back. The notes array holds the valid notes behind the three
 * text fields, while the toggles hold their own state. Some toggle changes must be sent with a
 * notification, because buttonClicked then keeps the dependent toggles consistent. Most controls
 * exist only after buildContent has run.
 */
#include "editor/SettingsWindow.h"

#include "engine/processor/VemoProcessor.h"

namespace
{
const juce::Colour childTextColour (0xffc8c8c8);
const juce::Colour disabledCurveColour (0xff9a9a9a);

// Names a player may type for a note that the list spells otherwise; only the name
// changes, never the octave.
const std::pair<const char*, const char*> spellings[] = {
    { "Db", "C#" },
    { "D#", "Eb" },
    { "E#", "F" },
    { "Fb", "E" },
    { "Gb", "F#" },
    { "G#", "Ab" },
    { "A#", "Bb" },
    { "Cb", "B" },
    { "B#", "C" },
};

void setNoteBounds (juce::Component& c, int panelX, int panelY, int x, int y, int w, int h)
{
    c.setBounds (panelX + x, panelY + y, w, h);
}
} // namespace

const juce::Colour SettingsWindow::rejectedTextColour (0xffd03a2f);

const juce::StringArray& SettingsWindow::noteNames()
{
    // The index is the MIDI note number, which lets the list translate both ways: 60 gives pitch
    // 60 % 12 = 0 and octave 60 / 12 - 2 = 3, so "C3". The range runs from "C-2" at 0 to "G8" at
    // 127.
    static const juce::StringArray names = [] {
        const char* pitchNames[] = { "C", "C#", "D", "Eb", "E", "F", "F#", "G", "Ab", "A", "Bb", "B" };
        juce::StringArray all;
        for (int note = 0; note < 128; ++note)
            all.add (juce::String (pitchNames[note % 12]) + juce::String (note / 12 - 2));
        return all;
    }();
    return names;
}

juce::String SettingsWindow::normaliseNoteText (const juce::String& text)
{
    // Keeps four characters at most, enough for the longest names such as "C#-2", and fixes the
    // case before the replacements, which are case-sensitive: "db3" becomes "Db3" and then "C#3".
    // A listed name comes back unchanged, which is what ends the round trip in
    // textEditorTextChanged.
    auto cleaned = text.substring (0, 1).toUpperCase() + text.substring (1, 2).toLowerCase() + text.substring (2, 4);
    for (const auto& [typed, listed] : spellings)
        cleaned = cleaned.replace (typed, listed);
    return cleaned;
}

//==============================================================================
SettingsWindow::SettingsWindow()
{
    lookAndFeel.setColour (juce::GroupComponent::outlineColourId, childTextColour);
    lookAndFeel.setColour (juce::GroupComponent::textColourId, childTextColour);
    lookAndFeel.setColour (juce::TextEditor::textColourId, juce::Colour (0xff000000));
    lookAndFeel.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xffffffff));
    lookAndFeel.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colour (0x00000000));
    lookAndFeel.setColour (juce::Label::textColourId, childTextColour);
    lookAndFeel.setColour (juce::ToggleButton::textColourId, childTextColour);
    setLookAndFeel (&lookAndFeel);
    repaint();
    setAlwaysOnTop (true);
}

SettingsWindow::~SettingsWindow()
{
    // The children are detached before the window's members are destroyed, since JUCE requires
    // that no component still uses a LookAndFeel when that object goes.
    for (auto* child : getChildren())
        child->setLookAndFeel (nullptr);
    setLookAndFeel (nullptr);
}

std::unique_ptr<juce::ToggleButton> SettingsWindow::makeToggle (const juce::String& text, const juce::String& tooltip)
{
    auto toggle = std::make_unique<juce::ToggleButton> (juce::translate (text));
    if (tooltip.isNotEmpty())
        toggle->setTooltip (juce::translate (tooltip));
    toggle->addListener (this);
    addAndMakeVisible (*toggle);
    return toggle;
}

void SettingsWindow::resized()
{
    // The panel's corner has to be known before buildContent, which places every child by it. Each
    // resize makes the groups, labels, editors and buttons anew and destroys the former ones, so a
    // pointer to one of them does not outlive a resize.
    panelX = (getWidth() - panelWidth) / 2;
    panelY = (getHeight() - panelHeight) / 2;
    buildContent();
}

void SettingsWindow::buildContent()
{
    // Added first, so that it lies behind the controls while covering the whole panel.
    addAndMakeVisible (panelBlocker);
    panelBlocker.setBounds (panelX, panelY, panelWidth, panelHeight);

    addAndMakeVisible (titleLabel);
    titleLabel.setColour (juce::Label::textColourId, juce::Colour (0xffd2d3d4));
    titleLabel.setFont (juce::Font ("Arial", 16.0f, juce::Font::bold));
    titleLabel.setText ("Settings", juce::dontSendNotification);
    titleLabel.setJustificationType (juce::Justification::centred);
    setNoteBounds (titleLabel, panelX, panelY, 0, 7, 271, 22);

    notesGroup = std::make_unique<juce::GroupComponent> (juce::String(), juce::translate ("Notes"));
    optionsGroup = std::make_unique<juce::GroupComponent> (juce::String(), juce::translate ("Options"));
    addAndMakeVisible (*notesGroup);
    addAndMakeVisible (*optionsGroup);

    const char* labelTexts[] = { "Short Note:", "Long Note:", "Split Note:" };
    for (size_t i = 0; i < 3; ++i)
    {
        noteLabels[i] = std::make_unique<juce::Label> (juce::String(), juce::translate (labelTexts[i]));
        noteLabels[i]->setFont (juce::Font (15.0f, juce::Font::plain));
        noteLabels[i]->setJustificationType (juce::Justification::centredRight);
        noteLabels[i]->setEditable (false, false, false);
        addAndMakeVisible (*noteLabels[i]);

        noteEditors[i] = std::make_unique<juce::TextEditor> (juce::String());
        auto& field = *noteEditors[i];
        field.setMultiLine (false);
        field.setReadOnly (false);
        field.setCaretVisible (true);
        field.setScrollbarsShown (true);
        field.setPopupMenuEnabled (true);
        field.setReturnKeyStartsNewLine (false);
        field.setText ({}, true);
        addAndMakeVisible (field);
    }

    tuneSamplesToggle = makeToggle ("Tune Samples", "Tune the Custom Sample section");

    auto makeTextButton = [this] (const char* text) {
        auto button = std::make_unique<juce::TextButton> (juce::translate (text));
        button->addListener (this);
        addAndMakeVisible (*button);
        return button;
    };
    cancelButton = makeTextButton ("Cancel");
    defaultButton = makeTextButton ("Default");
    applyButton = makeTextButton ("Apply");
    saveButton = makeTextButton ("Save");

    oneShotToggle = makeToggle ("One Shot", "Let the sound play even after a Note Off message");
    monoToggle = makeToggle ("Mono", "Only one note at time can play");
    velocityToggle = makeToggle ("Velocity", "Enable or disable the velocity");
    softToggle = makeToggle ("Soft", {});
    linearToggle = makeToggle ("Linear", {});
    hardToggle = makeToggle ("Hard", {});
    updateVelocityCurveEnabled();
    globalSettingsToggle = makeToggle ("Use these as Global Settings", "Use these settings for all presets");

    for (auto* child : getChildren())
        child->setLookAndFeel (&lookAndFeel);
    for (auto& field : noteEditors)
        field->addListener (this);

    struct Place
    {
        juce::Component* component;
        int x, y, w, h;
    };
    // Coordinates are relative to the panel. A new control needs a row here, or it keeps empty
    // bounds and stays invisible.
    const Place places[] = {
        { globalSettingsToggle.get(), 10, 196, 250, 24 },
        { notesGroup.get(), 11, 33, 136, 155 },
        { optionsGroup.get(), 160, 33, 100, 155 },
        { noteLabels[0].get(), 19, 57, 80, 24 },
        { noteLabels[1].get(), 19, 89, 80, 24 },
        { noteLabels[2].get(), 19, 121, 80, 24 },
        { noteEditors[0].get(), 99, 57, 32, 24 },
        { noteEditors[1].get(), 99, 89, 32, 24 },
        { noteEditors[2].get(), 99, 121, 32, 24 },
        { tuneSamplesToggle.get(), 23, 153, 120, 24 },
        { oneShotToggle.get(), 168, 49, 120, 24 },
        { monoToggle.get(), 168, 71, 120, 24 },
        { velocityToggle.get(), 168, 93, 120, 24 },
        { softToggle.get(), 184, 113, 120, 24 },
        { linearToggle.get(), 184, 135, 120, 24 },
        { hardToggle.get(), 184, 157, 120, 24 },
        { cancelButton.get(), 12, 228, 55, 24 },
        { defaultButton.get(), 72, 228, 55, 24 },
        { applyButton.get(), 144, 228, 55, 24 },
        { saveButton.get(), 204, 228, 55, 24 },
    };
    for (const auto& p : places)
        setNoteBounds (*p.component, panelX, panelY, p.x, p.y, p.w, p.h);

    refreshNoteFields();
}

void SettingsWindow::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0x805f5f5f));
    g.setColour (juce::Colour (0xff20201f));
    g.fillRoundedRectangle (getPanelBounds().toFloat(), 6.0f);
}

void SettingsWindow::mouseDown (const juce::MouseEvent&)
{
    // Closing this way sends no message, so edits are not applied; the next showFor reloads the
    // processor's values.
    setVisible (false);
}

//==============================================================================
void SettingsWindow::refreshNoteFields()
{
    for (size_t i = 0; i < 3; ++i)
    {
        // The mark is cleared before the text is set, so the text appears in the normal colour. A
        // listed name set here parses back to the same note when the change notification arrives.
        rejected[i] = false;
        showRejection ((Field) i, false);
        if (noteEditors[i] != nullptr)
            noteEditors[i]->setText (noteNames()[notes[i]], true);
    }
}

void SettingsWindow::updateVelocityCurveEnabled()
{
    // Switching velocity off greys the curve toggles but leaves their states alone, so applyTo
    // still stores the chosen curve.
    const bool on = velocityToggle != nullptr && velocityToggle->getToggleState();
    for (auto* toggle : { softToggle.get(), linearToggle.get(), hardToggle.get() })
    {
        if (toggle == nullptr)
            continue;
        toggle->setEnabled (on);
        toggle->setColour (juce::ToggleButton::textColourId, on ? childTextColour : disabledCurveColour);
    }
}

void SettingsWindow::showRejection (Field field, bool isRejectedNow)
{
    auto* editor = noteEditors[(size_t) field].get();
    if (editor == nullptr)
        return;
    const auto colour = isRejectedNow ? rejectedTextColour : juce::Colour (0xff000000);
    editor->setColour (juce::TextEditor::textColourId, colour);
    editor->applyColourToAllText (colour, true);
    editor->setTooltip (isRejectedNow ? juce::translate ("Not a note name: the previous note is kept") : juce::String());
}

void SettingsWindow::textEditorTextChanged (juce::TextEditor& editor)
{
    // Runs while the user is still typing, so unfinished text counts as rejected for a moment: "C"
    // turns red and the old note stays, then "C3" is found at index 60 and the mark goes.
    const auto cleaned = normaliseNoteText (editor.getText());
    if (cleaned != editor.getText())
    {
        editor.setText (cleaned, true);
        return; // the change notification brings the cleaned text back here
    }

    for (size_t i = 0; i < 3; ++i)
    {
        if (noteEditors[i].get() != &editor)
            continue;
        const int note = noteNames().indexOf (cleaned);
        // A text that names no note is not taken: the field keeps its last note, so
        // Save and Apply never store a note of -1.
        rejected[i] = note < 0;
        if (note >= 0)
            notes[i] = note;
        showRejection ((Field) i, rejected[i]);
    }
}

void SettingsWindow::buttonClicked (juce::Button* button)
{
    if (button == cancelButton.get())
    {
        setVisible (false);
    }
    else if (button == defaultButton.get())
    {
        // Short, long and split note: C2, C4 and C3 in the list's spelling. Nothing reaches the
        // processor until Save or Apply.
        notes = { { 48, 72, 60 } };
        refreshNoteFields();
        tuneSamplesToggle->setToggleState (false, juce::sendNotification);
        monoToggle->setToggleState (true, juce::sendNotification);
        oneShotToggle->setToggleState (true, juce::sendNotification);
        velocityToggle->setToggleState (true, juce::sendNotification);
        // When this turns Linear on, the notification enters buttonClicked again, whose last
        // branch switches Soft and Hard off.
        linearToggle->setToggleState (true, juce::sendNotification);
        globalSettingsToggle->setToggleState (false, juce::sendNotification);
        updateVelocityCurveEnabled();
    }
    else if (button == saveButton.get())
    {
        sendActionMessage ("SettingsUpdated");
    }
    else if (button == applyButton.get())
    {
        // This text contains "SettingsUpdated" too, so applyTo accepts both messages and uses the
        // "Apply" part only to keep the window open.
        sendActionMessage ("SettingsUpdatedApply");
    }
    else if (button == velocityToggle.get())
    {
        updateVelocityCurveEnabled();
    }
    else if (button == softToggle.get() || button == linearToggle.get() || button == hardToggle.get())
    {
        // Makes the three act as a group with exactly one on. A click on the toggle that was
        // already on has just turned it off, and this puts it back. Without dontSendNotification
        // each change would call buttonClicked again.
        for (auto* toggle : { softToggle.get(), linearToggle.get(), hardToggle.get() })
            toggle->setToggleState (toggle == button, juce::dontSendNotification);
    }
}

//==============================================================================
void SettingsWindow::showFor (const VemoProcessor& processor)
{
    // Shown before the first resize, the window has no controls yet, and the lines below would
    // dereference null.
    if (noteEditors[0] == nullptr)
        buildContent();

    notes = { { processor.noteShort.load(), processor.noteLong.load(), processor.noteSplit.load() } };
    refreshNoteFields();

    oneShotToggle->setToggleState (processor.oneShot.load(), juce::dontSendNotification);
    // A change of this toggle must be notified so that updateVelocityCurveEnabled follows it; with
    // no change the curve toggles already match.
    velocityToggle->setToggleState (processor.velocitySensitive.load(), juce::sendNotification);
    // The curve codes are 2 for soft, 0 for linear and 1 for hard, the same as in applyTo. Turning
    // one on clears the other two through buttonClicked; any other code leaves the toggles as they
    // are.
    switch (processor.velocityCurve.load())
    {
        case 2: softToggle->setToggleState (true, juce::sendNotification); break;
        case 0: linearToggle->setToggleState (true, juce::sendNotification); break;
        case 1: hardToggle->setToggleState (true, juce::sendNotification); break;
        default: break;
    }
    globalSettingsToggle->setToggleState (processor.useGlobalSettings.load(), juce::dontSendNotification);
    monoToggle->setToggleState (processor.mono.load(), juce::dontSendNotification);
    tuneSamplesToggle->setToggleState (processor.tuned.load(), juce::dontSendNotification);
    setVisible (true);
}

bool SettingsWindow::applyTo (VemoProcessor& processor, const juce::String& message)
{
    // The Save and Apply messages both pass. Checking one editor is enough to tell whether the
    // controls were built, as buildContent makes them all together.
    if (! message.contains ("SettingsUpdated") || noteEditors[0] == nullptr)
        return false;

    processor.setNoteShort (notes[shortField]);
    processor.setNoteLong (notes[longField]);
    processor.setNoteSplit (notes[splitField]);
    processor.setMono (monoToggle->getToggleState());
    processor.setOneShot (oneShotToggle->getToggleState());
    processor.setVelocity (velocityToggle->getToggleState());
    processor.setVelocityCurve (softToggle->getToggleState() ? 2 : linearToggle->getToggleState() ? 0
                                                               : hardToggle->getToggleState()     ? 1
                                                                                                  : 0);
    processor.setTuned (tuneSamplesToggle->getToggleState());
    processor.useGlobalSettings = globalSettingsToggle->getToggleState();
    // Comes after the setters so that the processor already holds the new values when it saves.
    processor.saveGlobalSettings();

    if (! message.contains ("Apply"))
        setVisible (false);
    return true;
}
