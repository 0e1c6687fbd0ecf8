#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

// For test programs that link no framework: a temporary HOME whose maker-wide settings
// switch the notifications off, so a plug-in instance they create never asks the
// service for news, and proxy settings that send any request meant for the outside
// to a closed loopback port instead.
namespace OfflineTestHome
{
inline void switchNotificationsOff (const std::string& home)
{
    const auto folder = std::filesystem::path (home) / "Documents" / "Quendrafix" / "Settings";
    std::error_code ignored;
    std::filesystem::create_directories (folder, ignored);
    std::ofstream (folder / "Quendrafix.qxs", std::ios::binary)
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<QUENDRAFIX_GLOBAL_SETTINGS QX-pn1=\"0\"/>\r\n";
}

inline void keepRequestsOnTheMachine()
{
#ifndef _WIN32
    for (const char* name : { "http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY" })
        setenv (name, "http://127.0.0.1:9", 1);
#endif
}
} // namespace OfflineTestHome
