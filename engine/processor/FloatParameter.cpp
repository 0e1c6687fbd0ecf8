/*
 * Turns normalised 0..1 parameter values into engine updates and display texts, and typed texts
 * back into values. A constant table indexed by parameter number supplies the name, the default
 * and a Kind, and that Kind picks the branch in both directions: textForValue() applies a curve
 * and formats the result, valueForText() parses, undoes the curve and clamps. Writes pass through
 * setValue(), which filters and stores the value before routing it to the owner. A curve and its
 * inverse are written separately, so changing one without the other stops a shown text from
 * reading back as the same setting.
 */
#include "engine/processor/FloatParameter.h"

#include <cmath>

#include "engine/processor/NumberText.h"
#include "engine/processor/ParameterIndex.h"
#include "engine/processor/VemoProcessor.h"

namespace
{
// How a value is shown and how typed text is read. A new kind needs a case in both textForValue()
// and valueForText(), and an entry in isTruncatingKind() if its text cuts off the fraction.
enum class Kind
{
    percent,
    noiseLevelDb,
    onOffAbove, // on above 0.5
    onOffFrom,  // on from 0.5
    plainNumber,
    semitones,
    sampleGainDb,
    masterGainDb,
    prePost,
    attackTime,
    shortDecayTime,
    longDecayTime,
    lfoRate,
    destinationName,
    ringModKHz,
    filterKHz,
    bits,
    rateFactor
};

struct ParameterInfo
{
    const char* name;
    float defaultValue;
    Kind kind;
};

// The row position is the parameter index, so rows must stay in ParameterIndex order. Too many
// rows fail to compile, but a missing one leaves a zeroed last row with a null name and the first
// Kind, percent.
constexpr ParameterInfo parameterInfos[ParameterIndex::count] = {
    { "Noise Grain", 0.0f, Kind::percent },
    { "Noise Level", 1.0f, Kind::noiseLevelDb },
    { "Noise Stereo", 0.0f, Kind::onOffAbove },
    { "Noise Power", 1.0f, Kind::plainNumber },
    { "Sample Pitch", 0.5f, Kind::semitones },
    { "Sample Gain", 0.71f, Kind::sampleGainDb },
    { "Sample Start", 0.0f, Kind::percent },
    { "Sample Post Filter", 0.0f, Kind::prePost },
    { "Sample Power", 1.0f, Kind::plainNumber },
    { "Attack Short", 0.0f, Kind::attackTime },
    { "Attack Long", 0.0f, Kind::attackTime },
    { "Decay Short", 0.2f, Kind::shortDecayTime },
    { "Decay Long", 0.5f, Kind::longDecayTime },
    { "LFO Rate", 0.5f, Kind::lfoRate },
    { "LFO Depth", 0.0f, Kind::percent },
    { "LFO Destination", 0.0f, Kind::destinationName },
    { "LFO Power", 1.0f, Kind::plainNumber },
    { "RingMod Freq", 0.5f, Kind::ringModKHz },
    { "RingMod Depth", 0.0f, Kind::percent },
    { "RingMod Power", 1.0f, Kind::onOffAbove },
    { "Filter Frequency", 0.5f, Kind::filterKHz },
    { "Filter Resonance", 0.0f, Kind::percent },
    { "Filter Power", 1.0f, Kind::plainNumber },
    { "Crusher Bit", 1.0f, Kind::bits },
    { "Crusher Rate", 0.0f, Kind::rateFactor },
    { "Crusher Power", 1.0f, Kind::plainNumber },
    { "Reverb Size", 0.5f, Kind::percent },
    { "Reverb Wet", 0.0f, Kind::percent },
    { "Reverb Power", 1.0f, Kind::plainNumber },
    { "Randomness", 0.1f, Kind::percent },
    { "Master Gain", 0.71f, Kind::masterGainDb },
    { "Bypass", 0.0f, Kind::onOffFrom },
    { "Sample Pitch 2", 0.5f, Kind::semitones },
    { "Sample Gain 2", 0.71f, Kind::sampleGainDb },
    { "Sample Start 2", 0.0f, Kind::percent },
};

// In LfoDestination order: textForValue() indexes this with the destination number, and
// destinationValueForText() turns the position back into a value.
const char* const destinationNames[LfoDestination::count] = {
    "Noise Grain", "Noise Level", "Sample Pitch", "Sample Gain", "Filter Cutoff", "Crusher Rate", "RingMod Depth"
};

// Does no range check; callers test isValidIndex() first.
Kind kindOf (int index) { return parameterInfos[index].kind; }
bool isValidIndex (int index) { return index >= 0 && index < ParameterIndex::count; }

double logScale (double x, double low, double high) { return std::exp (std::log (low) + x * (std::log (high) - std::log (low))); }

double inverseLogScale (double hz, double low, double high)
{
    // Written as a negation so that NaN is caught along with zero and negative numbers, none of
    // which has a usable logarithm.
    if (! (hz > 0.0))
        return 0.0;
    // Not clamped here: 2000 on the 1 to 1000 scale gives about 1.1, which valueForText() limits
    // to 1.
    return (std::log (hz) - std::log (low)) / (std::log (high) - std::log (low));
}

// Up to six significant digits with no trailing zeros: 1, 0, 0.5.
juce::String plainNumber (double x)
{
    // The logarithm of zero is minus infinity, which cannot be converted to an int below.
    if (std::abs (x) < 1.0e-12)
        return "0";
    // Digits before the point are taken off the six: 1 gets five decimals, "1.00000", and 0.5 gets
    // six, "0.500000".
    auto text = juce::String (x, 6 - juce::jmax (0, (int) std::floor (std::log10 (std::abs (x))) + 1));
    // Zeros are trimmed only after a point, since a whole number such as 100 would otherwise
    // shrink to 1. The point itself goes last: "1.00000", "1.", "1".
    if (text.containsChar ('.'))
        text = text.trimCharactersAtEnd ("0").trimCharactersAtEnd (".");
    return text;
}

juce::String decibelText (double gain)
{
    // Zero gain has no logarithm, so silence is pinned to -100 dB, which the next step shows as
    // "-inf ". The trailing space separates it from the "dB" that callers append.
    const double db = gain > 0.0 ? juce::jmax (-100.0, 20.0 * std::log10 (gain)) : -100.0;
    auto text = juce::String (db, 1);
    if (text.contains ("-100"))
        text = "-inf ";
    else if (text == "-0.0")
        text = "0.0"; // unity gain lands a hair below 0 dB
    return text;
}

juce::String secondsOrMilliseconds (double milliseconds)
{
    // Seconds are rounded to one decimal while milliseconds are cut off: 1075 gives "1.1sec" and
    // 999.9 gives "999ms".
    if (milliseconds >= 1000.0)
        return juce::String (milliseconds / 1000.0, 1) + "sec";
    return juce::String ((int) milliseconds) + "ms";
}

// What follows the number of a typed text, lower case and without spaces.
juce::String unitAfterNumber (const juce::String& text)
{
    auto rest = text.trimStart();
    int i = 0;
    if (rest[i] == '+' || rest[i] == '-')
        ++i;
    while (juce::CharacterFunctions::isDigit (rest[i]) || rest[i] == '.' || rest[i] == ',')
        ++i;
    // An exponent counts only when a digit follows the e, so "1e3khz" leaves "khz" while a unit
    // that starts with e stays whole.
    if ((rest[i] == 'e' || rest[i] == 'E') && juce::CharacterFunctions::isDigit (rest[i + 1]))
    {
        i += 2;
        while (juce::CharacterFunctions::isDigit (rest[i]))
            ++i;
    }
    return rest.substring (i).removeCharacters (" ").toLowerCase();
}

// The number a text starts with. Units that scale the displayed number are honoured,
// so a displayed text reads back as the value it shows: "6.00kHz" is 6000 Hz and
// "1.0sec" is 1000 ms for the kinds that take Hz and ms.
double numberInUnitsOf (Kind kind, const juce::String& text)
{
    const auto trimmed = text.trim().toLowerCase();
    // Far below the -100 dB at which dbToGain() returns zero, so the "-inf dB" that decibelText()
    // leads to reads back as silence.
    if (trimmed.startsWith ("-inf"))
        return -1000.0;

    double t = NumberText::toDouble (trimmed);
    const auto unit = unitAfterNumber (trimmed);
    const bool takesHz = kind == Kind::lfoRate || kind == Kind::ringModKHz || kind == Kind::filterKHz;
    const bool takesMs = kind == Kind::attackTime || kind == Kind::shortDecayTime || kind == Kind::longDecayTime;
    // The first letter of the unit decides: "6k" works like "6kHz", and "ms" is not scaled because
    // it starts with m. A bare number is taken as Hz or ms, so "6" for the filter means 6 Hz and
    // ends up clamped to 0.
    if ((takesHz && unit.startsWith ("k")) || (takesMs && unit.startsWith ("s")))
        t *= 1000.0;
    return t;
}

// Must list the kinds that textForValue() shows through an int cast; valueForText() nudges these
// upwards before inverting.
bool isTruncatingKind (Kind kind)
{
    return kind == Kind::percent || kind == Kind::attackTime || kind == Kind::shortDecayTime
           || kind == Kind::longDecayTime || kind == Kind::bits || kind == Kind::rateFactor;
}

// Mirrors the floor in decibelText(): -100 dB and below is zero gain.
double dbToGain (double db) { return db > -100.0 ? std::pow (10.0, db / 20.0) : 0.0; }

// A switch reads its own texts ("on", "off", "post", "pre") or a number.
double switchValueForText (const juce::String& text)
{
    // Only the start of the word is compared, so "Post Filter" counts as "post". The words give 1
    // or 0, clear of the 0.5 threshold of either switch kind.
    const auto word = text.trim().toLowerCase();
    if (word.startsWith ("on") || word.startsWith ("post") || word.startsWith ("yes") || word.startsWith ("true"))
        return 1.0;
    if (word.startsWith ("of") || word.startsWith ("pre") || word.startsWith ("no") || word.startsWith ("false"))
        return 0.0;
    return NumberText::toDouble (word);
}

double destinationValueForText (const juce::String& text)
{
    const auto word = text.trim();
    for (int k = 0; k < LfoDestination::count; ++k)
        if (word.equalsIgnoreCase (destinationNames[k]))
            return 0.01 + 0.1 * k;
    // Reached by text that matches no name, including the "NA" shown for no destination. A matched
    // name gives a tenth per position plus 0.01: "Sample Gain" at position 3 gives 0.31.
    return NumberText::toDouble (word);
}
} // namespace

// The owner is called from the constructor body, so it must already be able to take
// routeParameter(). With a null owner the parameter only stores its value.
FloatParameter::FloatParameter (float defaultValueToUse, const juce::String& parameterName, int indexInProcessor, VemoProcessor* owner)
    : defaultValue (defaultValueToUse),
      value (defaultValueToUse),
      index (indexInProcessor),
      name (parameterName),
      processor (owner)
{
    // Creating a parameter pushes its default into the engine.
    setValue (defaultValueToUse);
}

float FloatParameter::getValue() const { return value.load (std::memory_order_relaxed); }

void FloatParameter::setValue (float newValue)
{
    // Tested before the clamp because NaN fails every comparison and would pass through jlimit().
    if (! std::isfinite (newValue))
        return;

    newValue = juce::jlimit (0.0f, 1.0f, newValue);
    // Stored before routing, so code run by routeParameter() that calls getValue() sees the new
    // value.
    value.store (newValue, std::memory_order_relaxed);

    if (processor != nullptr && isValidIndex (index))
        processor->routeParameter (index, newValue);
}

float FloatParameter::getDefaultValue() const { return defaultValue.load (std::memory_order_relaxed); }

// Changes only the reported default; the current value stays and nothing is routed.
void FloatParameter::setDefaultValue (float newDefault) noexcept
{
    if (std::isfinite (newDefault))
        defaultValue.store (juce::jlimit (0.0f, 1.0f, newDefault), std::memory_order_relaxed);
}

juce::String FloatParameter::getName (int) const { return name; }
// Empty because getText() already puts the unit into the text.
juce::String FloatParameter::getLabel() const { return {}; }

juce::String FloatParameter::getText (float normalisedValue, int) const { return textForValue (index, normalisedValue); }

float FloatParameter::getValueForText (const juce::String& text) const { return valueForText (index, text); }

// An index outside the table gives an empty name, or a default of 0 below, instead of reading past
// the array.
const char* FloatParameter::builtInName (int i) noexcept { return isValidIndex (i) ? parameterInfos[i].name : ""; }
float FloatParameter::builtInDefault (int i) noexcept { return isValidIndex (i) ? parameterInfos[i].defaultValue : 0.0f; }

double FloatParameter::sampleGainForValue (double x) noexcept
{
    // The factor is 1/0.71, so the square reaches unity at 0.71, where the linear part takes over
    // without a jump. From there the gain rises by 3 over the remaining 0.29, to 4 or about +12 dB
    // at the top.
    if (x <= 0.71)
    {
        const double g = x * 1.4084507;
        return g * g;
    }
    return 1.0 + (x - 0.71) * 10.344827;
}

double FloatParameter::masterGainForValue (double x) noexcept
{
    // Same lower part as the sample gain, but the linear part adds only 1, ending at a gain of 2
    // or about +6 dB.
    if (x <= 0.71)
    {
        const double g = x * 1.4084507;
        return g * g;
    }
    return 1.0 + (x - 0.71) * 3.4482756;
}

double FloatParameter::lfoRateForValue (double x) noexcept { return logScale (x, 1.0, 1000.0); }
double FloatParameter::ringModFrequencyForValue (double x) noexcept { return logScale (x, 2000.0, 18000.0); }
double FloatParameter::filterCutoffForValue (double x) noexcept { return logScale (x, 2000.0, 15000.0); }

juce::String FloatParameter::textForValue (int i, float x)
{
    if (! isValidIndex (i))
        return plainNumber (x);

    switch (kindOf (i))
    {
        case Kind::percent:
            // Single precision on purpose: 0.71 shows as 71%, not 70%.
            return juce::String ((int) (100.0f * x)) + "%";

        case Kind::noiseLevelDb:
        {
            auto text = decibelText (levelGainForValue (x));
            // The value 0.71 squares to 0.5041, about -5.95 dB, which prints as "-5.9" and is
            // shown as "-6.0" instead.
            if (text == "-5.9")
                text = "-6.0";
            return text + "dB";
        }

        // This kind and the next differ only at exactly 0.5, which is off here and on there.
        case Kind::onOffAbove: return x > 0.5f ? "on" : "off";
        case Kind::onOffFrom: return x >= 0.5f ? "on" : "off";
        case Kind::prePost: return x > 0.5f ? "post" : "pre";
        case Kind::plainNumber: return plainNumber (x);

        case Kind::semitones:
        {
            // The range is 24 semitones either way: 0.75 gives "+12.0st" and 0.25 gives "-12.0st".
            // The plus sign is added by hand, since the number text carries only a minus.
            const double s = 48.0 * ((double) x - 0.5);
            if (x > 0.5f)
                return "+" + juce::String (s, 1) + "st";
            if (x < 0.5f)
                return juce::String (s, 1) + "st";
            return "0st";
        }

        case Kind::sampleGainDb: return decibelText (sampleGainForValue (x)) + "dB";

        case Kind::masterGainDb:
        {
            auto text = decibelText (masterGainForValue (x));
            // The middle, 0.5, has a gain of about 0.496 or -6.09 dB, so it would print as "-6.1".
            if (text == "-6.1")
                text = "-6.0";
            return text + "dB";
        }

        // Single precision on purpose, as the percentages.
        case Kind::attackTime: return secondsOrMilliseconds (1000.0f * (float) attackSecondsForValue (x));
        // The default 0.2 gives a fraction of 0.216 of 500 ms, shown as "108ms".
        case Kind::shortDecayTime: return juce::String ((int) (1000.0 * longestShortDecaySeconds * shortDecayFractionForValue (x))) + "ms";
        case Kind::longDecayTime: return secondsOrMilliseconds (1000.0 * longestLongDecaySeconds * longDecayFractionForValue (x));

        case Kind::lfoRate:
        {
            const double f = lfoRateForValue (x);
            // exp (ln 1000) lands a hair below 1000; the top of the range reads 1kHz.
            if (f < 1000.0 - 1.0e-6)
                return juce::String (f, 2) + "Hz";
            // A frequency just under 1000 rounds to "1.000000" in plainNumber(), which trims it to
            // "1", so this reads "1kHz".
            return plainNumber (f / 1000.0) + "kHz";
        }

        case Kind::destinationName:
        {
            // A negative destination means none; it is tested before indexing the name array.
            const int destination = LfoDestination::forValue (x);
            return destination >= 0 ? destinationNames[destination] : "NA";
        }

        case Kind::ringModKHz: return juce::String (ringModFrequencyForValue (x) / 1000.0, 2) + "kHz";
        case Kind::filterKHz: return juce::String (filterCutoffForValue (x) / 1000.0, 2) + "kHz";
        case Kind::bits: return juce::String (crusherBitsForValue (x)) + "bit";
        // Runs from "1x" at 0 to "50x" at 1; the cast drops the fraction, so 0.5 gives 25.5 and
        // shows "25x".
        case Kind::rateFactor: return juce::String ((int) (49.0f * x + 1.0f)) + "x";
    }
    return {};
}

float FloatParameter::valueForText (int i, const juce::String& text)
{
    if (! isValidIndex (i))
        return 0.0f;

    const Kind kind = kindOf (i);
    double t = numberInUnitsOf (kind, text);
    // Texts that show a truncated number stand for everything up to the next whole
    // unit; reading a hair above the shown number keeps the value inside that range,
    // so the text shows the same number again.
    if (isTruncatingKind (kind))
        t += 1.0e-3;
    double v = 0.0;

    // Each case undoes the curve textForValue() applied, with its divisions written as rounded
    // reciprocals: 1/48 for semitones, 1/490 for the short decay, 1/15 for bits and 1/49 for the
    // rate. "108ms" arrives as 108.001, gives about 0.200002 and shows as "108ms" again.
    switch (kind)
    {
        case Kind::percent: v = t / 100.0; break;
        case Kind::noiseLevelDb: v = std::sqrt (dbToGain (t)); break;
        case Kind::semitones: v = (t + 24.0) * 0.020833334; break;
        // Splits at 0 dB, where the curve has its knee at 0.71. Below it the square is undone by a
        // root; above it the gain beyond 1 is scaled by 0.29/3, so 12 dB gives about 0.998.
        case Kind::sampleGainDb: v = t <= 0.0 ? 0.71 * std::sqrt (dbToGain (t)) : 0.71 + (std::pow (10.0, t / 20.0) - 1.0) * 0.09666667; break;
        case Kind::masterGainDb: v = t <= 0.0 ? 0.71 * std::sqrt (dbToGain (t)) : 0.71 + (std::pow (10.0, t / 20.0) - 1.0) * 0.29; break;
        case Kind::attackTime: v = t / 1000.0; break;
        case Kind::shortDecayTime: v = (t - 10.0) * 0.0020408162; break;
        // At 100 ms or less the root would get zero or a negative number, so the shortest decay is
        // returned directly. Above that, 3900 ms span the range: "1.1sec" gives about 0.506.
        case Kind::longDecayTime: v = t > 100.0 ? std::sqrt ((t - 100.0) * 0.00025641025) : 0.0; break;
        case Kind::lfoRate: v = inverseLogScale (t, 1.0, 1000.0); break;
        case Kind::ringModKHz: v = inverseLogScale (t, 2000.0, 18000.0); break;
        case Kind::filterKHz: v = inverseLogScale (t, 2000.0, 15000.0); break;
        case Kind::bits: v = (t - 1.0) * 0.06666667; break;
        case Kind::rateFactor: v = (t - 1.0) * 0.020408163; break;
        case Kind::onOffAbove:
        case Kind::onOffFrom:
        case Kind::prePost:
        // Works from the text itself, not from t, because words such as "off" carry no number.
        // Plain-number parameters accept these words too.
        case Kind::plainNumber: v = switchValueForText (text); break;
        case Kind::destinationName: v = destinationValueForText (text); break;
    }

    // A host expects a normalised value whatever was typed.
    if (! std::isfinite (v))
        return 0.0f;
    // Finite results outside the range land on the nearest end, so 40 dB typed for a gain gives 1,
    // while a number so large that the power overflows to infinity has already returned 0 above.
    return (float) juce::jlimit (0.0, 1.0, v);
}
