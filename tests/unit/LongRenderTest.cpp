// Ten minutes of the auto-play pattern: the level neither creeps nor collapses.
#include <gtest/gtest.h>

#include "engine/processor/VemoProcessor.h"

namespace
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// A sanitizer build plays one minute: 5167 blocks, which still fill three quarter-minute windows,
// one more than the test needs for a comparison.
constexpr double minutes = 1.0;
#elif defined(__has_feature)
# if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
// The feature test is nested because a preprocessor without __has_feature cannot parse the call,
// not even behind a defined() on the same line.
constexpr double minutes = 1.0;
# else
constexpr double minutes = 10.0;
# endif
#else
constexpr double minutes = 10.0;
#endif
} // namespace

TEST (LongRender, TenMinutesOfAutoPlayStayAtAStableLevel)
{
    // Several megabytes (the reverb lines are members): never on the stack.
    auto processorOwner = std::make_unique<VemoProcessor>();
    auto& processor = *processorOwner;
    processor.prepareToPlay (44100.0, 512);
    processor.getParameters()[ParameterIndex::randomness]->setValue (0.0f);
    processor.getParameters()[ParameterIndex::reverbWet]->setValue (0.3f);
    processor.autoPlayEnabled = true;

    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    std::vector<double> windowRms;
    double sum = 0.0;
    float peak = 0.0f;
    int count = 0;
    const int blocks = (int) (minutes * 60.0 * 44100.0 / 512.0);
    for (int block = 0; block < blocks; ++block)
    {
        // Auto-play writes its notes into this buffer, so without the clear they would come back
        // as input to the next block.
        midi.clear();
        processor.processBlock (buffer, midi);
        for (int i = 0; i < 512; ++i)
        {
            const float x = buffer.getSample (0, i);
            // Has to come before the peak: std::max (peak, NaN) returns peak, so a NaN would leave
            // no trace there.
            ASSERT_TRUE (std::isfinite (x)) << "block " << block;
            peak = std::max (peak, std::abs (x));
            sum += (double) x * x;
        }
        count += 512;
        // Windows end on whole blocks: 1292 blocks make 661504 samples, the first multiple of 512
        // past 661500. A last window that is not full is dropped.
        if (count >= 44100 * 15)
        {
            windowRms.push_back (std::sqrt (sum / count));
            sum = 0.0;
            count = 0;
        }
    }

    ASSERT_GE (windowRms.size(), 2u);
    EXPECT_GT (windowRms.front(), 1.0e-3) << "the pattern plays";
    EXPECT_LT (peak, 8.0f);
    for (size_t w = 0; w < windowRms.size(); ++w)
        EXPECT_NEAR (20.0 * std::log10 (windowRms[w] / windowRms.front()), 0.0, 1.0) << "quarter-minute " << w;
}
