// A session restored where no display exists (a render farm, a server-side bounce, the
// headless host itself): the built deliverables run in the command-line host, started
// with an environment of its own that holds no display, whatever display the test
// run has.
#include <gtest/gtest.h>

#include "Deliverables.h"
#include "HeadlessHost.h"
#include "HitPattern.h"
#include "HostProcess.h"
#include "WavSummary.h"

namespace
{
// The class holds no instance of its own: the test loads one in-process to prepare files, and the
// command-line host meets its work only through those files.
class HeadlessRestore : public testing::TestWithParam<Deliverable>
{
protected:
    // Whatever an earlier run left under this name is wiped, so a stale render or state cannot
    // satisfy a check. A second call with the same name would also delete what the first caller
    // wrote there.
    juce::File folder (const juce::String& name)
    {
        auto f = juce::File::getSpecialLocation (juce::File::userHomeDirectory)
                     .getChildFile ("headless-" + juce::String (GetParam().format))
                     .getChildFile (name);
        f.deleteRecursively();
        f.createDirectory();
        return f;
    }

    // A home of the host's own, with the news switched off as in the test's own home.
    static juce::File makeHostHome (const juce::File& home)
    {
        const auto settings = home.getChildFile ("Documents/Quendrafix/Settings/Quendrafix.qxs");
        // The folder has to exist before the settings text can be written into it.
        settings.getParentDirectory().createDirectory();
        settings.replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<QUENDRAFIX_GLOBAL_SETTINGS QX-pn1=\"0\"/>\r\n");
        return home;
    }

    // Half a second of a 440 Hz mono sine: 22050 frames at 44100 Hz. A failed write is recorded,
    // yet the path is still returned and the test goes on.
    static juce::File writeSample (const juce::File& file)
    {
        juce::AudioBuffer<float> audio (1, 22050);
        for (int i = 0; i < audio.getNumSamples(); ++i)
            audio.setSample (0, i, 0.5f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 440.0 * i / 44100.0));
        juce::String error;
        EXPECT_TRUE (WavSummary::writeWav (file, audio, 44100.0, error)) << error;
        return file;
    }

    // Both variables point below the given home, so the child finds the settings and presets
    // placed there rather than those of the test's own home.
    static HostProcess::Run runWithoutDisplay (const juce::File& home, const juce::StringArray& hostArguments)
    {
        return HostProcess::run ({ "HOME=" + home.getFullPathName(), "XDG_CONFIG_HOME=" + home.getChildFile (".config").getFullPathName() },
                                 hostArguments, 120);
    }
};

struct RestoreCase
{
    const char* name;
    bool throughInitPreset; // else through a saved state the host restores
};

const RestoreCase restoreCases[] = {
    { "a saved state", false },
    { "the Init preset", true },
};
} // namespace

// The order matters: the sample must exist while the source instance is prepared and checked, and
// may move only once the state or preset naming it is written.
TEST_P (HeadlessRestore, AMovedSampleKeepsItsPathPlaysSilenceAndTheRestApplies)
{
    for (const auto& c : restoreCases)
    {
        SCOPED_TRACE (c.name);
        // Separate folders keep the Init preset of one case out of the home used by the other.
        const auto work = folder (c.throughInitPreset ? "init" : "state");
        const auto home = makeHostHome (work.getChildFile ("home"));
        const auto sample = writeSample (work.getChildFile ("Recorded Hat.wav"));

        // The sound is the sample alone, its slot played by the short key, at a master
        // gain the state carries.
        HeadlessHost source;
        ASSERT_EQ (source.load (juce::File (GetParam().path), 44100.0, 512), juce::String());
        ASSERT_TRUE (source.setParameter ("Noise Power", 0.0f));
        ASSERT_TRUE (source.setParameter ("Master Gain", 0.4f));
        {
            // The edit starts from the full saved state, so the two parameters set above survive
            // the restore.
            const auto state = source.saveState();
            auto element = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
            ASSERT_NE (element, nullptr);
            element->setAttribute ("WaveFile", sample.getFullPathName());
            element->setAttribute ("SampleSelected", 0);
            juce::MemoryBlock edited;
            juce::AudioProcessor::copyXmlToBinary (*element, edited);
            source.restoreState (edited);
        }
        const auto hit = HitPattern::singleNote (40, 1.0f, 0.0, 0.1);
        // Without this check, the silence expected later could come from a setup that never
        // sounded at all.
        ASSERT_GT (WavSummary::measure (source.render (hit, 22050, 2), 44100.0).peak, 1.0e-3f) << "the sample plays while it is there";

        juce::StringArray arguments { GetParam().path };
        // The Init case passes no state option, so the child can learn the sample's path only from
        // the preset in its home.
        if (c.throughInitPreset)
        {
            const auto init = home.getChildFile ("Documents/Quendrafix/Presets/Vemo/Init.qxp");
            ASSERT_TRUE (init.getParentDirectory().createDirectory());
            ASSERT_EQ (source.savePresetFile (init), juce::String());
        }
        else
        {
            const auto state = source.saveState();
            ASSERT_TRUE (work.getChildFile ("session.state").replaceWithData (state.getData(), state.getSize()));
            arguments.addArray ({ "--load-state", work.getChildFile ("session.state").getFullPathName() });
        }
        // The sample moves away.
        ASSERT_TRUE (sample.moveFileTo (work.getChildFile ("elsewhere.wav")));

        arguments.addArray ({ "--note", "40", "--seconds", "1", "--out", work.getChildFile ("render.wav").getFullPathName(), "--save-state",
                              work.getChildFile ("after.state").getFullPathName() });
        const auto run = runWithoutDisplay (home, arguments);
        EXPECT_EQ (run.exitStatus, 0) << run.output;
        // A failed run may have written no state, so the remaining checks are skipped and the next
        // case still runs.
        if (run.exitStatus != 0)
            continue;
        // Exact silence also needs the zero Noise Power to have reached the child, or the noise
        // would sound.
        EXPECT_TRUE (run.output.contains ("silent (every sample is zero)")) << run.output;

        juce::MemoryBlock after;
        ASSERT_TRUE (work.getChildFile ("after.state").loadFileAsData (after));
        const auto element = juce::AudioProcessor::getXmlFromBinary (after.getData(), (int) after.getSize());
        ASSERT_NE (element, nullptr);
        EXPECT_EQ (element->getStringAttribute ("WaveFile"), sample.getFullPathName()) << "the path is kept for when the file is back";
        // The tolerance absorbs float rounding: 0.4f read as a double is about 0.400000006.
        EXPECT_NEAR (element->getDoubleAttribute ("MasterGain"), 0.4, 1.0e-6);
        EXPECT_EQ (element->getIntAttribute ("SampleSelected"), 0);
    }
}

INSTANTIATE_TEST_SUITE_P (Deliverables, HeadlessRestore, testing::ValuesIn (everyDeliverable), deliverableName);
