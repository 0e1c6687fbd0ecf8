#pragma once

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "TestAudio.h"
#include "editor/VemoEditor.h"
#include "editor/VemoPluginWindow.h"
#include "engine/processor/VemoProcessor.h"

// The sanitizer builds run several times slower.
constexpr bool builtWithSanitizer()
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    return true;
#elif defined(__has_feature)
# if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
    return true;
# else
    return false;
# endif
#else
    return false;
#endif
}

// An instance with its editor on the (virtual) desktop, and a mouse that reaches the
// components through the editor's window peer, as a user's mouse does. Needs an X
// display (xvfb-run); without one the tests that use it skip.
class EditorDriver
{
public:
    static bool haveDisplay()
    {
        const char* display = std::getenv ("DISPLAY");
        return display != nullptr && *display != 0;
    }

    explicit EditorDriver (std::unique_ptr<VemoProcessor> existing = {})
        : processor (existing != nullptr ? std::move (existing) : std::make_unique<VemoProcessor>())
    {
        processor->setRateAndBufferSizeDetails (44100.0, 512);
        processor->prepareToPlay (44100.0, 512);
    }

    ~EditorDriver() { close(); }

    VemoEditor& open() { return show (processor->createEditor()); }

    // As a host opens it: the processor's active editor, which the processor's own boxes
    // open inside.
    VemoEditor& openAsTheHostDoes()
    {
        close();
        return show (processor->createEditorIfNeeded());
    }

    void close() { editor.reset(); }

    VemoPluginWindow& window() { return *editor->getWindow(); }

    // Mouse actions at a position in the target component's own coordinates.
    void press (juce::Component& target, juce::Point<float> at, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        send (target, at, mods);
        lastModifiers = mods;
    }
    void dragTo (juce::Component& target, juce::Point<float> at) { send (target, at, lastModifiers); }
    void release (juce::Component& target, juce::Point<float> at) { send (target, at, juce::ModifierKeys()); }
    void click (juce::Component& target, juce::Point<float> at, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        press (target, at, mods);
        release (target, at);
    }
    void clickCentre (juce::Component& target) { click (target, target.getLocalBounds().toFloat().getCentre()); }
    void moveTo (juce::Component& target, juce::Point<float> at) { send (target, at, juce::ModifierKeys()); }

    // The shown popup menu, or null: menus given the kit's look-and-feel open inside the
    // window, the others on the desktop.
    static juce::Component* shownMenu (juce::Component& window)
    {
        for (auto* child : window.getChildren())
            if (child->isVisible() && child->getName() == "menu")
                return child;
        for (int i = juce::Desktop::getInstance().getNumComponents(); --i >= 0;)
            if (auto* c = juce::Desktop::getInstance().getComponent (i); c->isVisible() && c->getName() == "menu")
                return c;
        return nullptr;
    }

    // Keys pressed on the shown menu choose through its real callback.
    static void chooseWithKeys (juce::Component& window, std::initializer_list<int> keyCodes)
    {
        if (auto* menu = shownMenu (window))
            for (auto code : keyCodes)
                menu->keyPressed (juce::KeyPress (code));
    }

    // One 38 ms poll of the window, with room for a busy machine (and for the several
    // times slower sanitizer builds).
    static constexpr int onePollMs = builtWithSanitizer() ? 400 : 80;

    // Lets the timers and posted messages run.
    static void wait (int milliseconds) { TestAudio::pumpMessages (milliseconds); }

    std::unique_ptr<VemoProcessor> processor;
    std::unique_ptr<VemoEditor> editor;

private:
    VemoEditor& show (juce::AudioProcessorEditor* made)
    {
        editor.reset (dynamic_cast<VemoEditor*> (made));
        editor->addToDesktop (juce::ComponentPeer::windowIsTemporary);
        editor->setTopLeftPosition (0, 0);
        editor->setVisible (true);
        return *editor;
    }

    void send (juce::Component& target, juce::Point<float> at, juce::ModifierKeys mods)
    {
        auto* peer = editor->getPeer();
        if (peer == nullptr)
            return;
        const auto inPeer = peer->globalToLocal (target.localPointToGlobal (at));
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, inPeer, mods,
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                juce::Time::currentTimeMillis());
    }

    juce::ModifierKeys lastModifiers;
};
