// The built Vemo.clap, loaded and driven the way a CLAP host does, through our own
// host written against the CLAP headers alone.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include <clap/plugin-features.h>

#include "ClapTestHost.h"
#include "ExpectedParameters.h"

using namespace ClapTest;

namespace
{
constexpr const char* pluginId = "com.quendrafix.vemo";
constexpr double sampleRate = 48000.0;
// The largest block announced at activation. Blocks passed to process() may be shorter but must
// not be longer.
constexpr std::uint32_t maxFrames = 512;

// A fresh module and instance for each test. SetUp insists on the extensions that most tests use,
// while audioPortsConfig, latency and tail are checked by the tests that need them.
class ClapHosting : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (module.isLoaded()) << module.getError();
        instance = std::make_unique<Instance> (module, pluginId);
        ASSERT_TRUE (instance->isValid());
        ASSERT_NE (instance->params, nullptr);
        ASSERT_NE (instance->state, nullptr);
        ASSERT_NE (instance->audioPorts, nullptr);
        ASSERT_NE (instance->notePorts, nullptr);
    }

    // Destroys the plug-in while its module is still loaded. The member order below would do the
    // same, as members are destroyed in reverse.
    void TearDown() override { instance.reset(); }

    Module module { VEMO_CLAP_PATH };
    std::unique_ptr<Instance> instance;
};

// Applies values through params.flush() with the plug-in inactive (on the main thread).
void flushValues (Instance& instance, const std::vector<std::pair<clap_id, double>>& values)
{
    // The values all carry time 0, as a flush has no audio block to place them in. What the
    // plug-in sends back is dropped here.
    InputEvents in;
    for (const auto& [id, value] : values)
        in.paramValue (0, id, value);
    OutputEvents out;
    instance.params->flush (instance.get(), in.get(), out.get());
}

// The chunk is the most the stream takes in one write call, so a small one makes the plug-in carry
// on after partial writes. The stream also counts the calls, for tests that care how the state was
// split.
std::vector<std::uint8_t> saveState (Instance& instance, std::size_t chunk, int* writeCalls = nullptr)
{
    ChunkedOutputStream stream (chunk);
    // EXPECT and not ASSERT, because the function returns a value. After a failed save the caller
    // gets whatever had been written so far.
    EXPECT_TRUE (instance.state->save (instance.get(), stream.get()));
    if (writeCalls != nullptr)
        *writeCalls = stream.writeCalls;
    return stream.data;
}

// The whole life of an instance, as a host goes through it.
void runLifecycle (const Module& module)
{
    // Declared first and still alive when the second instance is created below, so two instances
    // share one module for a while. Both are gone before the caller unloads it.
    Instance first (module, pluginId);
    ASSERT_TRUE (first.isValid());
    ASSERT_TRUE (first.activate (sampleRate, 1, maxFrames));

    InputEvents in;
    OutputEvents out;
    in.noteOn (0, 48, 1.0);
    in.midi (64, 0x90, 72, 100);
    in.paramValue (100, 27, 0.4);
    for (int block = 0; block < 20; ++block)
    {
        // Blocks alternate between 512 and 37 frames. The first has 512, so the events at offsets
        // 64 and 100 lie inside it.
        ASSERT_NE (first.process (block % 2 == 0 ? maxFrames : 37, in, out), CLAP_PROCESS_ERROR);
        ASSERT_TRUE (std::isfinite (peakOf (first.getOutput())));
        // Without this the notes and the parameter change would be sent again in each block, and
        // their offsets would lie beyond the end of the 37-frame ones.
        in.clear();
    }
    EXPECT_NEAR (first.getParamValue (27), 0.4, 1.0e-6);

    // Saved while the plug-in is still active, as hosts do when a project is saved with the engine
    // running.
    const auto state = saveState (first, 7);
    first.deactivate();

    Instance second (module, pluginId);
    ASSERT_TRUE (second.isValid());
    ChunkedInputStream stream (state, 7);
    // Loaded into an instance that has not been activated, so restoring a state must not depend on
    // a sample rate or on prepared audio buffers.
    ASSERT_TRUE (second.state->load (second.get(), stream.get()));
    EXPECT_NEAR (second.getParamValue (27), 0.4, 1.0e-6);
}
} // namespace

//==============================================================================
TEST (ClapModule, FactoryDescribesVemo)
{
    Module module (VEMO_CLAP_PATH);
    ASSERT_TRUE (module.isLoaded()) << module.getError();

    const auto* factory = module.getFactory();
    ASSERT_EQ (factory->get_plugin_count (factory), 1u);
    const auto* descriptor = factory->get_plugin_descriptor (factory, 0);
    ASSERT_NE (descriptor, nullptr);
    EXPECT_TRUE (clap_version_is_compatible (descriptor->clap_version));
    EXPECT_STREQ (descriptor->id, "com.quendrafix.vemo");
    EXPECT_STREQ (descriptor->name, "Vemo");
    EXPECT_STREQ (descriptor->vendor, "Quendrafix");
    EXPECT_STREQ (descriptor->version, "1.5.2");
    // One past the last index gives null, not a descriptor.
    EXPECT_EQ (factory->get_plugin_descriptor (factory, 1), nullptr);

    std::set<std::string> features;
    // The feature list ends with a null pointer. Collecting it in a set makes its order
    // irrelevant, while a missing or an additional feature still fails the comparison.
    for (const char* const* feature = descriptor->features; feature != nullptr && *feature != nullptr; ++feature)
        features.insert (*feature);
    const std::set<std::string> expected = { CLAP_PLUGIN_FEATURE_INSTRUMENT, CLAP_PLUGIN_FEATURE_SYNTHESIZER,
                                             CLAP_PLUGIN_FEATURE_DRUM, CLAP_PLUGIN_FEATURE_STEREO, CLAP_PLUGIN_FEATURE_MONO };
    EXPECT_EQ (features, expected);

    Host host;
    // An id the factory does not know must give null, even with a valid host.
    EXPECT_EQ (factory->create_plugin (factory, host.getClapHost(), "com.quendrafix.other"), nullptr);
    EXPECT_EQ (module.getEntry()->get_factory ("clap.no-such-factory"), nullptr);
}

TEST (ClapModule, InitAndDeinitNest)
{
    Module module (VEMO_CLAP_PATH);
    ASSERT_TRUE (module.isLoaded()) << module.getError();
    // A second init/deinit pair inside the first leaves the module usable.
    ASSERT_TRUE (module.getEntry()->init (VEMO_CLAP_PATH));
    // Undoes the inner init alone. If it tore down what the outer one had set up, creating the
    // instance below would fail.
    module.getEntry()->deinit();
    Instance instance (module, pluginId);
    EXPECT_TRUE (instance.isValid());
}

TEST_F (ClapHosting, HasOneStereoOutputAndNotePortsForClapNotesAndMidi)
{
    const auto* plugin = instance->get();
    // The flag selects the side: true asks for inputs, false for outputs. An instrument without
    // audio inputs has to answer zero here.
    ASSERT_EQ (instance->audioPorts->count (plugin, true), 0u);
    ASSERT_EQ (instance->audioPorts->count (plugin, false), 1u);

    clap_audio_port_info_t audio {};
    ASSERT_TRUE (instance->audioPorts->get (plugin, 0, false, &audio));
    EXPECT_EQ (audio.channel_count, 2u);
    EXPECT_NE (audio.flags & CLAP_AUDIO_PORT_IS_MAIN, 0u);
    ASSERT_NE (audio.port_type, nullptr);
    EXPECT_STREQ (audio.port_type, CLAP_PORT_STEREO);
    // A pair would let input and output share one buffer. With no input port there is nothing to
    // pair with.
    EXPECT_EQ (audio.in_place_pair, CLAP_INVALID_ID);
    // Index 1 is past the one output and must be refused.
    EXPECT_FALSE (instance->audioPorts->get (plugin, 1, false, &audio));

    ASSERT_EQ (instance->notePorts->count (plugin, true), 1u);
    clap_note_port_info_t noteIn {};
    ASSERT_TRUE (instance->notePorts->get (plugin, 0, true, &noteIn));
    // The dialects are bits of one mask. Both must be set, since the rendering tests send CLAP
    // notes and raw MIDI to this same port.
    EXPECT_NE (noteIn.supported_dialects & CLAP_NOTE_DIALECT_MIDI, 0u);
    EXPECT_NE (noteIn.supported_dialects & CLAP_NOTE_DIALECT_CLAP, 0u);
    EXPECT_EQ (noteIn.preferred_dialect, (std::uint32_t) CLAP_NOTE_DIALECT_MIDI);

    ASSERT_EQ (instance->notePorts->count (plugin, false), 1u);
    clap_note_port_info_t noteOut {};
    ASSERT_TRUE (instance->notePorts->get (plugin, 0, false, &noteOut));
    // An exact comparison, unlike the one for the input: the output offers MIDI and no other
    // dialect.
    EXPECT_EQ (noteOut.supported_dialects, (std::uint32_t) CLAP_NOTE_DIALECT_MIDI);

    ASSERT_NE (instance->latency, nullptr);
    EXPECT_EQ (instance->latency->get (plugin), 0u);
    ASSERT_NE (instance->tail, nullptr);
    EXPECT_EQ (instance->tail->get (plugin), 0u);
}

// A host may switch the output to mono while the plug-in is inactive; a mono output
// then carries the hits, and the choice cannot change under a running instance.
TEST_F (ClapHosting, HostChoosesBetweenStereoAndMonoOutputWhileInactive)
{
    const auto* plugin = instance->get();
    const auto* configs = instance->audioPortsConfig;
    // Hosts may find this extension missing, so the pointer is checked before its functions are
    // called.
    ASSERT_NE (configs, nullptr);
    ASSERT_EQ (configs->count (plugin), 2u);

    const struct
    {
        const char* name;
        std::uint32_t channels;
        const char* portType;
    } expected[] = {
        { "Stereo", 2, CLAP_PORT_STEREO },
        { "Mono", 1, CLAP_PORT_MONO },
    };
    for (std::uint32_t i = 0; i < 2; ++i)
    {
        clap_audio_ports_config_t config {};
        ASSERT_TRUE (configs->get (plugin, i, &config));
        // The ids equal the indexes, which is why select() below can be called with 1 for mono and
        // 0 for stereo.
        EXPECT_EQ (config.id, i);
        EXPECT_STREQ (config.name, expected[i].name);
        EXPECT_EQ (config.input_port_count, 0u);
        EXPECT_EQ (config.output_port_count, 1u);
        EXPECT_FALSE (config.has_main_input);
        EXPECT_TRUE (config.has_main_output);
        EXPECT_EQ (config.main_output_channel_count, expected[i].channels);
        EXPECT_STREQ (config.main_output_port_type, expected[i].portType);
    }
    clap_audio_ports_config_t beyond {};
    // Two kinds of refusal: an index past the end for get(), and an id that belongs to no
    // configuration for select().
    EXPECT_FALSE (configs->get (plugin, 2, &beyond));
    EXPECT_FALSE (configs->select (plugin, 7));

    ASSERT_TRUE (configs->select (plugin, 1));
    clap_audio_port_info_t port {};
    // The port description must follow the selection at once, as a host reads it again to learn
    // the new channel count.
    ASSERT_TRUE (instance->audioPorts->get (plugin, 0, false, &port));
    EXPECT_EQ (port.channel_count, 1u);
    EXPECT_STREQ (port.port_type, CLAP_PORT_MONO);

    // Brings our host's output into line with the configuration just selected; this has to happen
    // before processing starts.
    instance->setOutputChannels (1);
    ASSERT_TRUE (instance->activate (sampleRate, 1, maxFrames));
    // Hosts size their buffers by the layout at activation, so a change has to wait until the
    // plug-in is inactive again.
    EXPECT_FALSE (configs->select (plugin, 0)) << "no layout change while active";

    InputEvents in;
    OutputEvents out;
    in.noteOn (0, 48, 1.0);
    ASSERT_NE (instance->process (maxFrames, in, out), CLAP_PROCESS_ERROR);
    float peak = 0.0f;
    for (float x : instance->getOutput()[0])
    {
        // Checked sample by sample, because std::max would hide a NaN: comparing with it is false,
        // so the earlier peak would be kept.
        ASSERT_TRUE (std::isfinite (x));
        peak = std::max (peak, std::abs (x));
    }
    EXPECT_GT (peak, 0.05f) << "the mono output carries the hit";

    instance->deactivate();
    // The same request that was refused above now succeeds, as the plug-in is no longer active.
    ASSERT_TRUE (configs->select (plugin, 0));
    ASSERT_TRUE (instance->audioPorts->get (plugin, 0, false, &port));
    EXPECT_EQ (port.channel_count, 2u);
}

// Checkers print every text a plug-in describes its ports with and stop on a null one:
// each text of every configuration, and of every port under each, is a real string.
TEST_F (ClapHosting, EveryPortAndConfigurationTextIsAString)
{
    const auto* plugin = instance->get();
    const auto* configs = instance->audioPortsConfig;
    ASSERT_NE (configs, nullptr);
    // The name fields are arrays of fixed size, so the test is whether a terminating zero lies
    // within them. A search that stops at CLAP_NAME_SIZE cannot run past the end when there is
    // none.
    const auto fitsItsArray = [] (const char* text) { return std::memchr (text, 0, CLAP_NAME_SIZE) != nullptr; };

    for (std::uint32_t i = 0; i < configs->count (plugin); ++i)
    {
        clap_audio_ports_config_t config {};
        ASSERT_TRUE (configs->get (plugin, i, &config));
        EXPECT_TRUE (fitsItsArray (config.name)) << "configuration " << i;
        ASSERT_NE (config.main_input_port_type, nullptr) << "configuration " << i;
        // Having no main input is told by an empty string. A null pointer here would stop a
        // program that prints the field.
        EXPECT_STREQ (config.main_input_port_type, "") << "no main input";
        ASSERT_NE (config.main_output_port_type, nullptr) << "configuration " << i;

        // The port lists below depend on the selected configuration, so it is chosen first. That
        // is allowed because this test does not activate the plug-in.
        ASSERT_TRUE (configs->select (plugin, config.id));
        for (const bool isInput : { true, false })
        {
            for (std::uint32_t p = 0; p < instance->audioPorts->count (plugin, isInput); ++p)
            {
                clap_audio_port_info_t port {};
                ASSERT_TRUE (instance->audioPorts->get (plugin, p, isInput, &port));
                EXPECT_TRUE (fitsItsArray (port.name)) << "configuration " << i << ", port " << p;
                ASSERT_NE (port.port_type, nullptr) << "configuration " << i << ", port " << p;
                // The two descriptions of one output, in the configuration and in the port, must
                // name the same type.
                if (! isInput)
                    EXPECT_STREQ (port.port_type, config.main_output_port_type);
            }
            for (std::uint32_t p = 0; p < instance->notePorts->count (plugin, isInput); ++p)
            {
                clap_note_port_info_t port {};
                ASSERT_TRUE (instance->notePorts->get (plugin, p, isInput, &port));
                EXPECT_TRUE (fitsItsArray (port.name)) << "configuration " << i << ", note port " << p;
            }
        }
    }
}

TEST_F (ClapHosting, ShowsTheThirtyFiveParametersOfTheSharedTable)
{
    const auto* plugin = instance->get();
    ASSERT_EQ (instance->params->count (plugin), (std::uint32_t) ExpectedParameters::count);

    for (std::uint32_t i = 0; i < (std::uint32_t) ExpectedParameters::count; ++i)
    {
        const auto& expected = ExpectedParameters::table[i];
        clap_param_info_t info {};
        ASSERT_TRUE (instance->params->get_info (plugin, i, &info)) << i;
        // Hosts store automation by id. The other tests also use one number both as an id and as
        // an index into the expected table, which is right while the two are equal.
        EXPECT_EQ (info.id, i);
        EXPECT_STREQ (info.name, expected.name);
        // Parameters travel in the normalized range 0 to 1. What the user reads comes from the
        // value-to-text conversion checked below.
        EXPECT_EQ (info.min_value, 0.0) << expected.name;
        EXPECT_EQ (info.max_value, 1.0) << expected.name;
        EXPECT_NEAR (info.default_value, expected.defaultValue, 1.0e-6) << expected.name;
        EXPECT_NE (info.flags & CLAP_PARAM_IS_AUTOMATABLE, 0u) << expected.name;
        // Compares two yes-or-no answers, so the flag must be set on the bypass parameter and
        // clear on the others.
        EXPECT_EQ ((info.flags & CLAP_PARAM_IS_BYPASS) != 0, (int) i == ExpectedParameters::bypassIndex) << expected.name;

        // A fresh instance must stand at the defaults it announces.
        EXPECT_NEAR (instance->getParamValue (i), expected.defaultValue, 1.0e-6) << expected.name;
        EXPECT_EQ (instance->valueToText (i, info.default_value), expected.defaultText) << expected.name;
    }

    clap_param_info_t info {};
    EXPECT_FALSE (instance->params->get_info (plugin, ExpectedParameters::count, &info));
    double value = 0.0;
    // Here the argument is an id and not an index, and an unknown one has to be refused as well.
    EXPECT_FALSE (instance->params->get_value (plugin, 1000, &value));
}

TEST_F (ClapHosting, TextsReadBackAsTheValueTheyShow)
{
    for (const auto& sample : ExpectedParameters::textSamples)
    {
        EXPECT_EQ (instance->valueToText ((clap_id) sample.index, sample.value), sample.text) << sample.index;
        // A value no parameter can have, so a conversion that reports success without writing a
        // result is caught.
        double value = -1.0;
        ASSERT_TRUE (instance->textToValue ((clap_id) sample.index, sample.text, value)) << sample.text;
        // A shown text is rounded, so the value read back may differ from the one that was shown;
        // the table says by how much for each sample.
        EXPECT_NEAR (value, sample.value, sample.readBackTolerance + 1.0e-6) << sample.text;
    }

    // Every parameter: a shown text reads back to a value that shows the same text.
    for (clap_id id = 0; id < (clap_id) ExpectedParameters::count; ++id)
    {
        for (float shown : ExpectedParameters::roundTripValues)
        {
            const auto text = instance->valueToText (id, shown);
            double value = -1.0;
            ASSERT_TRUE (instance->textToValue (id, text, value)) << text;
            // Compares texts and not values: several nearby values can share one rounded text, and
            // what counts is that typing in a shown text leaves the display as it was.
            EXPECT_EQ (instance->valueToText (id, value), text)
                << ExpectedParameters::table[id].name << " at " << shown << " reads back as " << value;
        }
    }
}

TEST_F (ClapHosting, RendersFiniteAudioFromClapNotesAndMidi)
{
    ASSERT_TRUE (instance->activate (sampleRate, 1, maxFrames));

    InputEvents in;
    OutputEvents out;
    in.noteOn (0, 48, 0.5);       // short section, CLAP note
    in.midi (300, 0x90, 72, 100); // long section, MIDI
    // In MIDI a note-on with velocity 0 means note-off, so the softest CLAP notes have to be
    // raised to 1 or they would silence a note instead of starting one.
    in.noteOn (301, 50, 0.001);   // rounds to MIDI velocity 0, must stay a note-on

    float peak = 0.0f, firstBlockPeak = 0.0f;
    // 94 blocks of 512 frames are 48128 samples, just over a second at 48 kHz.
    for (int block = 0; block < 94; ++block) // about a second
    {
        ASSERT_NE (instance->process (maxFrames, in, out), CLAP_PROCESS_ERROR);
        const float blockPeak = peakOf (instance->getOutput());
        ASSERT_TRUE (std::isfinite (blockPeak)) << "block " << block;
        peak = std::max (peak, blockPeak);
        if (block == 0)
        {
            firstBlockPeak = blockPeak;
            // The notes go in once. The output list is not cleared, so a note passed on a second
            // time in any later block would show up in the count below.
            in.clear();
        }
    }
    // Blocks of odd lengths, down to a single sample.
    for (std::uint32_t frames : { 1u, 2u, 3u, 511u, 0u })
    {
        // A block of 0 frames is among them; it must be accepted without an error, although there
        // is nothing to render.
        ASSERT_NE (instance->process (frames, in, out), CLAP_PROCESS_ERROR);
        ASSERT_TRUE (std::isfinite (peakOf (instance->getOutput())));
    }
    std::printf ("[ CLAP     ] peak of the first block: %.6f, of one second after two notes: %.6f\n",
                 (double) firstBlockPeak, (double) peak);
    // The notes sound at once, in the block that brings them, and well above any noise floor.
    EXPECT_GT (firstBlockPeak, 0.05f);

    // The processor hands its MIDI input on unchanged (it declares a MIDI output), and the
    // adapter pushes it to output note port 0: the three notes come back at their
    // offsets, with CLAP velocities mapped onto MIDI's 1..127, and nothing else comes.
    std::vector<const clap_event_midi_t*> midiOut;
    for (std::size_t i = 0; i < out.size(); ++i)
    {
        EXPECT_NE (out[i].type, CLAP_EVENT_MIDI_SYSEX) << "event " << i;
        // Type numbers have their meaning within an event space, so both are checked before the
        // cast. The pointers lead into out, which must stay unchanged while midiOut is in use.
        if (out[i].type == CLAP_EVENT_MIDI && out[i].space_id == CLAP_CORE_EVENT_SPACE_ID)
            midiOut.push_back (reinterpret_cast<const clap_event_midi_t*> (&out[i]));
    }
    // Fatal on purpose: the loop below uses the same index for expected, which has three entries.
    ASSERT_EQ (midiOut.size(), 3u);
    struct Expected
    {
        std::uint32_t time;
        std::uint8_t status, key, velocity;
    };
    // Velocity 0.5 comes back as 64 and 0.001 as 1, while the note sent as MIDI keeps its 100.
    // Status 0x90 is a note-on on the first channel.
    const Expected expected[] = { { 0, 0x90, 48, 64 }, { 300, 0x90, 72, 100 }, { 301, 0x90, 50, 1 } };
    for (std::size_t i = 0; i < midiOut.size(); ++i)
    {
        EXPECT_EQ (midiOut[i]->header.size, (std::uint32_t) sizeof (clap_event_midi_t)) << "event " << i;
        EXPECT_EQ (midiOut[i]->port_index, 0u) << "event " << i;
        EXPECT_EQ (midiOut[i]->header.time, expected[i].time) << "event " << i;
        EXPECT_EQ (midiOut[i]->data[0], expected[i].status) << "event " << i;
        EXPECT_EQ (midiOut[i]->data[1], expected[i].key) << "event " << i;
        EXPECT_EQ (midiOut[i]->data[2], expected[i].velocity) << "event " << i;
    }
    // Counted by our host; any call made on the wrong thread during the test would leave this
    // above zero.
    EXPECT_EQ (instance->getHost().threadViolations.load(), 0);
}

TEST_F (ClapHosting, ParameterEventInsideABlockReachesTheParameter)
{
    ASSERT_TRUE (instance->activate (sampleRate, 1, maxFrames));
    constexpr clap_id reverbWet = 27, masterGain = 30;

    InputEvents in;
    OutputEvents out;
    in.noteOn (0, 48, 1.0);
    // The changes at 100 and 400 fall inside the 512-frame block, so the plug-in has to apply them
    // between parts of one process call.
    in.paramValue (100, reverbWet, 0.65);
    in.midi (200, 0x90, 72, 90); // after the change: rendered in the block's second part
    in.paramValue (400, masterGain, 0.5);
    ASSERT_NE (instance->process (maxFrames, in, out), CLAP_PROCESS_ERROR);
    ASSERT_TRUE (std::isfinite (peakOf (instance->getOutput())));

    EXPECT_NEAR (instance->getParamValue (reverbWet), 0.65, 1.0e-6);
    EXPECT_NEAR (instance->getParamValue (masterGain), 0.5, 1.0e-6);

    // The host's own change is not echoed back to it as a change of the plug-in's.
    for (std::size_t i = 0; i < out.size(); ++i)
        EXPECT_NE (out[i].type, CLAP_EVENT_PARAM_VALUE) << "event " << i;

    // Nor later, once the plug-in has shown the host's values in its editor (which it
    // does from a timer on its message thread).
    std::this_thread::sleep_for (std::chrono::milliseconds (150));
    {
        // With no input at all, any value event in this block could come from the plug-in alone.
        InputEvents none;
        OutputEvents later;
        ASSERT_NE (instance->process (maxFrames, none, later), CLAP_PROCESS_ERROR);
        for (std::size_t i = 0; i < later.size(); ++i)
            EXPECT_NE (later[i].type, CLAP_EVENT_PARAM_VALUE) << "event " << i;
        // A request here would mean that the plug-in took the host's values for edits made by the
        // user, and the two could start sending changes back and forth.
        EXPECT_EQ (instance->getHost().flushRequests.load(), 0);
    }

    // MIDI passed through keeps its offset across the split: the note before the
    // change and the one after it come out once each, where they went in.
    std::vector<std::pair<int, std::uint32_t>> passedOn;
    for (std::size_t i = 0; i < out.size(); ++i)
        if (out[i].type == CLAP_EVENT_MIDI)
        {
            const auto& midi = reinterpret_cast<const clap_event_midi_t&> (out[i]);
            // The key identifies the note and the header gives its offset in the block. Comparing
            // the whole list checks order, offsets and the absence of duplicates together.
            passedOn.emplace_back ((int) midi.data[1], midi.header.time);
        }
    const std::vector<std::pair<int, std::uint32_t>> sent = { { 48, 0u }, { 72, 200u } };
    EXPECT_EQ (passedOn, sent);

    // A value outside the range is clamped; one that is not a number is ignored.
    in.clear();
    // 7.0 has to end up as 1.0, the top of the range.
    in.paramValue (0, reverbWet, 7.0);
    ASSERT_NE (instance->process (64, in, out), CLAP_PROCESS_ERROR);
    EXPECT_NEAR (instance->getParamValue (reverbWet), 1.0, 1.0e-6);
    in.clear();
    in.paramValue (0, reverbWet, std::nan (""));
    // No parameter has this id. The event must be passed over without an error, and the wet level
    // from the step above must stay at 1.0.
    in.paramValue (0, 999, 0.5);
    ASSERT_NE (instance->process (64, in, out), CLAP_PROCESS_ERROR);
    EXPECT_NEAR (instance->getParamValue (reverbWet), 1.0, 1.0e-6);

    // flush() while active runs on the audio thread.
    in.clear();
    in.paramValue (0, reverbWet, 0.25);
    // CLAP ties flush() to the audio thread while the plug-in is active and to the main thread
    // otherwise, so calling it directly here would break the host's side of the rules.
    instance->onAudioThread ([&] { instance->params->flush (instance->get(), in.get(), out.get()); });
    EXPECT_NEAR (instance->getParamValue (reverbWet), 0.25, 1.0e-6);
    EXPECT_EQ (instance->getHost().threadViolations.load(), 0);
}

TEST_F (ClapHosting, FlushWhileInactiveSetsValues)
{
    // Ids 0 and 34 are the two ends of the table of thirty-five.
    flushValues (*instance, { { 0, 0.3 }, { 34, 0.9 } });
    EXPECT_NEAR (instance->getParamValue (0), 0.3, 1.0e-6);
    EXPECT_NEAR (instance->getParamValue (34), 0.9, 1.0e-6);
    // Values that came from the host must not make the plug-in ask for a flush of its own.
    EXPECT_EQ (instance->getHost().flushRequests.load(), 0);
}

TEST_F (ClapHosting, StateRoundTripsInChunksIntoASecondInstance)
{
    const std::vector<std::pair<clap_id, double>> changes = {
        { 0, 0.25 },
        { 12, 0.8 },
        { 20, 0.125 },
        { 27, 0.6 },
        { 30, 0.4 },
        { 34, 0.33 },
    };
    flushValues (*instance, changes);

    int writeCalls = 0;
    const auto state = saveState (*instance, 7, &writeCalls);
    // At least nine bytes, so a save in pieces of seven needs more than one write.
    ASSERT_GT (state.size(), 8u);
    // The division rounds up: 15 bytes give 21 / 7 = 3 calls, and 14 give 20 / 7 = 2. One call
    // more would mean a write that moved nothing or started over.
    EXPECT_EQ (writeCalls, (int) ((state.size() + 6) / 7)) << "every write call took its seven bytes";

    Instance second (module, pluginId);
    ASSERT_TRUE (second.isValid());
    ChunkedInputStream stream (state, 7);
    ASSERT_TRUE (second.state->load (second.get(), stream.get()));
    // More calls than full chunks: 14 bytes need a third call that finds the end of the stream,
    // and 15 need one for the last byte.
    EXPECT_GT (stream.readCalls, (int) (state.size() / 7));

    // Covers all parameters, so the ones left alone must also agree and not just the six that were
    // changed.
    for (clap_id id = 0; id < (clap_id) ExpectedParameters::count; ++id)
        EXPECT_NEAR (second.getParamValue (id), instance->getParamValue (id), 1.0e-6) << ExpectedParameters::table[id].name;
    // The settings that are no parameters come along too: the second instance saves the same state.
    EXPECT_EQ (saveState (second, 1 << 20), state);

    // Loading tells the host to read the values back, and tells it no changes.
    EXPECT_GE (second.getHost().valueRescans.load(), 1);
    EXPECT_EQ (second.getHost().flushRequests.load(), 0);
    EXPECT_EQ (second.getHost().threadViolations.load(), 0);
}

TEST_F (ClapHosting, StateCarriesEffectOrderPlaySettingsAndPresetPath)
{
    // Everything a state carries besides the parameters, each away from its default;
    // the effect order is a whole permutation that moves every effect.
    struct Setting
    {
        const char* attribute;
        const char* value;
    };
    // The preset path has a space, an ampersand and quotes in it, so a missing escape on either
    // the way in or the way out would damage it.
    const Setting settings[] = {
        { "Module0", "2" },
        { "Module1", "0" },
        { "Module2", "3" },
        { "Module3", "1" },
        { "Tuned", "1" },
        { "Velocity", "1" },
        { "Dynamic", "2" },
        { "OneShot", "0" },
        { "Mono", "0" },
        { "NoteShort", "36" },
        { "NoteLong", "84" },
        { "NoteSplit", "66" },
        { "Loop", "1" },
        { "Loop2", "1" },
        { "Env1Lin", "0" },
        { "Env2Lin", "0" },
        { "Preset", "/tmp/vemo presets/Dark & \"Open\".qxp" },
        { "ParameterLock", "Reverb Size|Master Gain" },
    };
    // The values are kept as text so that they go into the XML exactly as written; the checks
    // convert them with stod.
    const std::pair<clap_id, const char*> values[] = { { 0, "0.25" }, { 12, "0.8" }, { 27, "0.6" }, { 30, "0.4" }, { 34, "0.33" } };

    const auto fresh = unwrapStateXml (saveState (*instance, 1 << 20));
    ASSERT_TRUE (fresh.has_value()) << "the state is not the framework's envelope";
    for (const auto& setting : settings)
    {
        const auto value = attributeOf (*fresh, setting.attribute);
        ASSERT_TRUE (value.has_value()) << setting.attribute << " is missing from a fresh state";
        // A value equal to the default would come back even if loading ignored it, so the test
        // first makes sure that they differ.
        EXPECT_NE (*value, setting.value) << setting.attribute << " would not show a round trip";
    }

    // The state is put together by hand, so loading is tested against fixed names and not just
    // against whatever this plug-in saves itself.
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Vemo_SETTINGS";
    for (const auto& setting : settings)
        xml += std::string (" ") + setting.attribute + "=\"" + escapeAttribute (setting.value) + "\"";
    for (const auto& [id, value] : values)
    {
        std::string attribute = ExpectedParameters::table[id].name;
        // A parameter's attribute is its name without spaces, so Master Gain becomes MasterGain.
        attribute.erase (std::remove (attribute.begin(), attribute.end(), ' '), attribute.end());
        xml += " " + attribute + "=\"" + value + "\"";
    }
    xml += "/>";

    // Into the first instance in small chunks, then on into a second one.
    ChunkedInputStream built (wrapStateXml (xml), 5);
    ASSERT_TRUE (instance->state->load (instance->get(), built.get()));
    for (const auto& [id, value] : values)
        EXPECT_NEAR (instance->getParamValue (id), std::stod (value), 1.0e-6) << ExpectedParameters::table[id].name;
    // Parameter 20 is not written into the XML above, so this shows what loading does with an
    // absent value.
    EXPECT_NEAR (instance->getParamValue (20), ExpectedParameters::table[20].defaultValue, 1.0e-6) << "absent: the default";

    // What the first instance saves is what the second one loads, so a setting has to survive a
    // load and a save twice over to reach secondState.
    const auto firstState = saveState (*instance, 7);
    Instance second (module, pluginId);
    ASSERT_TRUE (second.isValid());
    ChunkedInputStream stream (firstState, 7);
    ASSERT_TRUE (second.state->load (second.get(), stream.get()));
    const auto secondState = saveState (second, 7);

    const auto first = unwrapStateXml (firstState), copy = unwrapStateXml (secondState);
    ASSERT_TRUE (first.has_value());
    ASSERT_TRUE (copy.has_value());
    for (const auto& setting : settings)
    {
        // A missing attribute turns into a readable text that matches none of the settings, so it
        // fails with a clear message and the loop goes on to the next.
        EXPECT_EQ (attributeOf (*first, setting.attribute).value_or ("(missing)"), setting.value) << setting.attribute;
        EXPECT_EQ (attributeOf (*copy, setting.attribute).value_or ("(missing)"), setting.value) << setting.attribute;
    }
    for (clap_id id = 0; id < (clap_id) ExpectedParameters::count; ++id)
        EXPECT_NEAR (second.getParamValue (id), instance->getParamValue (id), 1.0e-6) << ExpectedParameters::table[id].name;

    // Nothing else is lost or added on the way: the second instance saves what it was given.
    EXPECT_EQ (*copy, *first);
    EXPECT_EQ (second.getHost().threadViolations.load(), 0);
}

TEST_F (ClapHosting, StateLoadRefusesEmptyAndEndlessStreams)
{
    ChunkedInputStream empty ({}, 7);
    // A stream that ends before its first byte must be reported as a failure, not taken as a state
    // full of defaults.
    EXPECT_FALSE (instance->state->load (instance->get(), empty.get()));

    ChunkedInputStream endless ({}, 1 << 20);
    // The stream does not come to an end, so the plug-in has to stop reading at a limit of its
    // own; without one this call would not return.
    endless.endless = true;
    EXPECT_FALSE (instance->state->load (instance->get(), endless.get()));

    // Still works afterwards.
    const auto state = saveState (*instance, 1 << 20);
    ChunkedInputStream stream (state, 1 << 20);
    // The two refusals must leave nothing behind that keeps a proper state from loading.
    EXPECT_TRUE (instance->state->load (instance->get(), stream.get()));
}

TEST_F (ClapHosting, ActivationFollowsTheRules)
{
    // Goes straight to the plug-in's function, as does the second refused call below, to test its
    // own answer without our host's wrapper in between.
    EXPECT_FALSE (instance->get()->activate (instance->get(), 0.0, 1, maxFrames));
    ASSERT_TRUE (instance->activate (sampleRate, 1, maxFrames));
    // The refused call must leave the running activation as it was, so that the deactivation below
    // still has its counterpart.
    EXPECT_FALSE (instance->get()->activate (instance->get(), sampleRate, 1, maxFrames)) << "already active";
    instance->deactivate();
    // Activating again at another rate and a larger block.
    ASSERT_TRUE (instance->activate (44100.0, 32, 4096));
    InputEvents in;
    OutputEvents out;
    in.noteOn (0, 60, 1.0);
    ASSERT_NE (instance->process (4096, in, out), CLAP_PROCESS_ERROR);
    ASSERT_TRUE (std::isfinite (peakOf (instance->getOutput())));
}

TEST (ClapLifecycle, RunsTwiceInOneModuleAndAcrossReloads)
{
    for (int load = 0; load < 2; ++load)
    {
        // Local to the loop body, so the module is released at the end of each pass and the second
        // pass loads it again. State that outlives an unload, or is missing after a reload, would
        // show there.
        Module module (VEMO_CLAP_PATH);
        ASSERT_TRUE (module.isLoaded()) << module.getError();
        for (int run = 0; run < 2; ++run)
        {
            // Both loops reach the same lines in runLifecycle, so a failure message needs the load
            // and the run to tell which pass it came from.
            SCOPED_TRACE ("module load " + std::to_string (load) + ", run " + std::to_string (run));
            // A fatal failure inside the helper leaves the helper alone, and the remaining runs
            // still take place.
            runLifecycle (module);
        }
    }
}
