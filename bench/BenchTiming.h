#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>

#include <time.h>

// Timing shared by the benchmark programs. A measurement is one process's run of one
// case (`--measure=NAME`), so a round-robin run can interleave this build, a baseline
// build and a peer plug-in under the same machine load.
namespace BenchTiming
{
inline double threadCpuSeconds() noexcept
{
    timespec ts {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &ts);
    return (double) ts.tv_sec + (double) ts.tv_nsec * 1.0e-9;
}

// Calls renderBlock until at least cpuSeconds of this thread's time have passed and
// returns seconds of audio per CPU second.
template <typename RenderBlock>
double realtimeFactor (RenderBlock&& renderBlock, int blockSize, double sampleRate, double cpuSeconds)
{
    for (int i = 0; i < 16; ++i)
        renderBlock();

    std::int64_t blocks = 0;
    const double start = threadCpuSeconds();
    double elapsed = 0.0;
    do
    {
        for (int i = 0; i < 64; ++i)
            renderBlock();
        blocks += 64;
        elapsed = threadCpuSeconds() - start;
    } while (elapsed < cpuSeconds);
    return (double) blocks * blockSize / sampleRate / elapsed;
}

// A case measures itself for about the given CPU time and returns its figure.
using Case = std::function<double (double cpuSeconds)>;
using Cases = std::map<std::string, Case>;

// Handles `--measure=NAME [--seconds=S]`: prints "value=X" and returns 0, or 2 for an
// unknown case; returns -1 when the arguments ask for something else.
inline int runMeasureMode (int argc, char** argv, const Cases& cases)
{
    std::string name;
    double seconds = 0.3;
    for (int i = 1; i < argc; ++i)
    {
        if (std::strncmp (argv[i], "--measure=", 10) == 0)
            name = argv[i] + 10;
        else if (std::strncmp (argv[i], "--seconds=", 10) == 0)
            seconds = std::atof (argv[i] + 10);
    }
    if (name.empty())
        return -1;
    const auto found = cases.find (name);
    if (found == cases.end())
    {
        std::printf ("unknown case %s\n", name.c_str());
        return 2;
    }
    std::printf ("value=%.6g\n", found->second (seconds));
    return 0;
}
} // namespace BenchTiming
