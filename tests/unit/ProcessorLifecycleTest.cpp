/*
 * Checks what a host sees of the processor before any audio runs: bus layouts, AAX ids, the effect
 * of prepareToPlay and the values of a fresh instance. Each test makes its own processor on the
 * heap, so no state passes between them. prepareToPlay settles the sample rate and block size, and
 * the ramp lengths, the noise delay and the scratch buffers follow from these, so those tests call
 * it before they read anything.
 */
#include <gtest/gtest.h>

#include "engine/processor/FixedTexts.h"
#include "engine/processor/VemoProcessor.h"

namespace
{
using Set = juce::AudioChannelSet;

// A disabled input is left out altogether, while a disabled output is still added. The disabled
// pair therefore means one output bus that is switched off, not a layout without buses.
juce::AudioProcessor::BusesLayout layoutOf (const Set& input, const Set& output)
{
    juce::AudioProcessor::BusesLayout layout;
    if (! input.isDisabled())
        layout.inputBuses.add (input);
    layout.outputBuses.add (output);
    return layout;
}

struct LayoutCase
{
    Set input;
    Set output;
    bool accepted;
};
} // namespace

TEST (ProcessorLayout, AcceptsOnlyNoInputAndMonoOrStereoOutput)
{
    // Several megabytes (the reverb lines are members): never on the stack.
    auto processorOwner = std::make_unique<VemoProcessor>();
    auto& processor = *processorOwner;
    // An input of any width is refused, even beside a good output. LCR has three channels and
    // quadraphonic four, both beyond the stereo limit.
    const LayoutCase cases[] = {
        { Set::disabled(), Set::stereo(), true },
        { Set::disabled(), Set::mono(), true },
        { Set::mono(), Set::stereo(), false },
        { Set::stereo(), Set::stereo(), false },
        { Set::disabled(), Set::createLCR(), false },
        { Set::disabled(), Set::quadraphonic(), false },
        { Set::disabled(), Set::disabled(), false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (processor.checkBusesLayoutSupported (layoutOf (c.input, c.output)), c.accepted)
            << c.input.getDescription() << " -> " << c.output.getDescription();
}

TEST (ProcessorLayout, StartsWithOneEnabledStereoOutputAndNoInput)
{
    auto processorOwner = std::make_unique<VemoProcessor>();
    auto& processor = *processorOwner;
    // The argument is true for inputs and false for outputs.
    EXPECT_EQ (processor.getBusCount (true), 0);
    ASSERT_EQ (processor.getBusCount (false), 1);
    EXPECT_EQ (processor.getChannelLayoutOfBus (false, 0), Set::stereo());
    EXPECT_TRUE (processor.getBus (false, 0)->isEnabled());
    EXPECT_EQ (processor.getBus (false, 0)->getName(), FixedTexts::outputBusName());
    EXPECT_EQ (processor.getName(), juce::String ("Vemo"));
    EXPECT_TRUE (processor.acceptsMidi());
    EXPECT_TRUE (processor.producesMidi());
    EXPECT_FALSE (processor.isMidiEffect());
}

TEST (ProcessorLayout, AaxIdentifiers)
{
    auto processorOwner = std::make_unique<VemoProcessor>();
    auto& processor = *processorOwner;
    // AAX hosts recognise a plug-in by these ids, so a changed value would be another plug-in to a
    // saved session. The last argument changes the second byte from 63 to 79, and mono instead of
    // stereo changes the last from 62 to 61.
    EXPECT_EQ (processor.getAAXPluginIDForMainBusConfig (Set::disabled(), Set::stereo(), false), 0x6A636162);
    EXPECT_EQ (processor.getAAXPluginIDForMainBusConfig (Set::disabled(), Set::stereo(), true), 0x6A796162);
    EXPECT_EQ (processor.getAAXPluginIDForMainBusConfig (Set::disabled(), Set::mono(), false), 0x6A636161);
    EXPECT_EQ (processor.getAAXPluginIDForMainBusConfig (Set::disabled(), Set::mono(), true), 0x6A796161);
    EXPECT_EQ (processor.getAAXPluginIDForMainBusConfig (Set::stereo(), Set::mono(), true), 0x6A796161)
        << "the input layout is not looked at";
}

TEST (ProcessorPrepare, ZeroRateAndBlockBehaveAsTheDefaults)
{
    auto processorOwner = std::make_unique<VemoProcessor>();
    auto& processor = *processorOwner;
    processor.prepareToPlay (0.0, 0);
    EXPECT_DOUBLE_EQ (processor.currentSampleRate, 44100.0);
    EXPECT_EQ (processor.currentBlockSize, 256);
    // 14 ms at the fallback rate: 44100 x 0.014 = 617.4, kept as 617 whole samples.
    EXPECT_EQ (processor.getNoiseStereoDelaySamples(), 617);
    // 10 ms at the fallback rate: 44100 x 0.01 = 441.
    EXPECT_EQ (processor.masterGain.getRampLength(), 441);

    // Negative values take the same fallback as zero.
    processor.prepareToPlay (-5.0, -1);
    EXPECT_DOUBLE_EQ (processor.currentSampleRate, 44100.0);
    EXPECT_EQ (processor.currentBlockSize, 256);
}

TEST (ProcessorPrepare, SmoothersRampOverTenMillisecondsAtTheNewRate)
{
    auto processorOwner = std::make_unique<VemoProcessor>();
    auto& processor = *processorOwner;
    processor.prepareToPlay (48000.0, 512);
    // The same 14 ms at the new rate: 48000 x 0.014 = 672.
    EXPECT_EQ (processor.getNoiseStereoDelaySamples(), 672);

    for (auto* smoother : { &processor.reverbWetGain, &processor.ringModDepthGain, &processor.noiseLevelGain,
                            &processor.sampleGains[0], &processor.sampleGains[1], &processor.masterGain })
    {
        // 48000 x 0.01 = 480. The smoothers must also hold the new rate, or their ramps would last
        // a different time.
        EXPECT_EQ (smoother->getRampLength(), 480);
        EXPECT_DOUBLE_EQ (smoother->getSampleRate(), 48000.0);
    }
    EXPECT_EQ (processor.filterGain.getRampLength(), 480);

    // A change of "Master Gain" from 0.71 to 0 ramps over exactly 480 samples.
    processor.getParameters()[30]->setValue (0.0f);
    int steps = 0;
    // Only a start value that lets the loop begin; the first pass replaces it with the smoother's
    // own value.
    float value = 1.0f;
    // The bound of 10000 ends the loop if the gain never reaches zero, so the test fails instead
    // of hanging.
    while (value > 0.0f && steps < 10000)
    {
        value = processor.masterGain.getNextValue();
        ++steps;
    }
    EXPECT_EQ (steps, 480);
    EXPECT_FLOAT_EQ (value, 0.0f) << "the last step lands on the target";
}

TEST (ProcessorPrepare, ScratchBuffersGrowButNeverShrink)
{
    auto processorOwner = std::make_unique<VemoProcessor>();
    auto& processor = *processorOwner;
    processor.prepareToPlay (44100.0, 512);
    // Two channels in spite of the buffer's name.
    EXPECT_EQ (processor.monoRenderBuffer.getNumChannels(), 2);
    EXPECT_EQ (processor.monoRenderBuffer.getNumSamples(), 512);

    processor.prepareScratchBuffers (64);
    EXPECT_EQ (processor.reverbBuffer.getNumSamples(), 64);
    // The buffer now reports 64 samples but should still own the memory for 512. An unchanged
    // address after going back to 512 shows that nothing was allocated for it.
    const float* before = processor.reverbBuffer.getReadPointer (0);
    processor.prepareScratchBuffers (512);
    EXPECT_EQ (processor.reverbBuffer.getReadPointer (0), before) << "memory grown once is reused";
}

TEST (ProcessorDefaults, FreshProcessor)
{
    auto processorOwner = std::make_unique<VemoProcessor>();
    auto& processor = *processorOwner;
    // The effect order starts as 0, 1, 2, 3, each slot holding its own number.
    for (int slot = 0; slot < 4; ++slot)
        EXPECT_EQ (processor.moduleOrder[(size_t) slot].load(), slot);
    EXPECT_EQ (processor.sampleMode.load(), 2);
    // The short and long notes lie twelve below and twelve above this split.
    EXPECT_EQ (processor.noteSplit.load(), 60);
    EXPECT_EQ (processor.noteShort.load(), 48);
    EXPECT_EQ (processor.noteLong.load(), 72);
    EXPECT_TRUE (processor.env1Linear.load());
    EXPECT_TRUE (processor.env2Linear.load());
    EXPECT_FALSE (processor.loopSlot1.load());
    EXPECT_FALSE (processor.loopSlot2.load());
    EXPECT_FALSE (processor.limiterOn.load());
    EXPECT_FALSE (processor.autoPlayEnabled.load());
    EXPECT_FALSE (processor.isBypassed());
    EXPECT_EQ (processor.uiRefreshMs, 38);
}

TEST (ProcessorEntry, CreatePluginFilterMakesAVemoProcessor)
{
    // The factory hands over a raw pointer that the caller owns, so it goes straight into a
    // unique_ptr.
    std::unique_ptr<juce::AudioProcessor> created (createPluginFilter());
    ASSERT_NE (dynamic_cast<VemoProcessor*> (created.get()), nullptr);
    EXPECT_EQ (created->getParameters().size(), 35);
}
