#pragma once

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <juce_core/juce_core.h>

#include "NotificationsSwitch.h"

// A real file system of a few pages (a tmpfs), mounted for one test and removed after
// it, for writes that run out of space or meet a read-only folder. Mounting needs the
// right to mount (root in the test container); where that is missing, `whyUnavailable`
// says so and the test skips.
class SmallFileSystem
{
public:
    explicit SmallFileSystem (int sizeKiB)
    {
        char pattern[] = "/tmp/vemo-small-fs-XXXXXX";
        if (mkdtemp (pattern) == nullptr)
        {
            problem = "no folder to mount on: " + std::string (std::strerror (errno));
            return;
        }
        mountPoint = pattern;
        const auto options = "size=" + std::to_string (sizeKiB) + "k,mode=0755";
        if (mount ("tmpfs", mountPoint.c_str(), "tmpfs", 0, options.c_str()) != 0)
            problem = "cannot mount a " + std::to_string (sizeKiB) + " KiB tmpfs on " + mountPoint + " ("
                      + std::strerror (errno) + "); this test needs the right to mount file systems";
        else
            mounted = true;
    }

    ~SmallFileSystem()
    {
        if (mounted)
            (void) umount2 (mountPoint.c_str(), MNT_DETACH);
        if (! mountPoint.empty())
            (void) rmdir (mountPoint.c_str());
    }

    // Empty when the file system is there; otherwise the reason it is not.
    const std::string& whyUnavailable() const { return problem; }

    juce::File root() const { return juce::File (mountPoint); }

    // Free bytes as the file system reports them.
    juce::int64 freeBytes() const
    {
        struct statvfs info
        {};
        return statvfs (mountPoint.c_str(), &info) == 0 ? (juce::int64) info.f_bavail * (juce::int64) info.f_frsize : -1;
    }

    // Fills the file system with a file of its own until no page is left, then gives
    // back `pagesLeft` pages, so that exactly that much can still be written.
    bool fillLeavingPages (int pagesLeft)
    {
        const auto path = mountPoint + "/.filler";
        const int fd = open (path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0)
            return false;
        const long page = sysconf (_SC_PAGESIZE);
        std::string bytes ((size_t) page, 'f');
        off_t written = 0;
        for (;;)
        {
            const auto n = write (fd, bytes.data(), bytes.size());
            if (n <= 0)
                break;
            written += n;
        }
        const off_t kept = written - (off_t) pagesLeft * page;
        const bool ok = kept >= 0 && ftruncate (fd, kept) == 0 && fsync (fd) == 0;
        close (fd);
        return ok && freeBytes() == (juce::int64) pagesLeft * page;
    }

    // From now on nothing in the file system can be written, not even by root.
    bool makeReadOnly() { return mount (nullptr, mountPoint.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0; }

private:
    std::string mountPoint;
    std::string problem;
    bool mounted = false;
};

// Points HOME (and the folders derived from it) at another folder for one test, with
// the notifications switched off there, and puts the test run's own home back after it.
class ScopedHome
{
public:
    explicit ScopedHome (const juce::File& folder)
    {
        for (const char* name : names)
        {
            const char* value = std::getenv (name);
            saved.push_back (value != nullptr ? std::optional<std::string> (value) : std::nullopt);
        }
        const auto home = folder.getFullPathName().toStdString();
        setenv ("HOME", home.c_str(), 1);
        setenv ("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
        setenv ("XDG_DATA_HOME", (home + "/.local/share").c_str(), 1);
        NotificationsSwitch::switchOff();
    }

    ~ScopedHome()
    {
        for (size_t i = 0; i < saved.size(); ++i)
            if (saved[i].has_value())
                setenv (names[i], saved[i]->c_str(), 1);
            else
                unsetenv (names[i]);
    }

private:
    static constexpr const char* names[] = { "HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME" };
    std::vector<std::optional<std::string>> saved;
};
