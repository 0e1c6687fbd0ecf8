// The state element, host state, presets and the clipboard.
#include <chrono>
#include <cmath>
#include <future>
#include <limits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "engine/processor/FixedTexts.h"
#include "TestAudio.h"
#include "TestSamples.h"
#include "engine/processor/VemoProcessor.h"

namespace
{
// Sets a parameter the way a host does, with a normalised value from 0 to 1 and no notification.
// The index is a position in getParameters(), so ParameterIndex must follow the order in which the
// processor adds its parameters; an index outside the list gives a null pointer here.
void setParameter (VemoProcessor& p, int index, float value) { p.getParameters()[index]->setValue (value); }
float valueOf (VemoProcessor& p, int index) { return p.getParameters()[index]->getValue(); }

// Builds the processor the tests start from, prepared and with no sample. Construction also takes
// in an Init preset if one lies at getInitPresetPath(), so a test that writes that file has to
// delete it, or the 0.71 master gain expected elsewhere no longer holds.
std::unique_ptr<VemoProcessor> makeProcessor()
{
    auto p = std::make_unique<VemoProcessor>();
    p->prepareToPlay (44100.0, 512);
    // Replaces the question about a missing sample with nothing, so a restore never needs an
    // answer. Tests that count the questions assign their own function after this.
    p->showMissingSampleBox = [] (int, const juce::String&, const juce::String&) {};
    return p;
}

// A processor moved away from every default, with a sample in each slot.
void changeEverything (VemoProcessor& p, const juce::File& sample0, const juce::File& sample1)
{
    // Spreads the parameters over 0 to 1 so that neighbours differ and a mix-up of two shows:
    // index 0 gets 0.137, index 6 gets 0.959, and index 7 wraps from 1.096 to 0.096. Bypass stays
    // at its default, which the preset test relies on when it expects 0 from this source.
    for (int index = 0; index < ParameterIndex::count; ++index)
        if (index != ParameterIndex::bypass)
            setParameter (p, index, std::fmod (0.137f * (float) (index + 1), 1.0f));
    // The four entries must stay a permutation of 0 to 3, because restoring a state ignores any
    // other order and the comparison would then fail.
    p.moduleOrder[0] = 3;
    p.moduleOrder[1] = 1;
    p.moduleOrder[2] = 0;
    p.moduleOrder[3] = 2;
    p.sampleMode = 0;
    // ASSERT_TRUE needs a function that returns void, and a failure leaves this helper alone: the
    // calling test carries on, with the settings below not made.
    ASSERT_TRUE (p.loadSampleIntoSlot (sample0.getFullPathName(), 0));
    ASSERT_TRUE (p.loadSampleIntoSlot (sample1.getFullPathName(), 1));
    p.setTuned (true);
    p.setVelocity (true);
    p.setVelocityCurve (2);
    p.setOneShot (false);
    p.setMono (false);
    p.setNoteShort (40);
    p.setNoteLong (80);
    p.setNoteSplit (64);
    p.setSampleLoop (true, 0);
    p.setEnvelopeLinear (false, 1);
    p.limiterOn = true;
    p.moduleLock = true;
}

// A plain copy of a processor's state that outlives later changes to it, so one processor can be
// compared with another or with itself at an earlier moment. The preset path and the locked
// parameters are not in it; tests that care about them check them separately.
struct Snapshot
{
    std::array<float, ParameterIndex::count> values {};
    std::array<int, 4> order {};
    std::array<juce::String, 2> paths;
    // Switches and numbers side by side as ints, a switch being 0 or 1. A value is known by its
    // position in the list that of() fills, so a failed comparison has to be read against that
    // list.
    std::array<int, 16> settings {};

    static Snapshot of (VemoProcessor& p)
    {
        Snapshot s;
        for (int i = 0; i < ParameterIndex::count; ++i)
            s.values[(size_t) i] = valueOf (p, i);
        for (int i = 0; i < 4; ++i)
            s.order[(size_t) i] = p.moduleOrder[(size_t) i];
        s.paths = p.samplePaths;
        // Fifteen settings and a closing 0 that fills the sixteenth place. A new setting can take
        // that place; one more after it needs a larger array.
        s.settings = { p.tuned, p.velocitySensitive, p.velocityCurve, p.oneShot, p.mono, p.noteShort, p.noteLong,
                       p.noteSplit, p.loopSlot1, p.loopSlot2, p.env1Linear, p.env2Linear, p.limiterOn, p.sampleMode,
                       p.moduleLock, 0 };
        return s;
    }

    // Parameter values may differ by 1e-6, since they have been through text and back; the order,
    // paths and settings must match exactly. The checks are EXPECTs, so one run reports all the
    // differences.
    void expectEqual (const Snapshot& other) const
    {
        for (int i = 0; i < ParameterIndex::count; ++i)
            EXPECT_NEAR (values[(size_t) i], other.values[(size_t) i], 1.0e-6) << "parameter " << i;
        EXPECT_EQ (order, other.order);
        EXPECT_EQ (paths[0], other.paths[0]);
        EXPECT_EQ (paths[1], other.paths[1]);
        EXPECT_EQ (settings, other.settings);
    }
};

// gtest builds a new fixture for each test, so a test can move or delete its samples without
// touching another's.
class StateTest : public testing::Test
{
protected:
    // Must stay declared before the samples: members are initialised in order of declaration, and
    // writeSample() already uses the folder. Naming it after the running test keeps the tests'
    // files apart.
    juce::File folder = TestSamples::freshFolder (testing::UnitTest::GetInstance()->current_test_info()->name());
    juce::File sample0 = writeSample ("zero.wav", 300.0);
    juce::File sample1 = writeSample ("one.aiff", 900.0);

    juce::File writeSample (const juce::String& name, double frequency)
    {
        auto file = folder.getChildFile (name);
        // One channel of 22050 frames at 44100 Hz, so half a second of sine.
        TestSamples::write (file, 1, 44100.0, 22050, TestSamples::sine (frequency, 44100.0));
        return file;
    }
};
} // namespace

TEST_F (StateTest, WrittenElementHasItsFiftyEightAttributesInOrder)
{
    auto p = makeProcessor();
    const auto state = p->createStateXml();
    ASSERT_EQ (state->getTagName(), juce::String ("Vemo_SETTINGS"));
    // Stops the test on a wrong count, as the lookups below go by position: 35 attributes at 0 to
    // 34, then the 23 of the tail at 35 to 57, makes 58.
    ASSERT_EQ (state->getNumAttributes(), 58);
    EXPECT_EQ (state->getAttributeName (0), juce::String ("NoiseGrain"));
    EXPECT_EQ (state->getAttributeName (34), juce::String ("SampleStart2"));
    // Names and order are both part of what is checked. An attribute added in the middle moves
    // those after it and fails here even if it reads back well.
    const char* tail[] = { "Module0", "Module1", "Module2", "Module3", "WaveFile", "WaveFile2", "Tuned", "Velocity",
                           "Dynamic", "OneShot", "Mono", "NoteShort", "NoteLong", "NoteSplit", "Loop", "Loop2",
                           "Env1Lin", "Env2Lin", "Limiter", "SampleSelected", "UseGlobalSettings", "LockModule", "Version" };
    for (int i = 0; i < 23; ++i)
        EXPECT_EQ (state->getAttributeName (35 + i), juce::String (tail[i]));
    EXPECT_EQ (state->getStringAttribute ("Version"), juce::String ("1.5.2"));
}

TEST_F (StateTest, HostStateRestoresEverythingInAFreshInstance)
{
    auto source = makeProcessor();
    changeEverything (*source, sample0, sample1);
    source->currentPresetPath = "/presets/Mine.qxp";
    // The text form separates names with a bar. The restored side is checked through the parsed
    // list, so this covers the splitting as well as the storing.
    source->lockedParametersText = "Filter Frequency|Reverb Size";
    const auto before = Snapshot::of (*source);

    // The blob carries the paths of the samples and the restore loads them from disk, so the
    // fixture's files must still be there when setStateInformation() runs.
    juce::MemoryBlock blob;
    source->getStateInformation (blob);

    auto restored = makeProcessor();
    restored->setStateInformation (blob.getData(), (int) blob.getSize());
    before.expectEqual (Snapshot::of (*restored));
    EXPECT_EQ (restored->currentPresetPath, juce::String ("/presets/Mine.qxp"));
    EXPECT_EQ (restored->lockedParameters, juce::StringArray ({ "Filter Frequency", "Reverb Size" }));

    // The samples play again: the long section sounds.
    EXPECT_EQ (restored->sampleSynths[1]->getNumSounds(), 1);
    EXPECT_EQ (restored->sampleSynths[0]->getNumSounds(), 1);
}

TEST_F (StateTest, BlobsThatAreNotStatesChangeNothing)
{
    auto p = makeProcessor();
    // Differs from the default of 0.71, so if one of the damaged copies below were applied after
    // all, 0.3 would turn up in the fresh processor.
    setParameter (*p, ParameterIndex::masterGain, 0.3f);
    p->currentPresetPath = "kept";
    juce::MemoryBlock valid;
    p->getStateInformation (valid);

    // Copies the valid blob and overwrites the four bytes after the magic number, where the length
    // of the text is kept in little-endian order.
    auto withLength = [&valid] (juce::uint32 length) {
        juce::MemoryBlock b (valid);
        *reinterpret_cast<juce::uint32*> (static_cast<char*> (b.getData()) + 4) = juce::ByteOrder::swapIfBigEndian (length);
        return b;
    };
    juce::MemoryBlock wrongMagic (valid);
    static_cast<char*> (wrongMagic.getData())[0] = 'X';

    // In turn: a header that promises text but has none, fewer bytes than the magic number, a
    // wrong first byte, a stated length of zero, and a block with no data. One processor meets
    // them all, so a change made by an earlier blob would still be seen later.
    const juce::MemoryBlock cases[] = { juce::MemoryBlock (valid.getData(), 8), juce::MemoryBlock (valid.getData(), 3),
                                        wrongMagic, withLength (0), juce::MemoryBlock() };
    auto fresh = makeProcessor();
    fresh->currentPresetPath = "kept";
    for (const auto& blob : cases)
    {
        fresh->setStateInformation (blob.getData(), (int) blob.getSize());
        EXPECT_FLOAT_EQ (valueOf (*fresh, ParameterIndex::masterGain), 0.71f);
        EXPECT_EQ (fresh->currentPresetPath, juce::String ("kept"));
    }
    // A null pointer with size zero has to return quietly; getting past this call is the whole
    // check.
    fresh->setStateInformation (nullptr, 0);
}

// Found by the fuzzer: the framework's text classes walk past the end of a broken
// multi-byte sequence, so such bytes must be refused before they become text.
TEST_F (StateTest, TextThatIsNotUtf8IsRefusedEverywhere)
{
    auto p = makeProcessor();
    setParameter (*p, ParameterIndex::masterGain, 0.3f);
    // The byte 0xF0 announces a four-byte UTF-8 character, but a quote follows instead of a
    // continuation byte. The array has no terminating zero, so sizeof gives exactly the length of
    // the text.
    const char tail[] = { '<', 'V', 'e', 'm', 'o', '_', 'S', 'E', 'T', 'T', 'I', 'N', 'G', 'S', ' ', 'x', '=', '"', (char) 0xF0, '"', '/', '>' };

    juce::MemoryOutputStream blob;
    // The header JUCE's copyXmlToBinary() writes, magic number and then text length, both
    // little-endian. It is correct here, so a refusal has to come from the text itself.
    blob.writeInt (0x21324356);
    blob.writeInt ((int) sizeof (tail));
    blob.write (tail, sizeof (tail));
    p->setStateInformation (blob.getData(), (int) blob.getDataSize());
    EXPECT_FLOAT_EQ (valueOf (*p, ParameterIndex::masterGain), 0.3f);

    // The same bytes as a preset, which is bare text without the binary header and so comes in by
    // another route. The gain of 0.3 would show a reset to 0.71 as well as a load.
    const auto preset = folder.getChildFile ("broken.qxp");
    preset.replaceWithData (tail, sizeof (tail));
    EXPECT_FALSE (p->loadPresetFile (preset.getFullPathName()));
    EXPECT_FLOAT_EQ (valueOf (*p, ParameterIndex::masterGain), 0.3f);
}

// Found by the fuzzer: the framework's XML parser never returns on this damaged preset
// (a declaration inside the tag, a quote left open at the end). Only documents of the
// state's own shape reach the parser.
TEST_F (StateTest, DamagedDocumentsThatWouldHangTheParserAreRefused)
{
    // The octal escapes stand for a quote (042), a question mark (077) and the two characters of a
    // Windows line end (015 012). The exact bytes matter, so the text should not be tidied.
    const char document[] =
        "<\077xml version=\0421.0\042 encoding=\042UTF-8\042\077>\015\012\015\012<Vemo_SETTINGS Nois"
        "eGrain=\0420.0\042 NoiseLevel=\0421.0\042 NoiseStereo=\0420.0\042 NoisePower=\0421.0\042\015"
        "\012               SamplePitch=\0420.5\042 SampleGain=\0420.7099999785423279\042 SampleStar"
        "t=\0421.0\042\015\012               SamplePostFilter=\0420.0\042 SamplePower=\0421.0\042 At"
        "tackShort=\0420.0\042 AttackLong=\0420.0\042\015\012               >ecayShort=\0420.2000000"
        "029802322\042 DecayLong=\0420.5\042 LFORate=\0420.5\042I\012               LFODepth=\0420.0"
        "\042 LFODestination=\0420.0\042 LF<\077xml version=\0421.0\042 encoding=\042UTF-8\042\077>1"
        ".0\042 CrusherBit=\0421.0\042 CrusherRate=\0420.0\042 CrusherPower=\0421.0\042\015\012     "
        "          ReverbSize=\0420.Depth=\0420.0\042 Ring5\042 ";
    const auto preset = folder.getChildFile ("damaged.qxp");
    // The literal's terminating zero is left out here and in the blob's length below; it is not
    // part of the document.
    preset.replaceWithData (document, sizeof (document) - 1);
    auto p = makeProcessor();
    EXPECT_FALSE (p->loadPresetFile (preset.getFullPathName()));

    juce::MemoryOutputStream blob;
    blob.writeInt (0x21324356);
    blob.writeInt ((int) sizeof (document) - 1);
    blob.write (document, sizeof (document) - 1);
    p->setStateInformation (blob.getData(), (int) blob.getDataSize());
    EXPECT_FLOAT_EQ (valueOf (*p, ParameterIndex::masterGain), 0.71f);
}

TEST_F (StateTest, AnElementWithOnlyTheTagResetsEverything)
{
    auto p = makeProcessor();
    changeEverything (*p, sample0, sample1);
    juce::XmlElement bare ("vemo_settings"); // the tag compares ignoring case
    // The false says that this is not a preset, so bypass and locked parameters follow the element
    // too. With no attributes to read, each setting in the snapshot has to fall back to what a
    // fresh processor has, and the sample slots have to empty.
    ASSERT_TRUE (p->applyStateXml (&bare, false));

    auto fresh = makeProcessor();
    auto expected = Snapshot::of (*fresh);
    Snapshot::of (*p).expectEqual (expected);
    EXPECT_EQ (p->sampleSynths[0]->getNumSounds(), 0);

    // A gain of 0.1 under a foreign tag: had the element been applied, the value would no longer
    // be 0.71. The suspension check after it covers the refused call as well as the accepted one.
    juce::XmlElement other ("Other_SETTINGS");
    other.setAttribute ("MasterGain", 0.1);
    EXPECT_FALSE (p->applyStateXml (&other, false));
    EXPECT_FLOAT_EQ (valueOf (*p, ParameterIndex::masterGain), 0.71f);
    EXPECT_FALSE (p->isSuspended()) << "processing resumes on every path";
}

TEST_F (StateTest, HostileValuesAreCheckedBeforeTheyReachTheEngine)
{
    auto p = makeProcessor();
    // Starts from a complete, valid element and spoils chosen attributes, so what is tested is the
    // handling of single values and not of a missing element.
    auto state = p->createStateXml();
    state->setAttribute ("MasterGain", "nan");
    state->setAttribute ("NoiseLevel", "inf");
    state->setAttribute ("FilterFrequency", 7.5);
    state->setAttribute ("ReverbWet", -3.0);
    state->setAttribute ("SampleGain", "0.5e" + juce::String::repeatedString ("5", 40)); // an exponent past int
    // Leading zeros in an exponent add nothing however many there are: this is 2e-1, so 0.2 is
    // expected and not the default.
    state->setAttribute ("SampleStart", "2e-000000000000000000001");
    state->setAttribute ("Module0", 2);
    state->setAttribute ("Module1", 2); // not a permutation
    state->setAttribute ("SampleSelected", 9);
    state->setAttribute ("NoteSplit", 100000);
    state->setAttribute ("NoteShort", -50);
    state->setAttribute ("Dynamic", 7);
    state->setAttribute ("WaveFile", "relative/path.wav");
    // Set after the element was made, so the current order (1, 0) differs both from the one in the
    // element (2, 2) and from the one a fresh processor has. That way, keeping it can be told from
    // resetting it.
    p->moduleOrder[0] = 1;
    p->moduleOrder[1] = 0;
    ASSERT_TRUE (p->applyStateXml (state.get(), false));

    // What is not a number falls back to the default, while a finite value out of range goes to
    // the nearest end: 7.5 becomes 1 and -3 becomes 0.
    EXPECT_FLOAT_EQ (valueOf (*p, ParameterIndex::masterGain), 0.71f);
    EXPECT_FLOAT_EQ (valueOf (*p, ParameterIndex::noiseLevel), 1.0f);
    EXPECT_FLOAT_EQ (valueOf (*p, ParameterIndex::filterFrequency), 1.0f);
    EXPECT_FLOAT_EQ (valueOf (*p, ParameterIndex::reverbWet), 0.0f);
    EXPECT_FLOAT_EQ (valueOf (*p, ParameterIndex::sampleGain), p->getParameters()[ParameterIndex::sampleGain]->getDefaultValue());
    EXPECT_FLOAT_EQ (valueOf (*p, ParameterIndex::sampleStart), 0.2f);
    EXPECT_EQ (p->moduleOrder[0].load(), 1) << "an order that is not a permutation keeps the current one";
    EXPECT_EQ (p->moduleOrder[1].load(), 0);
    // Numbers with a range are clamped too: 9 becomes 2, 100000 becomes 127 and -50 becomes 0. The
    // velocity curve is different: 7 gives 0, not the nearest valid curve.
    EXPECT_EQ (p->sampleMode.load(), 2);
    EXPECT_EQ (p->noteSplit.load(), 127);
    EXPECT_EQ (p->noteShort.load(), 0);
    EXPECT_EQ (p->velocityCurve.load(), 0);
    EXPECT_EQ (p->sampleSynths[0]->getNumSounds(), 0);
}

TEST_F (StateTest, PresetsKeepBypassAndLockedParameters)
{
    auto source = makeProcessor();
    changeEverything (*source, sample0, sample1);
    const auto presetFile = folder.getChildFile ("Mine.qxp");
    // savePresetFile() returns a message, and an empty one means success.
    ASSERT_TRUE (source->savePresetFile (presetFile.getFullPathName()).isEmpty());
    EXPECT_TRUE (presetFile.loadFileAsString().startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"));

    auto target = makeProcessor();
    setParameter (*target, ParameterIndex::bypass, 1.0f);
    setParameter (*target, ParameterIndex::filterFrequency, 0.9f);
    // Locks go by the parameter's display name, with its space, and not by the attribute name
    // FilterFrequency.
    target->lockedParameters = { "Filter Frequency" };
    ASSERT_TRUE (target->loadPresetFile (presetFile.getFullPathName()));

    EXPECT_FLOAT_EQ (valueOf (*target, ParameterIndex::bypass), 1.0f);
    EXPECT_FLOAT_EQ (valueOf (*target, ParameterIndex::filterFrequency), 0.9f);
    // An unlocked parameter has to arrive from the file; without this check, a load that did
    // nothing would pass the two above.
    EXPECT_NEAR (valueOf (*target, ParameterIndex::reverbSize), valueOf (*source, ParameterIndex::reverbSize), 1.0e-6);
    EXPECT_EQ (target->currentPresetPath, presetFile.getFullPathName());
    EXPECT_EQ (target->samplePaths[1], sample1.getFullPathName());

    // Outside preset mode "Bypass" follows the element.
    setParameter (*target, ParameterIndex::bypass, 1.0f);
    auto state = source->createStateXml();
    target->applyStateXml (state.get(), false);
    EXPECT_FLOAT_EQ (valueOf (*target, ParameterIndex::bypass), 0.0f);
}

TEST_F (StateTest, PresetFilesThatAreNotOursDoNotLoadAndDoNotLookLoaded)
{
    auto source = makeProcessor();
    // This gain goes into the text the cases are cut from, so a file accepted by mistake would
    // move the target away from 0.71.
    setParameter (*source, ParameterIndex::masterGain, 0.2f);
    const auto good = source->createStateXml()->toString();
    const auto marker = FixedTexts::presetMarker();

    struct Case
    {
        const char* name;
        std::function<void (const juce::File&)> make;
    };
    // The cases fail in different ways: text with another tag, text that names the tag but has no
    // element, a file of no bytes, a folder in place of a file, and good text behind a zero byte.
    // The functions run inside the loop, just before the load.
    const Case cases[] = {
        { "no-marker.qxp", [&] (const juce::File& f) { f.replaceWithText (good.replace (marker, "Other_SE").replace ("Vemo", "Xxxx")); } },
        { "marker-late.qxp", [&] (const juce::File& f) { f.replaceWithText ("<!--" + juce::String::repeatedString ("x", 5000) + "-->" + good.replace ("Vemo_SETTINGS", "OTHER_SETTINGS")); } },
        { "marker-but-broken.qxp", [&] (const juce::File& f) { f.replaceWithText ("Vemo_SETTINGS MasterGain=0.1, but no element at all"); } },
        { "empty.qxp", [] (const juce::File& f) { f.create(); } },
        { "folder.qxp", [] (const juce::File& f) { f.createDirectory(); } },
        { "zero-byte-first.qxp", [&] (const juce::File& f) {
             // Written as data with an explicit size, so the zero byte and the whole preset after
             // it reach the file.
             juce::MemoryOutputStream out;
             out.writeByte (0);
             out << good;
             f.replaceWithData (out.getData(), out.getDataSize());
         } },
    };

    auto target = makeProcessor();
    // A refused load must leave this alone, or the interface would name a preset that is not in
    // use.
    target->currentPresetPath = "before";
    for (const auto& c : cases)
    {
        const auto file = folder.getChildFile (c.name);
        c.make (file);
        EXPECT_FALSE (target->loadPresetFile (file.getFullPathName())) << c.name;
        EXPECT_FLOAT_EQ (valueOf (*target, ParameterIndex::masterGain), 0.71f) << c.name;
        EXPECT_EQ (target->currentPresetPath, juce::String ("before")) << c.name;
    }
    EXPECT_FALSE (target->loadPresetFile (folder.getChildFile ("missing.qxp").getFullPathName()));

    // A huge file named .qxp is refused without being read.
    const auto huge = folder.getChildFile ("huge.qxp");
    {
        // Starts with a valid preset and then seeks to 64 MiB before writing one byte, which gives
        // the file its size without writing the gap. The inner block closes the stream, so the
        // size is on disk before the load.
        juce::FileOutputStream out (huge);
        out << good;
        out.setPosition (64 * 1024 * 1024);
        out.writeByte (' ');
    }
    EXPECT_FALSE (target->loadPresetFile (huge.getFullPathName()));
}

TEST_F (StateTest, InitPresetSetsTheDefaultsTheHostSees)
{
    // Made before the Init file exists, so it starts from the built-in defaults.
    auto maker = makeProcessor();
    setParameter (*maker, ParameterIndex::masterGain, 0.5f);
    setParameter (*maker, ParameterIndex::noiseGrain, 0.3f);
    const juce::File init (maker->getInitPresetPath());
    ASSERT_TRUE (maker->savePresetFile (init.getFullPathName()).isEmpty());

    // Nothing is loaded by hand: a new processor finds the Init preset itself. It changes the
    // default a parameter reports as well as its current value, while the default of bypass stays
    // 0.
    auto p = makeProcessor();
    EXPECT_FLOAT_EQ (p->getParameters()[ParameterIndex::masterGain]->getDefaultValue(), 0.5f);
    EXPECT_FLOAT_EQ (valueOf (*p, ParameterIndex::noiseGrain), 0.3f);
    EXPECT_FLOAT_EQ (p->getParameters()[ParameterIndex::bypass]->getDefaultValue(), 0.0f);
    EXPECT_EQ (p->currentPresetPath, init.getFullPathName());

    // An absent value in a later state falls back to the Init value.
    juce::XmlElement bare ("Vemo_SETTINGS");
    setParameter (*p, ParameterIndex::masterGain, 0.9f);
    p->applyStateXml (&bare, false);
    EXPECT_FLOAT_EQ (valueOf (*p, ParameterIndex::masterGain), 0.5f);

    // With the file gone, the next processor has 0.71 again, which also shows that the Init
    // defaults belong to an instance and are not shared. Leaving the file would change what later
    // tests start from.
    init.deleteFile();
    auto plain = makeProcessor();
    EXPECT_FLOAT_EQ (valueOf (*plain, ParameterIndex::masterGain), 0.71f);
    EXPECT_FLOAT_EQ (plain->getParameters()[ParameterIndex::masterGain]->getDefaultValue(), 0.71f);
}

TEST_F (StateTest, MissingSamplesTryTheCustomFolderThenAskAndKeepTheirPath)
{
    auto source = makeProcessor();
    source->sampleMode = 0;
    ASSERT_TRUE (source->loadSampleIntoSlot (sample0.getFullPathName(), 0));
    ASSERT_TRUE (source->loadSampleIntoSlot (sample1.getFullPathName(), 1));
    auto state = source->createStateXml();

    // Slot 0's file moved into the custom folder; slot 1's file is gone.
    auto custom = folder.getChildFile ("custom");
    custom.createDirectory();
    ASSERT_TRUE (sample0.moveFileTo (custom.getChildFile ("zero.wav")));
    // The String keeps the path after the file is deleted, for comparison with what the next save
    // writes.
    const auto gonePath = sample1.getFullPathName();
    sample1.deleteFile();

    auto p = makeProcessor();
    p->customSampleFolder = custom.getFullPathName();
    std::vector<std::pair<int, juce::String>> asked;
    // Records the slot and file name of each question, in place of the silent function from
    // makeProcessor().
    p->showMissingSampleBox = [&asked] (int slot, const juce::String& name, const juce::String&) { asked.push_back ({ slot, name }); };
    ASSERT_TRUE (p->applyStateXml (state.get(), false));
    // Lets the message loop run for a while, so a question that is posted and not asked at once is
    // counted before the checks.
    TestAudio::pumpMessages (50);

    // A sample found in the custom folder takes its new path; the slot plays and no question is
    // asked about it.
    EXPECT_EQ (p->samplePaths[0], custom.getChildFile ("zero.wav").getFullPathName());
    EXPECT_EQ (p->sampleSynths[0]->getNumSounds(), 1);
    ASSERT_EQ (asked.size(), 1u);
    EXPECT_EQ (asked[0].first, 1);
    EXPECT_EQ (asked[0].second, juce::String ("one.aiff"));
    EXPECT_EQ (p->sampleSynths[1]->getNumSounds(), 0);
    EXPECT_EQ (p->createStateXml()->getStringAttribute ("WaveFile2"), gonePath) << "the path survives the next save";
}

// Runs work on another thread. Work still waiting on the pipe after the time allowed is
// let go (the pipe's other end opened and closed, which ends a blocked open and read)
// and counts as a failure, so that a regression fails instead of hanging the run.
bool finishesWithoutAWriter (const juce::File& pipe, std::function<void()> work)
{
    // The future from std::async waits in its destructor until the work has ended, so returning
    // early would not escape a blocked thread. As the work is over on both return paths, it may
    // refer to the caller's local variables.
    auto done = std::async (std::launch::async, std::move (work));
    if (done.wait_for (std::chrono::seconds (20)) == std::future_status::ready)
        return true;
    // Opening the write end without blocking fails while no one has the pipe open for reading, so
    // this tries again every 50 ms. Once it succeeds, closing it at once gives the reader an end
    // of file. Work that opens the pipe several times is released each time.
    while (done.wait_for (std::chrono::milliseconds (50)) != std::future_status::ready)
        if (const int end = open (pipe.getFullPathName().toRawUTF8(), O_WRONLY | O_NONBLOCK); end >= 0)
            close (end);
    return false;
}

// A pipe (or a device) where a sample should be: no restore, preset or save waits on it.
// The path is kept, the slot plays nothing, and no one is asked to locate a file that
// is there.
TEST_F (StateTest, APathNamingAPipeIsKeptSilentAndNeverWaitedOn)
{
    const auto pipe = folder.getChildFile ("pipe.wav");
    ASSERT_EQ (mkfifo (pipe.getFullPathName().toRawUTF8(), 0600), 0);
    juce::XmlElement state ("Vemo_SETTINGS");
    state.setAttribute ("WaveFile", pipe.getFullPathName());
    state.setAttribute ("WaveFile2", pipe.getFullPathName());
    state.setAttribute ("SampleSelected", 0);

    // Created before the Init file is written, so its construction does not meet the pipe outside
    // the time limit.
    auto p = makeProcessor();
    const juce::File init (p->getInitPresetPath());
    // Deletes the Init preset however the test ends, including an ASSERT that returns early.
    // Otherwise later processors would start from a state that names the pipe.
    struct Remove
    {
        juce::File file;
        ~Remove() { file.deleteFile(); }
    } removeAfterwards { init };
    ASSERT_TRUE (init.replaceWithText (state.toString()));

    int asked = 0;
    p->showMissingSampleBox = [&asked] (int, const juce::String&, const juce::String&) { ++asked; };
    struct Case
    {
        const char* what;
        std::function<void()> restore;
    };
    const Case cases[] = {
        { "a host's state",
          [&] {
              juce::MemoryBlock block;
              juce::AudioProcessor::copyXmlToBinary (state, block);
              p->setStateInformation (block.getData(), (int) block.getSize());
          } },
        { "the Init preset", [&] { p->loadInitPreset(); } },
    };
    for (const auto& c : cases)
    {
        // Gives slot 0 a playing sample before each restore, so finding no sounds afterwards means
        // that the restore emptied the slot.
        ASSERT_TRUE (p->loadSampleIntoSlot (sample0.getFullPathName(), 0));
        juce::MemoryBlock saved;
        // The restore and the save that follows share one time limit, so a save that opens the
        // pipe fails here too.
        EXPECT_TRUE (finishesWithoutAWriter (pipe, [&] {
            c.restore();
            p->getStateInformation (saved);
        })) << c.what
            << " waited on the pipe";
        TestAudio::pumpMessages (50);

        const auto element = juce::AudioProcessor::getXmlFromBinary (saved.getData(), (int) saved.getSize());
        ASSERT_NE (element, nullptr) << c.what;
        EXPECT_EQ (element->getStringAttribute ("WaveFile"), pipe.getFullPathName()) << c.what << ": the path is kept";
        EXPECT_EQ (element->getStringAttribute ("WaveFile2"), pipe.getFullPathName()) << c.what;
        for (int slot = 0; slot < 2; ++slot)
            EXPECT_EQ (p->sampleSynths[(size_t) slot]->getNumSounds(), 0) << c.what << ": slot " << slot << " plays nothing";
        EXPECT_EQ (asked, 0) << c.what << ": the file is there, not missing";
    }

    // Chosen directly, it is refused as a file that cannot be read, and the slot keeps its sample.
    ASSERT_TRUE (p->loadSampleIntoSlot (sample0.getFullPathName(), 0));
    // Starts at a value other than the expected one, so unreadable has to come from the call. A
    // restore empties the slot and keeps the pipe's path; this call does the opposite and leaves
    // the previous sample and path in place.
    auto refusal = VemoProcessor::SampleRefusal::none;
    EXPECT_TRUE (finishesWithoutAWriter (pipe, [&] { refusal = p->loadSampleKeepingPrevious (pipe.getFullPathName(), 0); }));
    EXPECT_EQ (refusal, VemoProcessor::SampleRefusal::unreadable);
    EXPECT_EQ (p->samplePaths[0], sample0.getFullPathName());
}

// A pipe in the sample folder with the missing sample's name is no stand-in for it: the
// stored path is kept, and the user is asked to locate the file.
TEST_F (StateTest, APipeInTheSampleFolderDoesNotStandInForAMissingSample)
{
    const auto sampleFolder = folder.getChildFile ("samples");
    ASSERT_TRUE (sampleFolder.createDirectory());
    const auto pipe = sampleFolder.getChildFile ("Gone Hat.wav");
    ASSERT_EQ (mkfifo (pipe.getFullPathName().toRawUTF8(), 0600), 0);
    // The folder "moved away" is never created, so the stored path leads nowhere, while its file
    // name matches the pipe in the sample folder.
    const auto missing = folder.getChildFile ("moved away").getChildFile ("Gone Hat.wav").getFullPathName();

    auto p = makeProcessor();
    p->customSampleFolder = sampleFolder.getFullPathName();
    int asked = 0;
    p->showMissingSampleBox = [&asked] (int, const juce::String&, const juce::String&) { ++asked; };

    juce::XmlElement state ("Vemo_SETTINGS");
    state.setAttribute ("WaveFile", missing);
    state.setAttribute ("SampleSelected", 0);
    juce::MemoryBlock saved;
    EXPECT_TRUE (finishesWithoutAWriter (pipe, [&] {
        juce::MemoryBlock block;
        juce::AudioProcessor::copyXmlToBinary (state, block);
        p->setStateInformation (block.getData(), (int) block.getSize());
        p->getStateInformation (saved);
    }));
    TestAudio::pumpMessages (50);

    const auto element = juce::AudioProcessor::getXmlFromBinary (saved.getData(), (int) saved.getSize());
    ASSERT_NE (element, nullptr);
    EXPECT_EQ (element->getStringAttribute ("WaveFile"), missing);
    // One question, for slot 0: the element has no WaveFile2, so slot 1 has nothing to look for.
    EXPECT_EQ (asked, 1);
    EXPECT_EQ (p->sampleSynths[0]->getNumSounds(), 0);
}

TEST_F (StateTest, ClipboardCopyAndPaste)
{
    auto p = makeProcessor();
    changeEverything (*p, sample0, sample1);
    const auto before = Snapshot::of (*p);
    // Uses the system clipboard, which other programs share, so something copied while the test
    // runs would change the result. Pasting into the same processor shows that nothing is lost;
    // the second processor below shows that the values really travel.
    p->copyStateToClipboard();
    p->pasteStateFromClipboard();
    before.expectEqual (Snapshot::of (*p));

    auto other = makeProcessor();
    other->lockedParameters = { "Master Gain" };
    other->currentPresetPath = "mine";
    other->pasteStateFromClipboard();
    EXPECT_NEAR (valueOf (*other, ParameterIndex::masterGain), valueOf (*p, ParameterIndex::masterGain), 1.0e-6)
        << "paste is not preset mode: locked parameters follow it too";
    EXPECT_EQ (other->currentPresetPath, juce::String ("mine"));

    // Plain text on the clipboard must leave the values of the paste before it in place.
    juce::SystemClipboard::copyTextToClipboard ("not a state at all");
    other->pasteStateFromClipboard();
    EXPECT_NEAR (valueOf (*other, ParameterIndex::masterGain), valueOf (*p, ParameterIndex::masterGain), 1.0e-6);
}

// A hand-edited preset may name an attribute twice: the first one counts, as it does for
// the settings files, and the next save writes it once.
TEST_F (StateTest, AnAttributeGivenTwiceCountsOnceByItsFirstValue)
{
    auto source = makeProcessor();
    // Puts a new attribute ahead of the existing one: MasterGain="0.71" becomes MasterGain="0.25"
    // MasterGain="0.71". The first value differs from the default, so 0.25 can come from nowhere
    // else.
    const auto text = source->createStateXml()->toString().replace ("MasterGain=\"", "MasterGain=\"0.25\" MasterGain=\"");
    const auto file = folder.getChildFile ("twice.qxp");
    ASSERT_TRUE (file.replaceWithText (text));

    auto target = makeProcessor();
    ASSERT_TRUE (target->loadPresetFile (file.getFullPathName()));
    EXPECT_FLOAT_EQ (valueOf (*target, ParameterIndex::masterGain), 0.25f);
    // The first and last positions of the name agree when it is written once; a second copy would
    // move the last one further on.
    EXPECT_EQ (target->createStateXml()->toString().indexOf ("MasterGain="),
               target->createStateXml()->toString().lastIndexOf ("MasterGain="));
}
