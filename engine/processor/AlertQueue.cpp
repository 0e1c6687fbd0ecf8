#include "engine/processor/AlertQueue.h"

#include <algorithm>

AlertQueue::AlertQueue (std::function<juce::Component*()> view) : findView (std::move (view)) {}

AlertQueue::~AlertQueue()
{
    cancelPendingUpdate();
    *alive = false;
    dropShownBox();
}

void AlertQueue::post (Alert alert)
{
    {
        const juce::ScopedLock sl (waitingGuard);
        if (alert.key.isNotEmpty())
            for (const auto& other : waiting)
                if (other.key == alert.key)
                    return;
        waiting.push_back (std::move (alert));
    }
    // The shown box's key is checked on the message thread, where it is known.
    triggerAsyncUpdate();
}

void AlertQueue::handleAsyncUpdate() { showNext(); }

bool AlertQueue::canOpenWindows()
{
    // Without a display the framework has no screen to place a window on and crashes
    // measuring it.
    return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr;
}

void AlertQueue::showNext()
{
    if (! canOpenWindows())
    {
        answerAllAsDismissed();
        return;
    }

    if (shownBox == nullptr)
    {
        Alert next;
        {
            const juce::ScopedLock sl (waitingGuard);
            if (waiting.empty())
                return;
            next = std::move (waiting.front());
            waiting.pop_front();
        }
        open (next);
        shownAlert = std::move (next);
    }

    // Alerts that came while the box was shown and ask the same are answered by it.
    const juce::ScopedLock sl (waitingGuard);
    if (shownAlert.key.isNotEmpty())
        waiting.erase (std::remove_if (waiting.begin(), waiting.end(), [this] (const Alert& a) { return a.key == shownAlert.key; }),
                       waiting.end());
}

void AlertQueue::open (const Alert& alert)
{
    auto* view = findView ? findView() : nullptr;
    if (view != nullptr && (view->getBounds().isEmpty() || ! view->isShowing()))
        view = nullptr;

    auto buttons = alert.buttons;
    if (buttons.isEmpty())
        buttons.add (juce::translate ("OK"));
    auto& lookAndFeel = view != nullptr ? view->getLookAndFeel() : juce::LookAndFeel::getDefaultLookAndFeel();
    shownBox.reset (lookAndFeel.createAlertWindow (alert.title, alert.message, buttons[0], buttons[1], buttons[2], alert.icon,
                                                   juce::jlimit (1, 3, buttons.size()), view));

    if (view != nullptr)
    {
        // Inside the view it covers the part of the host the user is looking at, and
        // moves, hides and closes with it.
        view->addChildComponent (*shownBox);
        shownInside = view;
        view->addComponentListener (this);
        // Laid out again for the view: the box was sized for the screen.
        shownBox->sendLookAndFeelChange();
    }
    // Inside the view: in front of whatever the view shows later; on the desktop: above
    // the host's windows.
    shownBox->setAlwaysOnTop (true);

    const int token = ++shownToken;
    std::weak_ptr<bool> queueAlive = alive;
    shownBox->enterModalState (true, juce::ModalCallbackFunction::create ([this, queueAlive, token] (int result) {
                                   if (auto flag = queueAlive.lock(); flag != nullptr && *flag)
                                       answered (token, result);
                               }),
                               false);
    shownBox->toFront (true);
}

void AlertQueue::answered (int token, int result)
{
    if (token != shownToken || shownBox == nullptr)
        return;
    auto alert = std::move (shownAlert);
    shownAlert = {};
    dropShownBox();
    if (alert.onResult)
        alert.onResult (result);
    showNext();
}

void AlertQueue::componentBeingDeleted (juce::Component& component)
{
    if (&component != shownInside.getComponent() || shownBox == nullptr)
        return;
    // The view closes with its question unanswered: it is asked again on the desktop.
    {
        const juce::ScopedLock sl (waitingGuard);
        waiting.push_front (std::move (shownAlert));
    }
    shownAlert = {};
    dropShownBox();
    triggerAsyncUpdate();
}

void AlertQueue::dropShownBox()
{
    // A late answer from the framework for this box is ignored.
    ++shownToken;
    if (auto* view = shownInside.getComponent())
    {
        view->removeComponentListener (this);
        if (shownBox != nullptr)
            view->removeChildComponent (shownBox.get());
    }
    shownInside = nullptr;
    shownBox.reset();
}

void AlertQueue::answerAllAsDismissed()
{
    std::deque<Alert> dismissed;
    {
        const juce::ScopedLock sl (waitingGuard);
        dismissed.swap (waiting);
    }
    for (auto& alert : dismissed)
        if (alert.onResult)
            alert.onResult (0);
}
