// The Windows test programs start here. They run under Wine in a prefix of the test
// driver's own (never the user's), so the Windows side needs no temporary home: the
// prefix is the sandbox, and the driver points the build machine's HOME elsewhere.
#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
