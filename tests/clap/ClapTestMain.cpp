// The CLAP tests start here. As in the other suites, HOME (and the XDG folders) point
// into a fresh temporary folder, so the plug-in never touches the real home; this
// host links no framework, so the folder is made and removed by hand.
//
// On Windows there is nothing to redirect: the plug-in keeps its data under the
// shell's common Documents folder, not under HOME, and under Wine that folder lies
// inside the test run's own Wine prefix in the build folder.
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "OfflineTestHome.h"

#ifndef _WIN32
# include <unistd.h>
#endif

int main (int argc, char** argv)
{
#ifndef _WIN32
    char pattern[] = "/tmp/vemo-clap-test-home-XXXXXX";
    const char* made = mkdtemp (pattern);
    const std::string home = made != nullptr ? made : "/tmp/vemo-clap-test-home";
    setenv ("HOME", home.c_str(), 1);
    setenv ("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
    setenv ("XDG_DATA_HOME", (home + "/.local/share").c_str(), 1);
    unsetenv ("XDG_DOCUMENTS_DIR");
    OfflineTestHome::switchNotificationsOff (home);
    OfflineTestHome::keepRequestsOnTheMachine();
#endif

    testing::InitGoogleTest (&argc, argv);
    const int result = RUN_ALL_TESTS();

#ifndef _WIN32
    if (made != nullptr)
    {
        std::error_code ignored;
        std::filesystem::remove_all (home, ignored);
    }
#endif
    return result;
}
