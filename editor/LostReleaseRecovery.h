#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Ends a press whose release the window never received. When a host or the window
// manager takes the pointer while a button is held, the release goes to their window and
// the framework goes on believing the button is down: the pressed control keeps taking
// every move as a drag, the sliders refuse the wheel and the next click only ends that
// drag. A drag or wheel event over the window while the system reports no button held
// is the sign; the window's peer is then told of the release it missed.
class LostReleaseRecovery : private juce::MouseListener
{
public:
    explicit LostReleaseRecovery (juce::Component& windowToWatch);
    ~LostReleaseRecovery() override;

private:
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void checkForLostRelease (const juce::MouseEvent&);
    static void deliverMissedRelease (juce::Component& window);

    juce::Component& window;
    bool releasePending = false;
    JUCE_DECLARE_WEAK_REFERENCEABLE (LostReleaseRecovery)
};
