// Hostile sample files named by a host's state, through the built deliverables: float
// files holding values that are no numbers, and paths that name no regular file. The
// command-line host itself must not hide a broken render either.
#include <limits>

#ifndef _WIN32
# include <sys/stat.h>
#endif

#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include "Deliverables.h"
#include "HeadlessHost.h"
#include "HitPattern.h"
#ifndef _WIN32
# include "HostProcess.h"
#endif
#include "WavSummary.h"

namespace
{
class SampleFileHosting : public testing::TestWithParam<Deliverable>
{
protected:
    void SetUp() override
    {
        const auto error = host.load (juce::File (GetParam().path), 44100.0, 512);
        ASSERT_TRUE (error.isEmpty()) << error;
    }

    juce::File folder()
    {
        auto f = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("sample-files-" + juce::String (GetParam().format));
        f.createDirectory();
        return f;
    }

    // A 0.1 s float sine, high enough to pass the default filter, with one bad value at frame 100.
    juce::File floatSineWith (const juce::String& name, float badValue)
    {
        auto file = folder().getChildFile (name);
        file.deleteFile();
        juce::AudioBuffer<float> audio (1, 4410);
        for (int i = 0; i < audio.getNumSamples(); ++i)
            audio.setSample (0, i, 0.5f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 6000.0 * i / 44100.0));
        audio.setSample (0, 100, badValue);

        juce::WavAudioFormat wav;
        auto stream = std::make_unique<juce::FileOutputStream> (file);
        EXPECT_TRUE (stream->openedOk());
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), 44100.0, 1, 32, {}, 0));
        EXPECT_NE (writer, nullptr);
        if (writer != nullptr)
        {
            stream.release();
            EXPECT_TRUE (writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples()));
        }
        return file;
    }

    static juce::MemoryBlock stateNaming (const juce::String& path)
    {
        juce::XmlElement element ("Vemo_SETTINGS");
        element.setAttribute ("WaveFile", path);
        juce::MemoryBlock state;
        juce::AudioProcessor::copyXmlToBinary (element, state);
        return state;
    }

    HeadlessHost host;
};

juce::int64 nonFiniteSamplesOf (const juce::AudioBuffer<float>& audio)
{
    return WavSummary::measure (audio, 44100.0).nonFinite;
}
} // namespace

// One NaN or infinity in a float file would leave every effect's state broken: the hits
// play, and the output stays finite, also long after the sample has ended.
TEST_P (SampleFileHosting, NonFiniteValuesInAFloatSamplePlayAndTheOutputStaysFinite)
{
    const std::pair<const char*, float> cases[] = {
        { "nan.wav", std::numeric_limits<float>::quiet_NaN() },
        { "infinity.wav", std::numeric_limits<float>::infinity() },
    };
    for (const auto& [name, badValue] : cases)
    {
        const auto file = floatSineWith (name, badValue);
        host.restoreState (stateNaming (file.getFullPathName()));
        for (int render = 0; render < 2; ++render)
        {
            const auto audio = host.render (HitPattern::singleNote (48, 1.0f, 0.0, 0.1), 88200);
            EXPECT_EQ (nonFiniteSamplesOf (audio), 0) << name << ", render " << render;
            EXPECT_GT (WavSummary::measure (audio, 44100.0).peak, 0.05f) << name << ", render " << render << ": the sample plays";
        }
    }
}

// Windows has no FIFOs in its file system: these cases, and the command-line host runs
// they make, are the POSIX side's.
#ifndef _WIN32
namespace
{
// Runs the command-line host on the deliverable with the given options, in the test's
// own home, at most secondsAllowed.
HostProcess::Run runHost (const juce::StringArray& options, int secondsAllowed)
{
    return HostProcess::run (HostProcess::testHome(), options, secondsAllowed);
}

// A regular run ends in a second or two; the sanitizer builds take several times longer.
constexpr int secondsForOneRun = 60;
} // namespace

// A path that names a FIFO (here with a sample's ending) would block the read that opens
// it until some writer came. The restore, the save after it and an instance whose Init
// preset names the path all end, and the path is kept.
TEST_P (SampleFileHosting, APathThatNamesNoRegularFileNeverHoldsARestoreOrASave)
{
    const auto fifo = folder().getChildFile ("pipe.wav");
    fifo.deleteFile();
    ASSERT_EQ (mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);
    const auto stateFile = folder().getChildFile ("names-a-pipe.state");
    const auto state = stateNaming (fifo.getFullPathName());
    ASSERT_TRUE (stateFile.replaceWithData (state.getData(), state.getSize()));

    const auto init = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory).getChildFile ("Quendrafix/Presets/Vemo/Init.qxp");
    struct Remove
    {
        juce::File file;
        ~Remove() { file.deleteFile(); }
    } removeAfterwards { init };

    struct Case
    {
        const char* what;
        bool throughInitPreset;
    };
    for (const auto& c : { Case { "a restored state", false }, Case { "the Init preset", true } })
    {
        if (c.throughInitPreset)
            ASSERT_TRUE (init.replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Vemo_SETTINGS WaveFile=\""
                                               + fifo.getFullPathName() + "\"/>\n"));
        const auto saved = folder().getChildFile ("saved.state");
        saved.deleteFile();
        juce::StringArray options { GetParam().path };
        if (! c.throughInitPreset)
            options.addArray ({ "--load-state", stateFile.getFullPathName() });
        options.addArray ({ "--save-state", saved.getFullPathName() });

        const auto run = runHost (options, secondsForOneRun);
        EXPECT_TRUE (run.finished) << c.what << " naming a FIFO held the host for " << secondsForOneRun << " s";
        if (! run.finished)
            continue;
        EXPECT_EQ (run.exitStatus, 0) << c.what << ": " << run.output;

        juce::MemoryBlock savedState;
        ASSERT_TRUE (saved.loadFileAsData (savedState)) << c.what;
        const auto element = juce::AudioProcessor::getXmlFromBinary (savedState.getData(), (int) savedState.getSize());
        ASSERT_NE (element, nullptr) << c.what;
        EXPECT_EQ (element->getStringAttribute ("WaveFile"), fifo.getFullPathName()) << c.what << ": the path is kept";
        init.deleteFile();
    }
}
#endif

INSTANTIATE_TEST_SUITE_P (Deliverables, SampleFileHosting, testing::ValuesIn (everyDeliverable), deliverableName);

// The host's report of a render: a value that is no number is an error, never "silent"
// (the WAV writer would turn it into zero).
TEST (HostRenderReport, NonFiniteOutputIsReportedAsAnErrorWithItsPlace)
{
    struct Case
    {
        const char* what;
        float value;
    };
    for (const auto& c : { Case { "NaN", std::numeric_limits<float>::quiet_NaN() }, Case { "infinity", std::numeric_limits<float>::infinity() },
                           Case { "minus infinity", -std::numeric_limits<float>::infinity() } })
    {
        juce::AudioBuffer<float> audio (2, 44100);
        audio.clear();
        audio.setSample (1, 22050, c.value);
        const auto levels = WavSummary::measure (audio, 44100.0);
        const auto report = WavSummary::describe (levels, 44100.0);
        EXPECT_FALSE (report.contains ("silent")) << c.what << ": " << report;
        EXPECT_TRUE (report.contains ("not finite")) << c.what << ": " << report;
        EXPECT_EQ (WavSummary::faultOf (levels, 44100.0),
                   "1 output samples are not finite (NaN or infinity), the first at 0.5000 s (sample 22050) on channel 2")
            << c.what;
    }

    // A clean render has nothing to report, silent or not.
    juce::AudioBuffer<float> quiet (2, 100);
    quiet.clear();
    EXPECT_TRUE (WavSummary::faultOf (WavSummary::measure (quiet, 44100.0), 44100.0).isEmpty());
    EXPECT_TRUE (WavSummary::describe (WavSummary::measure (quiet, 44100.0), 44100.0).endsWith ("silent (every sample is zero)"));
}
