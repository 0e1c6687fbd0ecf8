// HOME (and the XDG folders the framework follows) point into a fresh temporary
// folder before anything runs, so the module under test never touches the real
// home. This binary does not link the framework, so the folder is made and removed
// with the standard library alone.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include <gtest/gtest.h>

#include "OfflineTestHome.h"
#include <stdlib.h>

namespace
{
const char* const homePrefix = "/tmp/vemo-test-home-";

std::string installTestHome()
{
    std::string pattern = std::string (homePrefix) + "XXXXXX";
    const char* made = mkdtemp (pattern.data());
    const std::string home = made != nullptr ? made : "/tmp/vemo-test-home";
    setenv ("HOME", home.c_str(), 1);
    setenv ("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
    setenv ("XDG_DATA_HOME", (home + "/.local/share").c_str(), 1);
    unsetenv ("XDG_DOCUMENTS_DIR");
    OfflineTestHome::switchNotificationsOff (home);
    OfflineTestHome::keepRequestsOnTheMachine();
    return home;
}

void removeTestHome (const std::string& home)
{
    if (home.rfind (homePrefix, 0) != 0)
        return;
    std::error_code ignored;
    std::filesystem::remove_all (home, ignored);
}
} // namespace

int main (int argc, char** argv)
{
    const auto home = installTestHome();
    testing::InitGoogleTest (&argc, argv);
    const int result = RUN_ALL_TESTS();
    removeTestHome (home);
    return result;
}
