/*
 * Runs the chosen cases over several rounds, each figure from a child process, and prints a table
 * of them. run() takes the case names from this build's own table, measure() starts a program with
 * `--measure=NAME` and reads its `value=` line back, and Figures gathers the values of one case
 * until printRow() sums them up. A failed measurement comes back as 0, so a baseline or peer
 * median of 0 is treated as no figure. Progress goes to stderr, which keeps stdout to the table.
 */
#include "RoundRobin.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <juce_core/juce_core.h>

#include "RealtimeCases.h"

namespace RoundRobin
{
namespace
{
struct Options
{
    int rounds = 5;
    double seconds = 0.3;
    juce::String baseline;
    juce::String filter;
};

Options parse (int argc, char** argv)
{
    Options options;
    for (int i = 1; i < argc; ++i)
    {
        const juce::String arg (argv[i]);
        // Text after the first `=` is taken whole, so a path may contain another `=`. A count of
        // 0, or one that is no number, becomes 1 round.
        if (arg.startsWith ("--rounds="))
            options.rounds = juce::jmax (1, arg.fromFirstOccurrenceOf ("=", false, false).getIntValue());
        else if (arg.startsWith ("--seconds="))
            options.seconds = arg.fromFirstOccurrenceOf ("=", false, false).getDoubleValue();
        else if (arg.startsWith ("--baseline="))
            options.baseline = arg.fromFirstOccurrenceOf ("=", false, false);
        else if (arg.startsWith ("--filter="))
            options.filter = arg.fromFirstOccurrenceOf ("=", false, false);
    }
    return options;
}

// One measurement in a child process; 0 when the program or the case is missing.
double measure (const juce::String& program, const std::string& name, double seconds)
{
    juce::ChildProcess child;
    if (! juce::File (program).existsAsFile()
        || ! child.start (juce::StringArray { program, "--measure=" + juce::String (name), "--seconds=" + juce::String (seconds) }))
        return 0.0;
    // Reading comes first: it lasts until the child closes its output, so the child cannot stall
    // on a full pipe while this process waits for its exit.
    const auto output = child.readAllProcessOutput();
    child.waitForProcessToFinish (60000);
    // The last match wins over anything printed earlier, and 6 is the length of `value=`:
    // `value=12.5` gives 12.5.
    const int at = output.lastIndexOf ("value=");
    return at < 0 ? 0.0 : output.substring (at + 6).getDoubleValue();
}

struct Figures
{
    std::vector<double> values;

    double median() const
    {
        if (values.empty())
            return 0.0;
        // Sorts a copy, so the values stay in measuring order. 9, 1, 5 give 5; 9, 1, 2, 4 give the
        // mean of 2 and 4, which is 3.
        auto sorted = values;
        std::sort (sorted.begin(), sorted.end());
        const size_t n = sorted.size();
        return n % 2 == 1 ? sorted[n / 2] : 0.5 * (sorted[n / 2 - 1] + sorted[n / 2]);
    }

    // The best of a speed is its highest, of a cost its lowest.
    double best (bool higherIsBetter) const
    {
        if (values.empty())
            return 0.0;
        return higherIsBetter ? *std::max_element (values.begin(), values.end()) : *std::min_element (values.begin(), values.end());
    }
};

// Matches FirstConstructionMs too. A new case whose lower figure is the better one has to be added
// here, or its best value and ratio come out the wrong way round.
bool isCost (const std::string& name) { return name.find ("ConstructionMs") != std::string::npos || name == "MemoryMB"; }

// A ratio above 1 means this build is better: speeds of 120 against 100 print 1.20x, costs of 4 ms
// against 5 ms print 1.25x. Without a baseline median above 0 the row ends after the first two
// figures.
void printRow (const std::string& name, const Figures& ours, const Figures* base)
{
    const bool higherIsBetter = ! isCost (name);
    std::printf ("%-36s %12.4g %12.4g", name.c_str(), ours.best (higherIsBetter), ours.median());
    if (base != nullptr && base->median() > 0.0)
        std::printf (" %12.4g %12.4g %9.2fx", base->best (higherIsBetter), base->median(),
                     higherIsBetter ? ours.median() / base->median() : base->median() / ours.median());
    std::printf ("\n");
}
} // namespace

int run (int argc, char** argv)
{
    const auto options = parse (argc, argv);
    const auto self = juce::File::getSpecialLocation (juce::File::currentExecutableFile);
    const auto peer = self.getSiblingFile ("vemo_bench_peer").getFullPathName();
    const std::string peerCase = "DragonflyPlate";

    std::vector<std::string> names;
    for (const auto& entry : RealtimeCases::all())
        if (options.filter.isEmpty() || juce::String (entry.first).containsIgnoreCase (options.filter))
            names.push_back (entry.first);

    std::map<std::string, Figures> ours, base;
    Figures peerFigures;
    for (int round = 0; round < options.rounds; ++round)
    {
        std::fprintf (stderr, "round %d of %d\n", round + 1, options.rounds);
        for (const auto& name : names)
        {
            ours[name].values.push_back (measure (self.getFullPathName(), name, options.seconds));
            if (options.baseline.isNotEmpty())
                base[name].values.push_back (measure (options.baseline, name, options.seconds));
        }
        // A peer that is not installed gives 0 each time, so its list stays empty and the report
        // ends with the hint instead of a ratio.
        if (const double v = measure (peer, peerCase, options.seconds); v > 0.0)
            peerFigures.values.push_back (v);
    }

    std::printf ("48 kHz, block 128, one core; real-time factors (higher is faster), construction in ms, memory in MB\n");
    std::printf ("%-36s %12s %12s", "case", "best", "median");
    if (options.baseline.isNotEmpty())
        std::printf (" %12s %12s %10s", "base best", "base median", "ratio");
    std::printf ("\n");
    for (const auto& name : names)
        printRow (name, ours[name], options.baseline.isNotEmpty() ? &base[name] : nullptr);

    if (! peerFigures.values.empty())
    {
        printRow (peerCase + " (peer)", peerFigures, nullptr);
        // The filter may have left this case out, and find() does not add an empty entry as []
        // would.
        const auto plate = ours.find ("PlateReverbAlone");
        if (plate != ours.end() && peerFigures.median() > 0.0)
        {
            std::printf ("PlateReverbAlone / DragonflyPlate: %.2fx", plate->second.median() / peerFigures.median());
            if (const auto b = base.find ("PlateReverbAlone"); b != base.end() && b->second.median() > 0.0)
                std::printf (" (baseline %.2fx)", b->second.median() / peerFigures.median());
            std::printf ("\n");
        }
    }
    else
    {
        std::printf ("DragonflyPlate (peer): not measured (install dragonfly-reverb-vst)\n");
    }
    return 0;
}
} // namespace RoundRobin
