#include "engine/dsp/BitCrusher.h"

#include <cmath>

namespace
{
constexpr float minHold = 1.0f;
constexpr float maxHold = 50.0f;

float limitHold (float samples) noexcept
{
    if (! (samples > minHold)) // NaN ends up here too
        return minHold;
    return samples < maxHold ? samples : maxHold;
}

// Hold length for x in 0..1; values outside and NaN end at the limits.
float holdForRate (float x) noexcept
{
    const float h = 49.0f * x + 1.0f;
    if (! (h > minHold))
        return minHold;
    if (h >= maxHold)
        return maxHold;
    return std::trunc (h);
}
} // namespace

BitCrusher::BitCrusher()
{
    // The LFOs start at the crusher's own rate fields.
    bitsLfo.setRate (bitsLfoRate.load (std::memory_order_relaxed));
    holdLfo.setRate (holdLfoRate.load (std::memory_order_relaxed));
}

void BitCrusher::setBits (int newBits) noexcept
{
    bits.store (newBits < 1 ? 1 : (newBits > 24 ? 24 : newBits), std::memory_order_relaxed);
}

void BitCrusher::setRate (float x) noexcept
{
    hold.store (holdForRate (x), std::memory_order_relaxed);
}

void BitCrusher::setHold (float samples) noexcept
{
    hold.store (limitHold (samples), std::memory_order_relaxed);
}

void BitCrusher::setLfoRate (float hz) noexcept
{
    bitsLfoRate.store (hz, std::memory_order_relaxed);
    holdLfoRate.store (hz, std::memory_order_relaxed);
    bitsLfo.setRate (hz);
    holdLfo.setRate (hz);
}

void BitCrusher::setHoldLfoDepth (float depth) noexcept
{
    holdLfoDepth.store (depth, std::memory_order_relaxed);
}

void BitCrusher::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;
    bitsLfo.prepare (newSampleRate);
    holdLfo.prepare (newSampleRate);
}

void BitCrusher::process (float* left, float* right, int numSamples) noexcept
{
    currentBits = bits.load (std::memory_order_relaxed);
    const float baseHold = hold.load (std::memory_order_relaxed);
    currentHold = baseHold;
    const float depth = holdLfoDepth.load (std::memory_order_relaxed);

    const float levels = (float) ((1 << currentBits) - 1);

    // Rounds half away from zero; with one bit the only values are -1, 0 and +1.
    const auto quantise = [levels] (float x) noexcept {
        const float v = (x + 1.0f) * levels;
        const float r = v > 0.0f ? std::floor (v + 0.5f) : std::ceil (v - 0.5f);
        return r / levels - 1.0f;
    };

    int i = 0;
    while (i < numSamples)
    {
        const float l = quantise (left[i]);
        const float r = quantise (right[i]);

        if (depth != 0.0f)
        {
            // One LFO step per run; the modulation is added to the base length.
            const float u = depth * holdLfo.getNextValue();
            currentHold = limitHold (std::trunc (49.0f * u + 1.0f) + baseHold);
        }

        if (currentHold > 1.0f)
        {
            // A run that would pass the end of the block stops there; the next
            // block starts a fresh one.
            for (int k = 0; (float) k < currentHold && i < numSamples; ++k, ++i)
            {
                left[i] = l;
                right[i] = r;
            }
        }
        else
        {
            left[i] = l;
            right[i] = r;
            ++i;
        }
    }
}
