// Play settings: the product settings file, the setters and what they do to the sound.
#include <gtest/gtest.h>

#include "TestAudio.h"
#include "TestHome.h"
#include "TestSamples.h"
#include "engine/processor/VemoProcessor.h"

namespace
{
// Each test gets an empty data folder of its own.
class PlaySettings : public testing::Test
{
protected:
    void SetUp() override
    {
        SettingsStore store;
        juce::File (store.getDataRootFolder()).deleteRecursively();
        TestHome::switchNotificationsOff();
    }

    static void writeProductSettings (const juce::String& attributes)
    {
        SettingsStore store;
        juce::File (store.getProductSettingsFile())
            .replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Vemo_GLOBAL_SETTINGS " + attributes + "/>\r\n");
    }

    static juce::String productSettingsText()
    {
        SettingsStore store;
        return juce::File (store.getProductSettingsFile()).loadFileAsString();
    }

    static std::unique_ptr<VemoProcessor> makeProcessor()
    {
        auto p = std::make_unique<VemoProcessor>();
        p->prepareToPlay (44100.0, 512);
        p->getParameters()[ParameterIndex::randomness]->setValue (0.0f);
        p->getParameters()[ParameterIndex::decayShort]->setValue (1.0f);
        p->getParameters()[ParameterIndex::decayLong]->setValue (1.0f);
        return p;
    }
};

// The RMS just after a second hit compared with just before it: near 0 when the first
// hit was cut (mono), near 1 or more when both ring (poly).
double secondHitRatio (VemoProcessor& p, int firstNote, int secondNote)
{
    auto midi = TestAudio::noteOn (firstNote, 0, 127);
    midi.addEvent (juce::MidiMessage::noteOn (1, secondNote, (juce::uint8) 1), 4410);
    const auto audio = TestAudio::render (p, midi, 13230);
    return TestAudio::rms (audio, 0, 4500, 1000) / TestAudio::rms (audio, 0, 3000, 1000);
}
} // namespace

TEST_F (PlaySettings, GlobalSettingsFromTheProductFileApplyFromTheFirstNote)
{
    writeProductSettings ("UseGlobalSettings=\"1\" Mono=\"0\" Velocity=\"1\" NoteSplit=\"70\" NoteShort=\"30\" WindowSize=\"3\"");
    auto p = makeProcessor();
    EXPECT_TRUE (p->useGlobalSettings.load());
    EXPECT_FALSE (p->mono.load());
    EXPECT_EQ (p->noteSplit.load(), 70);
    EXPECT_EQ (p->noteShort.load(), 30);
    EXPECT_DOUBLE_EQ (p->uiScale, 2.0) << "the window size is clamped";
    EXPECT_GT (secondHitRatio (*p, 48, 50), 0.5) << "polyphonic from the first note";

    // A preset or state does not change the eight settings while global settings are on.
    auto state = p->createStateXml();
    state->setAttribute ("NoteSplit", 30);
    state->setAttribute ("Mono", 1);
    p->applyStateXml (state.get(), true);
    EXPECT_EQ (p->noteSplit.load(), 70);
    EXPECT_FALSE (p->mono.load());
}

TEST_F (PlaySettings, WithoutGlobalSettingsTheFileLeavesTheDefaults)
{
    writeProductSettings ("Mono=\"0\" NoteSplit=\"70\" WindowSize=\"0.2\"");
    auto p = makeProcessor();
    p->setVelocity (true);
    EXPECT_TRUE (p->mono.load());
    EXPECT_EQ (p->noteSplit.load(), 60);
    EXPECT_DOUBLE_EQ (p->uiScale, 0.5);
    EXPECT_LT (secondHitRatio (*p, 48, 50), 0.05);
}

TEST_F (PlaySettings, NoteSplitMovesTheBoundaryBetweenTheSections)
{
    auto p = makeProcessor();
    auto decayOf = [&p] (int note) {
        const auto audio = TestAudio::render (*p, TestAudio::noteOn (note), 44100);
        return TestAudio::rms (audio, 0, 30000, 4000); // after the short section's 500 ms
    };
    p->getParameters()[ParameterIndex::decayShort]->setValue (0.0f); // 10 ms: short hits end at once

    EXPECT_GT (decayOf (65), 1.0e-3) << "with the split at 60, note 65 rings in the long section";
    p->setNoteSplit (70);
    EXPECT_LT (decayOf (65), 1.0e-6) << "note 65 is now in the short section";
    EXPECT_GT (decayOf (75), 1.0e-3) << "note 75 still rings in the long section";

    for (int hostile : { -5000, 1000000 })
    {
        p->setNoteSplit (hostile);
        EXPECT_TRUE (p->noteSplit.load() >= 0 && p->noteSplit.load() <= 127);
    }
}

TEST_F (PlaySettings, EnvelopeShapeChangeCutsTheSectionsSoundingSampleVoicesAndReleasesItsNoiseVoices)
{
    auto p = makeProcessor();
    juce::AudioBuffer<float> block (2, 512);
    auto midi = TestAudio::noteOn (72);
    p->processBlock (block, midi);
    ASSERT_GT (TestAudio::peak (block), 0.0f);

    p->setEnvelopeLinear (false, 1);
    EXPECT_FALSE (p->env2Linear.load());
    const auto after = TestAudio::render (*p, {}, 44100);
    EXPECT_LT (TestAudio::rms (after, 0, 4410, 4410), 1.0e-4) << "the ringing hit was let go";
}

// The section's sample voices stop at once, not with a release: a held sample that
// sounds through the next block without the change is silent in it with the change.
TEST_F (PlaySettings, EnvelopeShapeChangeSilencesTheSectionsSampleVoicesAtOnce)
{
    const auto file = TestSamples::freshFolder ("EnvelopeShapeCut").getChildFile ("a441.wav");
    ASSERT_TRUE (TestSamples::write (file, 1, 44100.0, 44100, TestSamples::sine (441.0, 44100.0)));

    const auto nextBlockAfterAHeldHit = [&] (bool changeShape) {
        auto p = makeProcessor();
        // Only the sample sounds, and straight to the output: a cut is a step, and the
        // filter would ring with it.
        for (int index : { ParameterIndex::noiseLevel, ParameterIndex::ringModPower, ParameterIndex::crusherPower,
                           ParameterIndex::filterPower, ParameterIndex::reverbPower })
            p->getParameters()[index]->setValue (0.0f);
        EXPECT_TRUE (p->loadSampleIntoSlot (file.getFullPathName(), 1));
        juce::AudioBuffer<float> block (2, 512);
        auto midi = TestAudio::noteOn (72);
        p->processBlock (block, midi);
        EXPECT_GT (TestAudio::peak (block), 0.01f) << "the sample plays";
        if (changeShape)
            p->setEnvelopeLinear (false, 1);
        juce::MidiBuffer none;
        p->processBlock (block, none);
        return TestAudio::rms (block, 0, 2, 510);
    };

    EXPECT_GT (nextBlockAfterAHeldHit (false), 0.01);
    EXPECT_LT (nextBlockAfterAHeldHit (true), 1.0e-5);
}

TEST_F (PlaySettings, VelocityCurveOutsideItsRangeReadsAsLinear)
{
    auto p = makeProcessor();
    for (int curve : { 3, -1, 1000 })
    {
        p->setVelocityCurve (curve);
        EXPECT_EQ (p->velocityCurve.load(), 0);
    }
    p->setVelocityCurve (2);
    EXPECT_EQ (p->velocityCurve.load(), 2);
}

TEST_F (PlaySettings, SaveWritesTheKeysInOrderThenSortedAndKeepsForeignKeys)
{
    auto p = makeProcessor();
    p->customSampleFolder = "/samples";
    ASSERT_TRUE (p->saveGlobalSettings());
    const juce::String first = productSettingsText();
    EXPECT_EQ (first, juce::String ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n"
                                    "<Vemo_GLOBAL_SETTINGS WindowSize=\"1.0\" Limiter=\"0\" CustomSamplePath=\"/samples\" UseGlobalSettings=\"0\"\r\n"
                                    "                      Tuned=\"0\" Velocity=\"0\" Dynamic=\"0\" OneShot=\"1\" Mono=\"1\" NoteShort=\"48\"\r\n"
                                    "                      NoteLong=\"72\" NoteSplit=\"60\"/>\r\n"));

    // Another writer adds a key; the next save keeps it and writes everything sorted.
    auto text = productSettingsText().replace ("WindowSize", "ANewerKey=\"x\" WindowSize");
    juce::File (p->settingsStore.getProductSettingsFile()).replaceWithText (text);
    ASSERT_TRUE (p->saveGlobalSettings());
    const auto second = productSettingsText();
    const char* order[] = { "ANewerKey", "CustomSamplePath", "Dynamic", "Limiter", "Mono", "NoteLong", "NoteShort",
                            "NoteSplit", "OneShot", "Tuned", "UseGlobalSettings", "Velocity", "WindowSize" };
    int position = 0;
    for (const char* key : order)
    {
        const int at = second.indexOf (juce::String (key) + "=");
        EXPECT_GT (at, position) << key;
        position = at;
    }
}

// The left-handed mouse switch lives in the maker-wide file, beside other products' keys.
TEST_F (PlaySettings, LeftHandedMouseToggleIsKeptInTheMakerFileForTheNextInstance)
{
    SettingsStore store;
    juce::File (store.getMakerSettingsFile())
        .replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<QUENDRAFIX_GLOBAL_SETTINGS QX-nid=\"n-42\" QX-pn1=\"0\"/>\r\n");

    auto first = makeProcessor();
    EXPECT_FALSE (first->leftHandedMouse);
    EXPECT_TRUE (toggleLHMouseOption (*first, store));
    EXPECT_TRUE (first->leftHandedMouse);

    SettingsStore reader;
    reader.loadMakerSettings();
    EXPECT_TRUE (reader.getMakerBool ("QX-LHMouse", false));
    EXPECT_EQ (reader.getMakerString ("QX-nid", {}), juce::String ("n-42")) << "other keys stay";
    EXPECT_TRUE (makeProcessor()->leftHandedMouse) << "a new instance starts left-handed";

    EXPECT_FALSE (toggleLHMouseOption (*first, store));
    EXPECT_FALSE (makeProcessor()->leftHandedMouse);
}
