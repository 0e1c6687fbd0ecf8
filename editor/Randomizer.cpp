/*
 * Gives instrument parameters random values and reorders the effects in one press. randomize walks
 * the rows in their fixed order, draws a value by each row's rule and sends it to the host, then
 * shuffles the effect order if allowed, and last lets makeAudible correct what the loop has set.
 * Parameter values draw from the generator the caller passed in, while the shuffle takes its seed
 * from seedSource, so repeating a whole press needs both to be fixed.
 */
#include "editor/Randomizer.h"

#include <algorithm>
#include <random>

#include "engine/processor/VemoProcessor.h"

Randomizer::Randomizer (VemoProcessor& processorToUse, juce::Random& windowRandom)
    : processor (processorToUse), random (windowRandom), seedSource ([] { return std::random_device {}(); })
{
}

const std::vector<Randomizer::Row>& Randomizer::rows()
{
    namespace P = ParameterIndex;
    // Built once and shared by all instances. Rows take their draws in this order, so moving,
    // adding or removing one changes the values that later rows get from the same generator state.
    static const std::vector<Row> table {
        { P::noiseGrain, Rule::uniform, false },
        { P::noiseLevel, Rule::uniform, false },
        { P::noiseStereo, Rule::uniform, false },
        { P::noisePower, Rule::mostlyOn, false },
        { P::samplePitch, Rule::uniform, false },
        { P::sampleGain, Rule::uniform, false },
        { P::sampleStart, Rule::low, false },
        { P::samplePitch2, Rule::uniform, true },
        { P::sampleGain2, Rule::uniform, true },
        { P::sampleStart2, Rule::low, true },
        { P::samplePower, Rule::mostlyOn, true },
        { P::attackShort, Rule::uniform, false },
        { P::decayShort, Rule::uniform, false },
        { P::attackLong, Rule::uniform, false },
        { P::decayLong, Rule::uniform, false },
        { P::lfoRate, Rule::uniform, false },
        { P::lfoDepth, Rule::uniform, false },
        { P::lfoPower, Rule::mostlyOff, false },
        { P::randomness, Rule::uniform, false },
        { P::masterGain, Rule::high, false },
        { P::crusherBit, Rule::uniform, false },
        { P::crusherRate, Rule::uniform, false },
        { P::crusherPower, Rule::even, false },
        { P::ringModFreq, Rule::uniform, false },
        { P::ringModDepth, Rule::uniform, false },
        { P::ringModPower, Rule::even, false },
        { P::filterFrequency, Rule::uniform, false },
        { P::filterResonance, Rule::uniform, false },
        { P::filterPower, Rule::even, false },
        { P::reverbSize, Rule::uniform, false },
        { P::reverbWet, Rule::uniform, false },
        { P::reverbPower, Rule::even, false },
    };
    return table;
}

float Randomizer::percentDraw()
{
    // Rounds down to hundredths: 0.537 becomes 0.53. nextFloat stays below 1, so the result runs
    // from 0.00 to 0.99 and a uniform parameter never gets its full 1.0.
    return std::floor (random.nextFloat() * 100.0f) / 100.0f;
}

float Randomizer::valueFor (Rule rule)
{
    switch (rule)
    {
        case Rule::uniform:
            return percentDraw();
        case Rule::mostlyOn:
            // Off needs two draws below 0.5, a chance of 0.5 x 0.5, which leaves 75% for on. The
            // second draw is taken only when the first is below 0.5, so the number of draws
            // varies.
            return (percentDraw() >= 0.5f || percentDraw() >= 0.5f) ? 1.0f : 0.0f;
        case Rule::mostlyOff:
            return (percentDraw() >= 0.5f || percentDraw() >= 0.5f) ? 0.0f : 1.0f;
        case Rule::low:
        {
            // A first draw above 0.35 is replaced by a second one that may be anything: 0.20 is
            // kept, 0.80 is drawn again.
            const float first = percentDraw();
            return first <= 0.35f ? first : percentDraw();
        }
        case Rule::high:
        {
            const float first = percentDraw();
            return first >= 0.5f ? first : percentDraw();
        }
        case Rule::even:
            return percentDraw() < 0.5f ? 0.0f : 1.0f;
    }
    return 0.0f;
}

void Randomizer::setParameter (int index, float value)
{
    if (auto* parameter = processor.getParameterByIndex (index))
        parameter->setValueNotifyingHost (value);
}

bool Randomizer::randomize (const LockQuery& isLocked, int sampleMode, bool panelsLocked)
{
    const bool usesSlotTwo = sampleMode == 1 || sampleMode == 2;
    for (const auto& row : rows())
    {
        if ((row.onlyWithSlotTwo && ! usesSlotTwo) || (isLocked != nullptr && isLocked (row.parameterIndex)))
            continue;
        setParameter (row.parameterIndex, valueFor (row.rule));
    }

    if (! panelsLocked)
        shuffleEffectOrder();
    makeAudible();
    return ! panelsLocked;
}

void Randomizer::shuffleEffectOrder()
{
    std::array<int, 4> order {};
    for (size_t slot = 0; slot < order.size(); ++slot)
        order[slot] = processor.moduleOrder[slot].load();
    std::mt19937 generator (seedSource());
    std::shuffle (order.begin(), order.end(), generator);
    processor.publishModuleOrder (order);
}

void Randomizer::makeAudible()
{
    // This step overrides locks: a press must never leave the instrument silent.
    namespace P = ParameterIndex;
    // With both powers below 0.5 the noise is switched on, and a noise level such as 0.20 is
    // raised to 0.55; a level of 0.5 or more stays.
    if (processor.getParameterValue (P::noisePower) < 0.5f && processor.getParameterValue (P::samplePower) < 0.5f)
    {
        setParameter (P::noisePower, 1.0f);
        if (processor.getParameterValue (P::noiseLevel) < 0.5f)
            setParameter (P::noiseLevel, audibleNoiseLevel);
    }
}
