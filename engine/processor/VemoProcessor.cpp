/*
 * Builds the instrument, fits it to a sample rate and block size, and takes it down again. The
 * constructor's order matters: the play settings are stored first, the synthesisers are then built
 * from them, and the parameters exist before the Init preset is loaded. prepareToPlay stores the
 * rate, hands it to the voices, oscillators, smoothers and effects, and re-applies the parameters
 * whose targets depend on it. The parameter table and the synthesisers are the shared state
 * through which the other operations reach the engine.
 */
#include "engine/processor/VemoProcessor.h"

#include "engine/processor/FixedTexts.h"

namespace
{
// Parameters re-applied after a rate change, in this order, so that every
// rate-dependent target is recomputed.
// The reverb's nine settings as the instrument voices it.
constexpr float reverbDefaults[9] = { 0.05f, 0.4f, 0.8f, 0.6f, 0.0f, 0.75f, 1.0f, 0.95f, 0.75f };

// A parameter whose target is worked out from the sample rate has to be listed here, or it keeps
// the target of the old rate after a change.
constexpr int rateDependentParameters[] = {
    ParameterIndex::ringModFreq,
    ParameterIndex::attackShort,
    ParameterIndex::attackLong,
    ParameterIndex::decayShort,
    ParameterIndex::decayLong,
    ParameterIndex::filterFrequency,
    ParameterIndex::filterResonance,
    ParameterIndex::lfoDestination,
};
} // namespace

VemoProcessor::VemoProcessor()
    : juce::AudioProcessor (BusesProperties().withOutput (FixedTexts::outputBusName(), juce::AudioChannelSet::stereo(), true))
{
    currentPresetPath = FixedTexts::initialPresetPath();
    setBypassed (false);

    // No synthesiser exists yet, so only the stored values matter here; createSynths passes them
    // to the voices.
    for (const auto& setting : sharedPlaySettings)
        setting.apply (*this, setting.defaultValue);
    loadGlobalSettings();
    // The editor's shared look-and-feel: one per instance, made once the settings are
    // read and before anything that plays.
    lookAndFeel = vornik::makeSharedLookAndFeel();

    // The entries are written directly instead of through publishModuleOrder, since no block can
    // render during construction.
    moduleOrder[0] = EffectCode::ringMod;
    moduleOrder[1] = EffectCode::crusher;
    moduleOrder[2] = EffectCode::filter;
    moduleOrder[3] = EffectCode::reverb;
    linkBackup = LinkBackup {};
    sampleMode = SampleMode::both;

    autoPlayEnabled = false;
    autoPlayBpm = autoPlayStartBpm;
    autoPlayStep = 0;
    autoPlayCount = 0;
    autoPlayPeriod = autoPlayStartPeriod;

    // createSynths passes on neither the loop switches nor the envelope shapes, so their setters
    // follow it; called earlier they would find no voices to push into.
    createSynths();
    limiterOn = false;
    setSampleLoop (false, 0);
    setSampleLoop (false, 1);
    setEnvelopeLinear (true, 0);
    setEnvelopeLinear (true, 1);

    prepareReverb();
    for (int index = 0; index < 9; ++index)
        reverb.setParameter (index, reverbDefaults[index]);
    reverb.prepare();

    filterStages[0].setMode (2); // high-pass
    filterStages[1].setMode (1); // band-pass
    lfoDestination = 0;

    // Until this has run the table holds null pointers, for which getParameterValue gives 0 and
    // reapplyParameter does nothing, so the preset has to come later.
    createParameters();
    loadInitPreset();
    // The news and update check starts last of all, once the Init preset has set the
    // defaults.
    vornik::startPluginNotifications (*notifications);
}

// The loader is declared before the synthesisers and readers, so member destruction alone would
// free it after them; hence the explicit stop. The -1 waits without a time limit instead of
// killing the thread.
VemoProcessor::~VemoProcessor()
{
    // The loader reloads sounds and readers; it must be gone before they are.
    sampleLoader.stopThread (-1);
    locateChooser.reset();
    lookAndFeel.reset();
    // Then the notifications object waits for its thread (a request still running is
    // cut short), before the synthesisers, readers and formats are freed with the members.
    notifications.reset();
}

void VemoProcessor::prepareReverb()
{
    reverb.setSampleRate ((float) currentSampleRate);
    // One millisecond in whole samples, rounded down: 44 at 44100 Hz.
    reverb.setUpdatePeriod ((int) (currentSampleRate / 1000.0));
    reverb.prepare();
}

juce::BigInteger VemoProcessor::sectionKeys (int section, int split)
{
    // With a split at 60 the short section asks for 0 to 59 and the long one for 60 to 126, so the
    // split note itself starts the long section.
    return section == 0 ? KeySet::range (0, split - 1) : KeySet::range (split, 126);
}

void VemoProcessor::createSynths()
{
    for (int section = 0; section < 2; ++section)
    {
        auto synth = std::make_unique<vornik::NoiseSynth>();
        for (int i = 0; i < voicesPerSynth; ++i)
        {
            // The synthesiser owns the voice once it is added; the raw pointer only serves the
            // setup below.
            auto* voice = new vornik::NoiseVoice();
            synth->addVoice (voice);
            voice->buildPartialOscillators();
            voice->setVelocity (velocitySensitive);
            voice->setVelocityCurve (velocityCurve);
            voice->setOneShot (oneShot);
        }
        synth->addSound (new vornik::NoiseSound (sectionKeys (section, noteSplit)));
        synth->setCurrentPlaybackSampleRate (currentSampleRate);
        noiseSynths[(size_t) section] = std::move (synth);

        // No sound yet: a slot gets one when a file is loaded into it.
        auto samples = std::make_unique<vornik::SampleSynth>();
        for (int i = 0; i < voicesPerSynth; ++i)
        {
            auto* voice = new vornik::SampleVoice();
            samples->addVoice (voice);
            // The voices share the LFO runs of their own synthesiser, never those of the other
            // section.
            voice->shareLfoRuns (samples->getLfoRuns());
            voice->setTuned (tuned);
            voice->setVelocity (velocitySensitive);
            voice->setVelocityCurve (velocityCurve);
            voice->setOneShot (oneShot);
            voice->setRootNote (section == 0 ? noteShort : noteLong);
        }
        samples->setCurrentPlaybackSampleRate (currentSampleRate);
        sampleSynths[(size_t) section] = std::move (samples);

        noiseSynths[(size_t) section]->setMono (mono);
        sampleSynths[(size_t) section]->setMono (mono);
    }
}

void VemoProcessor::seedVoiceRandomness (juce::int64 seed)
{
    // The seed counts on across both sections, noise voices before sample voices. From 100, the
    // short section's noise voices get 100 to 115 and its sample voices 116 to 131; the long
    // section starts at 132.
    for (int section = 0; section < 2; ++section)
        forEachVoice (section, [&seed] (auto& voice) { voice.setRandomSeed (seed++); });
}

void VemoProcessor::createParameters()
{
    for (int index = 0; index < ParameterIndex::count; ++index)
    {
        auto* parameter = new FloatParameter (FloatParameter::builtInDefault (index), FloatParameter::builtInName (index), index, this);
        parameterTable[(size_t) index] = parameter;
        // The base class takes ownership, so the table's pointers must not be deleted. Hosts see
        // parameters in the order they are added, which therefore follows ParameterIndex.
        addParameter (parameter);
    }
}

FloatParameter* VemoProcessor::getParameterByIndex (int index) const noexcept
{
    if (index < 0 || index >= ParameterIndex::count)
        return nullptr;
    return parameterTable[(size_t) index];
}

float VemoProcessor::getParameterValue (int index) const noexcept
{
    auto* parameter = getParameterByIndex (index);
    return parameter != nullptr ? parameter->getValue() : 0.0f;
}

void VemoProcessor::reapplyParameter (int index)
{
    // Uses setValue, not setValueNotifyingHost, so this call does not itself report a change to
    // the host.
    if (auto* parameter = getParameterByIndex (index))
        parameter->setValue (parameter->getValue());
}

juce::AudioProcessorParameter* VemoProcessor::getBypassParameter() const { return getParameterByIndex (ParameterIndex::bypass); }

//==============================================================================
juce::int32 VemoProcessor::getAAXPluginIDForMainBusConfig (const juce::AudioChannelSet&,
                                                           const juce::AudioChannelSet& mainOutputLayout,
                                                           bool idForAudioSuite) const
{
    const juce::int32 base = idForAudioSuite ? 0x6A796161 : 0x6A636161; // 'jyaa' and 'jcaa'
    // Stereo takes the id after the base, 0x6A636162 for the non-AudioSuite form, and any other
    // layout the base itself. Hosts tell the variants apart by id, so these values have to stay
    // stable.
    return base + (mainOutputLayout == juce::AudioChannelSet::stereo() ? 1 : 0);
}

bool VemoProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    // An instrument takes no main input; a disabled main output counts as 0 channels and is
    // refused below.
    if (layouts.getMainInputChannels() != 0)
        return false;
    const int outputs = layouts.getMainOutputChannels();
    return outputs == 1 || outputs == 2;
}

//==============================================================================
void VemoProcessor::setSmootherSampleRates (double sampleRate)
{
    // Every smoother of the processor is listed here; a new one has to be added or it misses rate
    // changes.
    reverbWetGain.reset (sampleRate);
    filterGain.reset (sampleRate);
    ringModDepthGain.reset (sampleRate);
    noiseLevelGain.reset (sampleRate);
    sampleGains[0].reset (sampleRate);
    sampleGains[1].reset (sampleRate);
    masterGain.reset (sampleRate);
}

void VemoProcessor::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    // A host may pass a rate or block size of zero; the defaults keep the later divisions and
    // buffer sizes meaningful.
    currentSampleRate = sampleRate > 0.0 ? sampleRate : defaultSampleRate;
    currentBlockSize = samplesPerBlock >= 1 ? samplesPerBlock : defaultBlockSize;

    prepareScratchBuffers (currentBlockSize);

    auto& delay = noiseStereoDelay;
    // Places the read position behind the write position and wraps it into the line. At 44100 Hz
    // the lag is 617 samples, so a write index of 0 gives -617, which becomes 9967.
    delay.readIndex = delay.writeIndex - getNoiseStereoDelaySamples();
    while (delay.readIndex < 0)
        delay.readIndex += delay.length;

    for (int section = 0; section < 2; ++section)
    {
        if (auto* synth = noiseSynths[(size_t) section].get())
            synth->setCurrentPlaybackSampleRate (currentSampleRate);
        if (auto* synth = sampleSynths[(size_t) section].get())
            synth->setCurrentPlaybackSampleRate (currentSampleRate);
        forEachVoice (section, [this] (auto& voice) { voice.prepare (currentSampleRate); });
    }

    ringModOscillator.prepare (currentSampleRate);
    mainLfo.prepare (currentSampleRate);
    noiseGrainLfo.prepare (currentSampleRate);
    setSmootherSampleRates (currentSampleRate);

    // The voices, oscillators, LFOs and smoothers have the new rate by now; earlier, targets would
    // be computed against the old one.
    for (int index : rateDependentParameters)
        reapplyParameter (index);

    for (auto& stage : filterStages)
        stage.prepare (currentSampleRate);
    prepareReverb();
    reverb.prepare();
    bitCrusher.prepare (currentSampleRate);

    // Room for the block's events and a few auto-play notes, so steady blocks never grow it.
    autoPlayMidi.ensureSize (autoPlayMidiBytes);
    // Clearing drops the events but keeps the reserved storage.
    autoPlayMidi.clear();
    // Sized here, one value per sample of the block, so the audio thread need not allocate them
    // for blocks up to this size.
    sampleGainLfoValues.assign ((size_t) currentBlockSize, 0.0f);
    noiseGrainLfoValues.assign ((size_t) currentBlockSize, 0.0f);
}

int VemoProcessor::getNoiseStereoDelaySamples() const noexcept
{
    // The cap is one below the length because a lag of the full length would wrap onto the write
    // position and mean no delay. At 800000 Hz, 11200 samples become 10583.
    return juce::jmin (noiseStereoDelay.length - 1, (int) std::floor (NoiseStereoDelay::delaySeconds * currentSampleRate));
}

void VemoProcessor::releaseResources()
{
    // No buffer or synthesiser is freed here, so playback can resume after another prepareToPlay.
    for (auto& stage : filterStages)
        stage.reset();
    reverb.prepare();
}

void VemoProcessor::prepareScratchBuffers (int numSamples)
{
    for (auto* buffer : { &monoRenderBuffer, &reverbBuffer, &sampleLayerBuffer, &slotBuffers[0], &slotBuffers[1] })
    {
        // The last flag keeps the existing storage when it is large enough, so a smaller block
        // does not reallocate. The old contents are not wiped by setSize, hence the clear that
        // follows.
        buffer->setSize (2, numSamples, false, false, true);
        buffer->clear();
    }
}

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter() { return new VemoProcessor(); }
