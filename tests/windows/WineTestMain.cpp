// The Windows test programs start here. They run under Wine in a prefix of the test
// driver's own (never the user's), so the Windows side needs no temporary home: the
// prefix is the sandbox, and the driver points the build machine's HOME elsewhere.
// The maker-wide settings switch the notifications off, so no instance a test makes
// asks the outside for news; the notification tests use a loopback server of their own.
#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include "NotificationsSwitch.h"

int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);
    NotificationsSwitch::switchOff();
    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
