#pragma once

#include <cstdlib>

#include <juce_core/juce_core.h>

// The command-line host run as a program of its own (POSIX), for tests that must bound a
// run that may never end or that must keep the test's display from it.
namespace HostProcess
{
struct Run
{
    bool finished = false; // ended within the time allowed
    int exitStatus = -1;   // a crash shows as 128 + the signal
    juce::String output;
};

// Runs the host with the given arguments and an environment holding only the given
// variables (plus the sanitizers' settings of a sanitizer build, and proxies that end
// at a closed loopback port), so no display reaches it. It runs in $HOME through a shell
// that prints its exit status, since the framework reports a program ended by a signal
// as exit 0; a run still going after secondsAllowed is stopped and counts as unfinished.
inline Run run (const juce::StringArray& environment, const juce::StringArray& hostArguments, int secondsAllowed)
{
    juce::StringArray command { "/usr/bin/env", "-i", "PATH=/usr/bin:/bin", "https_proxy=http://127.0.0.1:9",
                                "all_proxy=http://127.0.0.1:9" };
    command.addArray (environment);
    for (const char* name : { "ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS", "TSAN_OPTIONS" })
        if (const char* value = std::getenv (name))
            command.add (juce::String (name) + "=" + value);
    command.addArray ({ "/bin/sh", "-c",
                        "test -z \"$DISPLAY$WAYLAND_DISPLAY\" || exit 99; cd \"$HOME\"; timeout \"$0\" \"$@\"; echo \"exit status $?\"",
                        juce::String (secondsAllowed), VEMO_HOST_PATH });
    command.addArray (hostArguments);

    Run result;
    juce::ChildProcess child;
    if (! child.start (command))
        return result;
    result.output = child.readAllProcessOutput();
    child.waitForProcessToFinish (10000);
    const auto statusAt = result.output.lastIndexOf ("exit status ");
    if (statusAt >= 0)
        result.exitStatus = result.output.substring (statusAt + 12).getIntValue();
    // timeout's own status for a program it had to stop.
    result.finished = statusAt >= 0 && result.exitStatus != 124;
    return result;
}

// The test's own home and settings folder, for a host that shares the test's files.
inline juce::StringArray testHome()
{
    juce::StringArray environment;
    for (const char* name : { "HOME", "XDG_CONFIG_HOME" })
        if (const char* value = std::getenv (name))
            environment.add (juce::String (name) + "=" + value);
    return environment;
}
} // namespace HostProcess
