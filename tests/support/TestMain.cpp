// Every test binary starts here: HOME (and the XDG folders the framework follows)
// point into a fresh temporary folder, so no test ever touches the real home.
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include "TestHome.h"

int main (int argc, char** argv)
{
    TestHome::install();
    testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI juce;
    const int result = RUN_ALL_TESTS();
    TestHome::remove();
    return result;
}
