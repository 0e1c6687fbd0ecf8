#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include <juce_core/juce_core.h>

class VemoProcessor;

// The top bar's randomizer: gives every unlocked parameter a new value by a rule of
// its own, shuffles the effect order unless the panels are locked, and makes sure the
// result can be heard. All draws come from the window's generator, in a fixed order,
// so a seeded generator gives a repeatable press.
class Randomizer
{
public:
    // Whether the control bound to a parameter (by index) is locked.
    using LockQuery = std::function<bool (int parameterIndex)>;
    // One seed for the effect-order shuffle, from the system's non-deterministic source
    // unless replaced.
    using SeedSource = std::function<std::uint32_t()>;

    enum class Rule
    {
        uniform,
        mostlyOn,  // on three times in four
        mostlyOff, // on one time in four
        low,       // favours values up to 0.35
        high,      // favours values from 0.5
        even       // on or off, one draw
    };

    struct Row
    {
        int parameterIndex;
        Rule rule;
        bool onlyWithSlotTwo; // changed only while the sample mode uses slot 2
    };

    Randomizer (VemoProcessor& processor, juce::Random& windowRandom);

    void setSeedSource (SeedSource source) { seedSource = std::move (source); }

    // One press. The sample mode is the one the window shows; the effect order changes
    // only when panelsLocked is false. Returns whether the effect order was shuffled.
    bool randomize (const LockQuery& isLocked, int sampleMode, bool panelsLocked);

    // The visiting order and rules; a skipped parameter takes no draw.
    static const std::vector<Row>& rows();

    static constexpr float audibleNoiseLevel = 0.55f;

private:
    float percentDraw();
    float valueFor (Rule rule);
    void shuffleEffectOrder();
    void makeAudible();
    void setParameter (int index, float value);

    VemoProcessor& processor;
    juce::Random& random;
    SeedSource seedSource;
};
