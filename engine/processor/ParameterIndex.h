#pragma once

// Fixed indices of the 35 parameters: their order in the processor's parameter list
// and the key of their routing and text conversion.
namespace ParameterIndex
{
enum : int
{
    noiseGrain = 0,
    noiseLevel = 1,
    noiseStereo = 2,
    noisePower = 3,
    samplePitch = 4,
    sampleGain = 5,
    sampleStart = 6,
    samplePostFilter = 7,
    samplePower = 8,
    attackShort = 9,
    attackLong = 10,
    decayShort = 11,
    decayLong = 12,
    lfoRate = 13,
    lfoDepth = 14,
    lfoDestination = 15,
    lfoPower = 16,
    ringModFreq = 17,
    ringModDepth = 18,
    ringModPower = 19,
    filterFrequency = 20,
    filterResonance = 21,
    filterPower = 22,
    crusherBit = 23,
    crusherRate = 24,
    crusherPower = 25,
    reverbSize = 26,
    reverbWet = 27,
    reverbPower = 28,
    randomness = 29,
    masterGain = 30,
    bypass = 31,
    samplePitch2 = 32,
    sampleGain2 = 33,
    sampleStart2 = 34,

    count = 35
};
} // namespace ParameterIndex

// The effects' codes in the effect order; any other code leaves its slot empty.
namespace EffectCode
{
enum : int
{
    ringMod = 0,
    crusher = 1,
    filter = 2,
    reverb = 3,

    count = 4
};
} // namespace EffectCode

// The sample slots the sample mode works on (the state's "SampleSelected").
namespace SampleMode
{
enum : int
{
    shortSlot = 0,
    longSlot = 1,
    both = 2
};
} // namespace SampleMode

// Where the LFO acts, in the order of the "LFO Destination" names.
namespace LfoDestination
{
enum : int
{
    noiseGrain = 0,
    noiseLevel = 1,
    samplePitch = 2,
    sampleGain = 3,
    filterCutoff = 4,
    crusherRate = 5,
    ringModDepth = 6,

    count = 7
};

// The destination a "LFO Destination" value selects, -1 for a value that is not a number
// at or above 0. The last threshold that holds wins, so 0.1 still selects the first and
// the editor's 0.01 + 0.1k selects k.
inline int forValue (float x) noexcept
{
    if (! (x >= 0.0f))
        return -1;
    int destination = 0;
    for (int k = 1; k < count; ++k)
        if (x > 0.1f * (float) k)
            destination = k;
    return destination;
}
} // namespace LfoDestination
