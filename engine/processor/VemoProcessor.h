#pragma once

#include <array>
#include <atomic>
#include <functional>

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "engine/processor/AlertQueue.h"
#include "engine/dsp/BitCrusher.h"
#include "engine/dsp/EnvelopeFollower.h"
#include "engine/processor/FixedTexts.h"
#include "engine/processor/FloatParameter.h"
#include "engine/processor/InstanceParts.h"
#include "engine/dsp/LinearSmoother.h"
#include "engine/voices/NoiseSynth.h"
#include "engine/processor/ParameterIndex.h"
#include "engine/dsp/PlateReverb.h"
#include "engine/dsp/RingModOscillator.h"
#include "engine/voices/RetiredSounds.h"
#include "engine/voices/SampleSynth.h"
#include "engine/dsp/StateVariableFilter.h"
#include "engine/processor/VemoThread.h"
#include "engine/processor/VornikProcessor.h"
#include "engine/dsp/WavetableLfo.h"

// Where the play settings start, and what a state or settings file without them means.
namespace PlaySettingDefaults
{
constexpr bool tuned = false;
constexpr bool velocity = false;
constexpr int velocityCurve = vornik::VelocityCurve::linear;
constexpr bool oneShot = true;
constexpr bool mono = true;
constexpr int noteShort = 48;
constexpr int noteLong = 72;
constexpr int noteSplit = 60;
} // namespace PlaySettingDefaults

// The instrument: two key sections of noise and sample voices, four effects in a
// user-set order, master gain and an optional limiter.
class VemoProcessor : public VornikProcessor
{
public:
    VemoProcessor();
    ~VemoProcessor() override;

    //==========================================================================
    // Framework overrides
    juce::int32 getAAXPluginIDForMainBusConfig (const juce::AudioChannelSet& mainInputLayout,
                                                const juce::AudioChannelSet& mainOutputLayout,
                                                bool idForAudioSuite) const override;
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return true; }
    bool isMidiEffect() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    // Hosts list the one program by name and treat an empty one as a fault; nothing is
    // stored under it, so it is simply the product's name.
    const juce::String getProgramName (int) override { return getName(); }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;
    juce::AudioProcessorParameter* getBypassParameter() const override;

    //==========================================================================
    // Parameters
    FloatParameter* getParameterByIndex (int index) const noexcept;
    float getParameterValue (int index) const noexcept;
    // Pushes a parameter's value into the engine objects it drives.
    void routeParameter (int index, float value);
    // Re-applies a parameter's own value so rate-dependent targets are recomputed.
    void reapplyParameter (int index);
    void clearLfoTargets (bool all);
    void setFilterFrequency (float x);
    // The filter's cutoff in Hz for a "Filter Frequency" value (clamped to 0..1).
    static float cutoffForFilterValue (double x) noexcept;

    // Sizes the scratch buffers to two channels of n samples; grows only, then clears.
    void prepareScratchBuffers (int numSamples);

    //==========================================================================
    // Render chain (audio thread)
    void renderBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi, int numSamples);
    void renderNoiseLayer (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi, int numSamples);
    // Into a cleared target; false when both slots were silent and the target stays clear.
    bool renderSampleLayer (juce::AudioBuffer<float>& target, juce::MidiBuffer& midi, int numSamples);
    void processRingModSlot (float* left, float* right, int numSamples);
    void processFilterSlot (juce::AudioBuffer<float>& buffer, int numSamples);
    // Steps the shared LFO as a destination that does not need its values.
    void skipMainLfo (int numSamples) noexcept;

    // Replaces the whole effect order in one step: a block renders with the order from
    // before or after, never a mix of the two with one effect twice.
    void publishModuleOrder (const std::array<int, 4>& order);
    // The order one block renders with (audio thread): the entries as last published
    // completely, or as written directly when no publishing is under way.
    std::array<int, 4> readModuleOrderForBlock() noexcept;
    void processReverbSlot (juce::AudioBuffer<float>& buffer, juce::AudioBuffer<float>& scratch, int numSamples);

    //==========================================================================
    // Play settings: each stores the value, then pushes it into the voices.
    void setNoteSplit (int note);
    void setNoteShort (int note);
    void setNoteLong (int note);
    void setSampleLoop (bool on, int slot);
    void setEnvelopeLinear (bool linear, int section);
    void setTuned (bool on);
    void setVelocity (bool on);
    void setVelocityCurve (int curve);
    void setOneShot (bool on);
    void setMono (bool on);

    // The play settings a state carries and the global settings file carries too, in the
    // order they are written and applied: the key both use, the default for a missing
    // key (and the processor's own starting value), and how the processor reads and
    // applies it. Switches are stored as 0 and 1.
    struct SharedPlaySetting
    {
        const char* key;
        bool isSwitch;
        int defaultValue;
        int (*read) (const VemoProcessor&);
        void (*apply) (VemoProcessor&, int);
    };
    static const std::array<SharedPlaySetting, 8> sharedPlaySettings;

    //==========================================================================
    // State: the element that carries the whole sound, and the ways it travels.
    static juce::String stateTag();
    std::unique_ptr<juce::XmlElement> createStateXml();
    // Returns whether the element was applied (it is null or has another tag otherwise).
    bool applyStateXml (const juce::XmlElement* state, bool isPreset);
    bool loadPresetFile (const juce::String& path);
    // Empty on success, else the text to show.
    juce::String savePresetFile (const juce::String& path);
    juce::String getInitPresetPath();
    void loadInitPreset();
    void copyStateToClipboard();
    void pasteStateFromClipboard();

    //==========================================================================
    // Sample slots (slot 0 plays in the short section, slot 1 in the long one)
    bool loadSampleIntoSlot (const juce::String& path, int slot);
    // Why a file would be refused as a slot's sample, found without touching any slot,
    // so that a refused choice can leave the slot's previous sample playing.
    enum class SampleRefusal
    {
        none,
        notAFile,
        unknownFormat,
        unreadable,
        tooLong
    };
    SampleRefusal checkSampleFile (const juce::String& path);
    // Checks the file first and loads it only when it would be accepted.
    SampleRefusal loadSampleKeepingPrevious (const juce::String& path, int slot);
    static constexpr double longestLoadableSeconds = 20.0;
    // The text of the alert for a refused file.
    static juce::String sampleRefusalMessage (SampleRefusal refusal);
    // Any thread: tells the user a file was refused, with the alert a refused drop shows,
    // whether or not the editor is open (a restored state, a located file).
    void postSampleRefusal (SampleRefusal refusal);
    // Any thread: a warning box through alerts; the same title and message, shown or
    // waiting, is not asked twice.
    void postWarning (const juce::String& title, const juce::String& message);

    // A slot's path: the loader thread and a host's state restore write the paths while
    // the editor reads them, so every access outside the slot code goes through these.
    juce::String getSamplePath (int slot) const;
    void setSamplePath (int slot, const juce::String& path);
    void clearSampleSlot (int slot);
    bool linkSampleSlots();
    void unlinkSampleSlots();
    // Reopens the slots in slotMask and rebuilds their sounds; no length check.
    // Runs on the sample-loading thread (or the caller's thread).
    void reloadSampleSlots (int slotMask, const std::function<bool()>& shouldStop = {});
    // The slots the sample mode works on: slot 0, slot 1 or both.
    int selectedSlotMask() const noexcept;
    // Starts the background reload of the given slots (by default those the sample mode selects).
    void startBackgroundReload (int slotMask = -1);
    VemoThread& getSampleLoader() noexcept { return sampleLoader; }
    // Replaced sample sounds a releasing voice still plays; they are freed off the audio thread.
    int getNumRetiredSounds() const { return retiredSounds.getNumWaiting(); }
    void releaseRetiredSounds() { retiredSounds.releaseUnused(); }

    // The file of a stored slot path has gone: ask the user to locate it (message thread).
    void askToLocateMissingSample (int slot, const juce::String& missingPath);
    // What the "Sample not found" box and the "Locate" chooser lead to.
    static void onSampleNotFoundSlot0 (int result, VemoProcessor* processor, const juce::String& fileName);
    static void onSampleNotFoundSlot1 (int result, VemoProcessor* processor, const juce::String& fileName);
    void onLocateResult (int slot, const juce::File& chosen);
    // Tests replace this to see the box instead of a window.
    std::function<void (int slot, const juce::String& fileName, const juce::String& fullPath)> showMissingSampleBox;

    // Holds the audio callback off (it renders silence) until released; holds nest,
    // so a load that ends never resumes what another operation still holds.
    void holdProcessing();
    void releaseProcessing();
    // One hold for as long as it lives.
    struct ProcessingHold
    {
        explicit ProcessingHold (VemoProcessor& p) : processor (p) { processor.holdProcessing(); }
        ~ProcessingHold() { processor.releaseProcessing(); }
        VemoProcessor& processor;
        JUCE_DECLARE_NON_COPYABLE (ProcessingHold)
    };

    // Opens a WAV or AIFF reader chosen by the file's ending; null for any other ending.
    std::unique_ptr<juce::AudioFormatReader> openSampleReader (const juce::File& file);
    // A header that gives no playable audio (rate, length, channels) is refused.
    static bool readerLooksPlayable (const juce::AudioFormatReader& reader) noexcept;

    // Reads the maker-wide and the product settings into the processor (construction).
    void loadGlobalSettings();
    // Writes the window size, the limiter, the sample folder and the play settings to
    // the product settings file; returns whether the file was written.
    bool saveGlobalSettings();

    //==========================================================================
    // Synthesisers
    void createSynths();
    // Makes every voice's per-hit variation repeatable (tests, render comparisons).
    void seedVoiceRandomness (juce::int64 seed);

    // Calls f on every noise (sample) voice of a section, 0 short and 1 long; a missing
    // synthesiser is skipped. Each voice is fetched under its synthesiser's lock.
    template <typename Function>
    void forEachNoiseVoice (int section, Function&& f)
    {
        forEachVoiceOf<vornik::NoiseVoice> (noiseSynths, section, f);
    }
    template <typename Function>
    void forEachSampleVoice (int section, Function&& f)
    {
        forEachVoiceOf<vornik::SampleVoice> (sampleSynths, section, f);
    }
    // Both kinds: f takes either voice (a generic lambda).
    template <typename Function>
    void forEachVoice (int section, Function&& f)
    {
        forEachNoiseVoice (section, f);
        forEachSampleVoice (section, f);
    }

    bool sectionSynthsExist (int section) const noexcept
    {
        return noiseSynths[(size_t) section] != nullptr && sampleSynths[(size_t) section] != nullptr;
    }

    static juce::BigInteger sectionKeys (int section, int split);

    // Readable, for the editor and the tests.
    int getNoiseStereoDelaySamples() const noexcept;

    //==========================================================================
    // Data model shared with the editor and the persistence code. Fields the audio
    // thread reads while other threads write them are atomics.
    std::array<FloatParameter*, ParameterIndex::count> parameterTable {};
    VemoThread sampleLoader { *this };

    juce::AudioBuffer<float> monoRenderBuffer;
    juce::AudioBuffer<float> sampleLayerBuffer;
    juce::WavAudioFormat wavFormat;
    juce::AiffAudioFormat aiffFormat;
    std::array<std::unique_ptr<vornik::NoiseSynth>, 2> noiseSynths;
    std::array<std::unique_ptr<vornik::SampleSynth>, 2> sampleSynths;
    vornik::RetiredSounds retiredSounds;
    std::array<std::unique_ptr<juce::AudioFormatReader>, 2> sampleReaders;
    std::array<StateVariableFilter, 2> filterStages;

    LinearSmoother<double> filterGain { 0.01 };
    juce::AudioBuffer<float> reverbBuffer;
    PlateReverb reverb;
    LinearSmoother<float> reverbWetGain { 0.01f };
    RingModOscillator ringModOscillator;
    LinearSmoother<float> ringModDepthGain { 0.01f };
    BitCrusher bitCrusher;
    LinearSmoother<float> noiseLevelGain { 0.01f };
    std::array<LinearSmoother<float>, 2> sampleGains { LinearSmoother<float> { 0.01f }, LinearSmoother<float> { 0.01f } };
    LinearSmoother<float> masterGain { 0.01f };

    struct NoiseStereoDelay
    {
        // The noise layer's right channel lags by 14 ms; the line holds that at rates up
        // to 756 kHz (longer at higher rates is cut to the line).
        static constexpr double delaySeconds = 0.014;
        static constexpr int capacity = 10584;
        std::array<float, capacity> samples {};
        int length = capacity;
        int readIndex = 0;
        int writeIndex = 0;
        // Zeros written in a row; from the line's length on it holds only zeros.
        int silentRun = 0;
    };
    NoiseStereoDelay noiseStereoDelay;

    std::atomic<bool> useGlobalSettings { false };
    std::atomic<bool> moduleLock { false };
    juce::AudioPlayHead::CurrentPositionInfo hostPosition;
    std::atomic<bool> autoPlayEnabled { false };
    // The auto-play pattern: a hit every quarter of a bar (a bar of four beats lasts
    // 240000 ms divided by the tempo in bpm), its note-off half-way to the next hit, and
    // after seven hits on the short key one on the long key. The starting tempo and
    // period stand until the first block whose tempo differs recomputes the period.
    static constexpr double autoPlayBarMillisecondsAtOneBpm = 240000.0;
    static constexpr double autoPlayStepOfBar = 0.25;
    static constexpr int autoPlayShortHitsPerLongHit = 7;
    static constexpr double autoPlayStartBpm = 111.11;
    static constexpr int autoPlayStartPeriod = 22050;
    // The tempo without a host position, the framework's default.
    static constexpr double fallbackTempoBpm = 120.0;
    double autoPlayBpm = autoPlayStartBpm;
    int autoPlayStep = 0;
    int autoPlayCount = 0;
    int autoPlayPeriod = autoPlayStartPeriod;

    struct LinkBackup
    {
        float pitch = 0.5f;
        float gain = 0.71f;
        float start = 0.0f;
        bool loop = false;
        juce::String path;
    };
    LinkBackup linkBackup;

    std::atomic<int> sampleMode { SampleMode::both };
    // The shared play settings start at their defaults (see sharedPlaySettings).
    std::atomic<int> noteSplit { PlaySettingDefaults::noteSplit };
    std::atomic<int> noteShort { PlaySettingDefaults::noteShort };
    std::atomic<int> noteLong { PlaySettingDefaults::noteLong };
    std::array<juce::String, 2> samplePaths; // see getSamplePath
    // Chosen in the editor; a restore on the host's thread looks in it for a missing sample.
    SharedText customSampleFolder;
    // The folder as a File, or none while the setting is no absolute path.
    juce::File getCustomSampleFolder() const
    {
        const auto path = customSampleFolder.get();
        return juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File();
    }
    std::atomic<int> lfoDestination { 0 };
    std::atomic<float> lfoAmountNoiseLevel { 0.0f };
    std::atomic<float> lfoAmountSampleGain { 0.0f };
    std::atomic<float> lfoAmountFilterCutoff { 0.0f };
    std::atomic<float> lfoAmountRingModDepth { 0.0f };
    WavetableLfo mainLfo;
    // The grain LFO of every noise voice (see NoiseSynth).
    WavetableLfo noiseGrainLfo;
    std::atomic<bool> env1Linear { true };
    std::atomic<bool> env2Linear { true };
    std::atomic<bool> loopSlot1 { false };
    std::atomic<bool> loopSlot2 { false };
    std::atomic<bool> limiterOn { false };
    std::atomic<bool> tuned { PlaySettingDefaults::tuned };
    std::atomic<bool> velocitySensitive { PlaySettingDefaults::velocity };
    std::atomic<bool> oneShot { PlaySettingDefaults::oneShot };
    std::atomic<bool> mono { PlaySettingDefaults::mono };
    std::atomic<int> velocityCurve { PlaySettingDefaults::velocityCurve };
    std::array<std::atomic<int>, 4> moduleOrder { { { 0 }, { 1 }, { 2 }, { 3 } } };
    std::array<juce::AudioBuffer<float>, 2> slotBuffers;
    std::array<std::atomic<float>, 2> activityLevels { { { 0.0f }, { 0.0f } } };
    std::array<EnvelopeFollower, 2> keyActivityMeters;
    // The news and update check of this instance; it waits for its thread when destroyed.
    vornik::OwnedPluginNotifications notifications =
        vornik::makePluginNotifications (FixedTexts::notificationsProductName());
    std::unique_ptr<juce::FileChooser> locateChooser;
    std::unique_ptr<juce::LookAndFeel> lookAndFeel;
    // The instance's message boxes, over its editor while one is open. A box still open
    // when the instance goes is closed unanswered.
    AlertQueue alerts { [this]() -> juce::Component* { return getActiveEditor(); } };

    static constexpr int voicesPerSynth = 16;

private:
    template <typename Voice, typename Synths, typename Function>
    static void forEachVoiceOf (Synths& synths, int section, Function& f)
    {
        auto* synth = synths[(size_t) section].get();
        if (synth == nullptr)
            return;
        for (int i = 0; i < synth->getNumVoices(); ++i)
            if (auto* voice = dynamic_cast<Voice*> (synth->getVoice (i)))
                f (*voice);
    }

    // A slot's file, read and decoded off the audio path, ready to be swapped in.
    struct DecodedSample
    {
        std::unique_ptr<juce::AudioFormatReader> reader;
        juce::SynthesiserSound::Ptr sound; // null when the file cannot be played
        bool tooLong = false;              // refused for its length alone
    };
    // What a state's sample paths come to, every file read before anything changes.
    struct SampleLoads
    {
        std::array<juce::String, 2> paths;
        std::array<bool, 2> missing { false, false };
        // Of the missing: a path where something stands that is no regular file. It is
        // kept as a missing one is, but there is no file to look for.
        std::array<bool, 2> notAFile { false, false };
        std::array<DecodedSample, 2> decoded;
    };

    void applyModuleOrder (const juce::XmlElement& state);
    SampleLoads prepareSampleLoads (std::array<juce::String, 2> paths, int mode);
    void applySampleLoads (SampleLoads loads, int mode);
    DecodedSample decodeSample (const juce::String& path, int slot, bool checkLength);
    // While processing is held.
    void installDecodedSample (int slot, DecodedSample decoded);
    bool loadDecodedIntoSlot (const juce::String& path, int slot, DecodedSample decoded);
    void stopAllNotes();
    // What both slots' "Sample not found" callbacks do: OK asks for the file.
    static void onSampleNotFound (int result, VemoProcessor* processor, int slot, const juce::String& fileName);
    void requestLocate (int slot, const juce::String& fileName);
    void setSlotParameter (int index, float value);

    // Odd while publishModuleOrder writes the entries; the block then keeps the order
    // it read last.
    std::atomic<unsigned> moduleOrderVersion { 0 };
    juce::SpinLock moduleOrderWriters;
    std::array<int, 4> blockModuleOrder { { 0, 1, 2, 3 } };

    // Loads, clears, links and the background reload of the slots never overlap.
    juce::CriticalSection slotLock;
    // Held only while one path is copied or replaced, never across file work.
    mutable juce::SpinLock samplePathGuard;
    int processingHolds = 0;

    JUCE_DECLARE_WEAK_REFERENCEABLE (VemoProcessor)

    void createParameters();
    void setSmootherSampleRates (double sampleRate);
    void prepareReverb();
    void feedKeyActivityMeters (const juce::MidiBuffer& midi, int numSamples);
    void addAutoPlayEvents (juce::MidiBuffer& midi, int numSamples);
    double readHostTempo();

    // The block's MIDI plus the auto-play events; reserved in prepareToPlay so that
    // a steady block size never grows it on the audio thread. Some hundreds of a host's
    // events fit in the reserve besides the pattern's one or two a block.
    static constexpr int autoPlayMidiBytes = 4096;
    juce::MidiBuffer autoPlayMidi;
    // One LFO value per sample while the LFO drives the sample gains.
    std::vector<float> sampleGainLfoValues;
    // The grain LFO's values for the block the noise voices render.
    std::vector<float> noiseGrainLfoValues;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VemoProcessor)
};
