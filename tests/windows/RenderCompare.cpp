// vemo-render-compare REFERENCE.wav CANDIDATE.wav [--tolerance-db D]
//
// Compares two renders of the same input made by different builds (the Linux build's
// and the Windows build's under Wine). The noise voices draw fresh random numbers in
// every instance, so the samples themselves never match; their levels do. Compared:
// length, channels and rate exactly; the RMS of the whole render, and the peak and
// the shape of its short-term level (50 ms windows), each within the tolerance
// (1 dB by default). The sample peak of noise moves by several dB from one instance
// to the next, so it is printed but not compared. Exit code 0 when the two agree.
#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

#include "WavSummary.h"

namespace
{
struct Profile
{
    int samples = 0;
    int channels = 0;
    double rate = 0.0;
    double rmsDb = -200.0;
    double samplePeakDb = -200.0;
    double envelopePeakDb = -200.0;
    std::vector<double> envelopeDb; // one value per window
};

double toDb (double gain) { return gain > 0.0 ? 20.0 * std::log10 (gain) : -200.0; }

Profile profile (const juce::AudioBuffer<float>& audio, double rate, int window)
{
    Profile p;
    p.samples = audio.getNumSamples();
    p.channels = audio.getNumChannels();
    p.rate = rate;

    double totalEnergy = 0.0;
    float samplePeak = 0.0f;
    for (int start = 0; start < p.samples; start += window)
    {
        const int length = juce::jmin (window, p.samples - start);
        double energy = 0.0;
        for (int channel = 0; channel < p.channels; ++channel)
        {
            const float* data = audio.getReadPointer (channel, start);
            for (int i = 0; i < length; ++i)
            {
                energy += (double) data[i] * data[i];
                samplePeak = juce::jmax (samplePeak, std::abs (data[i]));
            }
        }
        totalEnergy += energy;
        p.envelopeDb.push_back (toDb (std::sqrt (energy / juce::jmax (1, length * p.channels))));
    }

    p.rmsDb = toDb (std::sqrt (totalEnergy / juce::jmax (1, p.samples * p.channels)));
    p.samplePeakDb = toDb (samplePeak);
    for (const auto level : p.envelopeDb)
        p.envelopePeakDb = juce::jmax (p.envelopePeakDb, level);
    return p;
}

void print (const char* label, const juce::File& file, const Profile& p)
{
    std::printf ("%s %s: %d samples, %d channels at %.0f Hz, RMS %.2f dBFS, level peak %.2f dBFS, sample peak %.2f dBFS\n",
                 label, file.getFileName().toRawUTF8(), p.samples, p.channels, p.rate, p.rmsDb, p.envelopePeakDb,
                 p.samplePeakDb);
}
} // namespace

int main (int argc, char* argv[])
{
    if (argc < 3)
    {
        std::fprintf (stderr, "usage: vemo-render-compare REFERENCE.wav CANDIDATE.wav [--tolerance-db D]\n");
        return 2;
    }

    double tolerance = 1.0;
    for (int i = 3; i + 1 < argc; ++i)
        if (juce::String (argv[i]) == "--tolerance-db")
            tolerance = juce::String (argv[i + 1]).getDoubleValue();

    const auto cwd = juce::File::getCurrentWorkingDirectory();
    const juce::File files[2] = { cwd.getChildFile (juce::String::fromUTF8 (argv[1])),
                                  cwd.getChildFile (juce::String::fromUTF8 (argv[2])) };
    Profile profiles[2];
    for (int i = 0; i < 2; ++i)
    {
        juce::AudioBuffer<float> audio;
        double rate = 0.0;
        if (! WavSummary::readWav (files[i], audio, rate))
        {
            std::fprintf (stderr, "vemo-render-compare: cannot read %s\n", files[i].getFullPathName().toRawUTF8());
            return 2;
        }
        profiles[i] = profile (audio, rate, juce::jmax (1, (int) std::lround (rate * 0.05)));
    }

    const auto& reference = profiles[0];
    const auto& candidate = profiles[1];
    print ("reference", files[0], reference);
    print ("candidate", files[1], candidate);

    juce::StringArray problems;
    if (reference.samples != candidate.samples || reference.channels != candidate.channels || reference.rate != candidate.rate)
        problems.add ("length, channels or rate differ");
    if (std::abs (reference.rmsDb - candidate.rmsDb) > tolerance)
        problems.add ("RMS differs by " + juce::String (candidate.rmsDb - reference.rmsDb, 2) + " dB");
    if (std::abs (reference.envelopePeakDb - candidate.envelopePeakDb) > tolerance)
        problems.add ("level peak differs by " + juce::String (candidate.envelopePeakDb - reference.envelopePeakDb, 2) + " dB");

    // The shape: where the reference is within 40 dB of its peak (below that lies the
    // tail, where a few samples of noise swing the level by more), the two levels
    // agree window by window, allowing noise a little more than the overall figures.
    // Two instances start their partials at random phases, and the deeper a window lies
    // below the peak, the more those phases move its level (a window 32 dB down moved
    // by 1.7 dB across ten renders of one build): each dB down allows 0.05 dB more.
    const double shapeTolerance = tolerance + 1.0;
    double worst = 0.0, worstAllowed = shapeTolerance, worstExcess = -std::numeric_limits<double>::infinity();
    int worstWindow = -1;
    const auto windows = juce::jmin (reference.envelopeDb.size(), candidate.envelopeDb.size());
    for (size_t w = 0; w < windows; ++w)
    {
        const double depth = reference.envelopePeakDb - reference.envelopeDb[w];
        if (depth > 40.0)
            continue;
        const double difference = std::abs (reference.envelopeDb[w] - candidate.envelopeDb[w]);
        const double allowed = shapeTolerance + depth / 20.0;
        if (difference - allowed > worstExcess)
        {
            worst = difference;
            worstAllowed = allowed;
            worstExcess = difference - allowed;
            worstWindow = (int) w;
        }
    }
    std::printf ("largest level difference for its depth %.2f dB, %.2f allowed (window %d of 50 ms)\n", worst, worstAllowed, worstWindow);
    if (worstExcess > 0.0)
        problems.add ("the level differs by " + juce::String (worst, 2) + " dB at " + juce::String (worstWindow * 50) + " ms");

    if (! problems.isEmpty())
    {
        std::printf ("DIFFERENT: %s\n", problems.joinIntoString ("; ").toRawUTF8());
        return 1;
    }
    std::printf ("MATCH within %.1f dB\n", tolerance);
    return 0;
}
