// Every test binary starts here: HOME (and the XDG folders the framework follows)
// point into a fresh temporary folder, so no test ever touches the real home, and
// any request meant for the outside network ends at a loopback guard that fails the run.
#include <cstdio>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#if ! defined(_WIN32)
# include <dlfcn.h>
#endif

#include "LoopbackHttpServer.h"
#include "TestHome.h"

int main (int argc, char** argv)
{
    TestHome::install();
#if ! defined(_WIN32)
    // The framework loads libcurl for the notification tests and unloads it at exit;
    // kept mapped, what it leaves allocated at exit is named in the leak checker's
    // report (and suppressed there as a system library's) instead of unknown.
    (void) dlopen ("libcurl.so", RTLD_LAZY | RTLD_NODELETE);
#endif
    testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI juce;
    OutsideNetworkGuard::install();
    int result = RUN_ALL_TESTS();
    if (const int stray = OutsideNetworkGuard::strayConnections(); stray > 0)
    {
        std::printf ("FAILED: %d request(s) were meant for the outside network\n", stray);
        result = 1;
    }
    OutsideNetworkGuard::remove();
    TestHome::remove();
    return result;
}
