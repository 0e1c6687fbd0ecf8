#pragma once

#include <deque>
#include <functional>
#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

// An instance's message boxes, shown where the user looks and one at a time.
//
// A plug-in's box made without a parent opens as a window of its own that the host's
// main window covers, and boxes asked for in a row (one per missing file, one per
// restore) stack up unseen. Here a box opens inside the view the instance shows (its
// editor) when there is one, else as a desktop window kept above the host's; the next
// box waits until the shown one is answered. Without a display (a headless render) no
// box can open at all: every waiting box is answered as dismissed instead.
class AlertQueue : private juce::AsyncUpdater, private juce::ComponentListener
{
public:
    struct Alert
    {
        juce::MessageBoxIconType icon = juce::MessageBoxIconType::WarningIcon;
        juce::String title;
        juce::String message;
        // One to three buttons (none: a single "OK"). As in the framework's boxes, with
        // two buttons the first answers 1 and the second 0; a single button answers 0.
        juce::StringArray buttons;
        // An alert whose key matches the one shown or one waiting is dropped, its
        // onResult never called: the box that asks the same answers for it (empty:
        // never matches).
        juce::String key;
        // Called on the message thread with the answer; 0 when the box could not open
        // or was dropped with its owner.
        std::function<void (int)> onResult;
    };

    // view gives the component the boxes open inside, or null (message thread).
    explicit AlertQueue (std::function<juce::Component*()> view);
    ~AlertQueue() override;

    // Any thread: queues the alert; it opens on the message thread when its turn comes.
    void post (Alert alert);

    // Message thread: the box shown now, or null.
    juce::AlertWindow* getShownBox() const noexcept { return shownBox.get(); }

private:
    void handleAsyncUpdate() override;
    void componentBeingDeleted (juce::Component& component) override;

    static bool canOpenWindows();
    void showNext();
    void open (const Alert& alert);
    void answered (int token, int result);
    void dropShownBox();
    void answerAllAsDismissed();

    std::function<juce::Component*()> findView;
    juce::CriticalSection waitingGuard;
    std::deque<Alert> waiting;

    // Message thread only.
    std::unique_ptr<juce::AlertWindow> shownBox;
    Alert shownAlert;
    juce::Component::SafePointer<juce::Component> shownInside;
    // Tells a late answer of a box that was dropped from the current one.
    int shownToken = 0;
    std::shared_ptr<bool> alive = std::make_shared<bool> (true);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AlertQueue)
};
