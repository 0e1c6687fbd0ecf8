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
} // namespace LfoDestination
