/*
 * Listens to the whole desktop's mouse events and compares the button state each drag or wheel
 * event claims with the state the system reports. On a mismatch it posts one call to the message
 * thread, which hands the window's peer a mouse event with the real state. releasePending is set
 * from posting to delivery, so a run of stale drags posts a single call.
 */
#include "editor/LostReleaseRecovery.h"

LostReleaseRecovery::LostReleaseRecovery (juce::Component& windowToWatch) : window (windowToWatch)
{
    juce::Desktop::getInstance().addGlobalMouseListener (this);
}

LostReleaseRecovery::~LostReleaseRecovery() { juce::Desktop::getInstance().removeGlobalMouseListener (this); }

void LostReleaseRecovery::mouseDrag (const juce::MouseEvent& e) { checkForLostRelease (e); }

void LostReleaseRecovery::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails&) { checkForLostRelease (e); }

void LostReleaseRecovery::checkForLostRelease (const juce::MouseEvent& e)
{
    // Touch and pen drags have no button the system could report.
    if (releasePending || ! e.source.isMouse() || ! e.mods.isAnyMouseButtonDown())
        return;
    // The listener is global, so events of components outside the window's own tree end here.
    if (e.eventComponent != &window && ! window.isParentOf (e.eventComponent))
        return;
    if (juce::ModifierKeys::getCurrentModifiersRealtime().isAnyMouseButtonDown())
        return;

    // Told from within the stale drag's own callback, the pressed control would hear its
    // release in the middle of handling that drag.
    releasePending = true;
    juce::WeakReference<LostReleaseRecovery> weakThis (this);
    juce::MessageManager::callAsync ([weakThis] {
        // This object may be gone before the posted call runs.
        if (weakThis == nullptr)
            return;
        weakThis->releasePending = false;
        deliverMissedRelease (weakThis->window);
    });
}

void LostReleaseRecovery::deliverMissedRelease (juce::Component& window)
{
    auto* peer = window.getPeer();
    if (peer == nullptr)
        return;

    // Read afresh, since a button may have been pressed between posting and delivery.
    const auto mods = juce::ModifierKeys::getCurrentModifiersRealtime();
    if (mods.isAnyMouseButtonDown())
        return;

    const auto position = peer->globalToLocal (juce::Desktop::getInstance().getMainMouseSource().getScreenPosition());
    peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position, mods,
                            juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                            juce::Time::currentTimeMillis());
}
