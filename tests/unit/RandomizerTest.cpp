/*
 * Tests the random button, the order of the four effects and the locks that hold controls back.
 * The randomizer takes parameter values from the generator it is given and the seed for each
 * shuffle from a separate source, so a repeatable press needs both pinned. Most change tests first
 * set every parameter to a value no draw can give and then look for what moved. The lock tests
 * join controls to a collection that publishes locked names and tells the randomizer which indices
 * to skip.
 */
#include <gtest/gtest.h>

#include <set>
#include <thread>

#include "KitFixtures.h"
#include "editor/LockCollection.h"
#include "editor/Randomizer.h"
#include "engine/processor/VemoProcessor.h"

namespace P = ParameterIndex;

namespace
{
constexpr float sentinel = 0.123f; // no draw gives it: draws are multiples of 0.01 or 0 and 1

std::set<int> allIndices()
{
    std::set<int> all;
    for (int i = 0; i < P::count; ++i)
        all.insert (i);
    return all;
}

void setEverything (VemoProcessor& p, float value)
{
    for (int i = 0; i < P::count; ++i)
        p.getParameterByIndex (i)->setValue (value);
}

// Means something only after setEverything with the sentinel. The comparison is exact because an
// untouched parameter returns the very float it was given.
std::set<int> changedFromSentinel (VemoProcessor& p)
{
    std::set<int> changed;
    for (int i = 0; i < P::count; ++i)
        if (p.getParameterValue (i) != sentinel)
            changed.insert (i);
    return changed;
}

// Sets one bit per code: {2, 0, 3, 1} gives 4 + 1 + 8 + 2 = 15. A repeated code or one out of
// range leaves a bit unset, as {0, 0, 1, 2} gives only 7.
bool isPermutation (const std::array<int, 4>& order)
{
    int seen = 0;
    for (int code : order)
        if (code >= 0 && code < 4)
            seen |= 1 << code;
    return seen == 0xF;
}

// Four separate loads, so this is no snapshot while another thread publishes. It suits the tests
// here that run on one thread; a block uses readModuleOrderForBlock.
std::array<int, 4> orderOf (VemoProcessor& p)
{
    return { p.moduleOrder[0].load(), p.moduleOrder[1].load(), p.moduleOrder[2].load(), p.moduleOrder[3].load() };
}

// Skipped in sample mode 0, on top of any locks.
const std::set<int> slotTwoRows { P::samplePitch2, P::sampleGain2, P::sampleStart2, P::samplePower };
const std::set<int> neverChanged { P::samplePostFilter, P::lfoDestination, P::bypass };
} // namespace

TEST (Randomizer, ChangesEveryUnlockedParameterOfItsTableAndNoOther)
{
    struct Case
    {
        const char* what;
        int sampleMode;
        std::set<int> locked;
        size_t expectedChanges;
    };
    // The 35 parameters less the three in neverChanged make 32, and mode 0 skips four more for 28.
    // Locks come off that: 32 - 3 = 29, 28 - 3 = 25 and 32 - 2 = 30.
    const Case cases[] = {
        { "mode 0, nothing locked", 0, {}, 28 },
        { "mode 1, nothing locked", 1, {}, 32 },
        { "mode 2, nothing locked", 2, {}, 32 },
        { "knobs locked", 2, { P::noiseGrain, P::masterGain, P::reverbWet }, 29 },
        { "switches locked", 0, { P::lfoPower, P::crusherPower, P::noiseStereo }, 25 },
        { "slot 2 locked in mode 1", 1, { P::sampleStart2, P::sampleGain2 }, 30 },
    };

    for (const auto& c : cases)
    {
        auto owned = std::make_unique<VemoProcessor>();
        auto& p = *owned;
        juce::Random random (7);
        Randomizer randomizer (p, random);
        setEverything (p, sentinel);
        // Sample power on keeps the audibility step out of this count.
        p.getParameterByIndex (P::samplePower)->setValue (1.0f);
        const auto locked = c.locked;
        randomizer.randomize ([&] (int index) { return locked.count (index) > 0; }, c.sampleMode, false);

        auto changed = changedFromSentinel (p);
        // Sample power started at 1, not at the sentinel, so it always looks changed. It is taken
        // out here and counted below by rule: visited unless mode 0 or a lock skips it.
        changed.erase (P::samplePower);
        const bool samplePowerVisited = c.sampleMode != 0 && locked.count (P::samplePower) == 0;
        EXPECT_EQ (changed.size() + (samplePowerVisited ? 1 : 0), c.expectedChanges) << c.what;

        for (int index : allIndices())
        {
            const bool slotTwoSkipped = c.sampleMode == 0 && slotTwoRows.count (index) > 0;
            const bool mustStay = neverChanged.count (index) > 0 || locked.count (index) > 0 || slotTwoSkipped;
            if (mustStay && index != P::samplePower)
                EXPECT_EQ (changed.count (index), 0u) << c.what << ": " << FloatParameter::builtInName (index);
            else if (! mustStay && index != P::samplePower)
                EXPECT_EQ (changed.count (index), 1u) << c.what << ": " << FloatParameter::builtInName (index);
        }
    }
}

TEST (Randomizer, ValuesFollowTheirRulesOverManyPresses)
{
    auto owned = std::make_unique<VemoProcessor>();
    auto& p = *owned;
    juce::Random random (2024);
    Randomizer randomizer (p, random);
    // Seeds 1, 2, 3 and so on make the shuffles repeatable while each press still gets a new one.
    randomizer.setSeedSource ([n = 0u]() mutable { return ++n; });

    const int presses = 3000;
    int lowStarts = 0, highGains = 0, lfoOn = 0;
    std::set<std::array<int, 4>> orders;
    for (int press = 0; press < presses; ++press)
    {
        // An empty function stands for no locks at all.
        randomizer.randomize ({}, 2, false);
        for (const auto& row : Randomizer::rows())
        {
            const float v = p.getParameterValue (row.parameterIndex);
            EXPECT_GE (v, 0.0f);
            EXPECT_LE (v, 1.0f);
            if (row.rule == Randomizer::Rule::uniform || row.rule == Randomizer::Rule::low
                || row.rule == Randomizer::Rule::high)
            {
                const bool audibilityLevel = row.parameterIndex == P::noiseLevel && v == Randomizer::audibleNoiseLevel;
                // Draws are whole hundredths from 0 to 0.99, so 100 times the value must lie next
                // to an integer. The small margin absorbs float rounding.
                EXPECT_TRUE (audibilityLevel || (v <= 0.99f && std::abs (v * 100.0f - std::round (v * 100.0f)) < 1.0e-3f))
                    << FloatParameter::builtInName (row.parameterIndex) << " " << v;
            }
            else
                EXPECT_TRUE (v == 0.0f || v == 1.0f) << FloatParameter::builtInName (row.parameterIndex);
        }
        // At least one of the two sound sources is on after each press, whatever the switches
        // drew.
        EXPECT_TRUE (p.getParameterValue (P::noisePower) >= 0.5f || p.getParameterValue (P::samplePower) >= 0.5f);
        EXPECT_TRUE (isPermutation (orderOf (p)));
        // Each comparison adds 0 or 1. Of the hundred possible draws, 0.00 to 0.35 are 36, the
        // 0.36 in the formula below; its second term is a second draw after a miss.
        lowStarts += p.getParameterValue (P::sampleStart) <= 0.35f;
        highGains += p.getParameterValue (P::masterGain) >= 0.5f;
        lfoOn += p.getParameterValue (P::lfoPower) >= 0.5f;
        orders.insert (orderOf (p));
    }

    // Expected shares: 0.36 + 0.64 x 0.36 = 59 %, 75 % and 25 %.
    EXPECT_NEAR (lowStarts / (double) presses, 0.59, 0.04);
    // Half the draws reach 0.5, and with a second try 0.5 + 0.5 x 0.5 = 0.75. Over 3000 presses
    // the standard deviation is below 0.01, so 0.04 leaves ample room.
    EXPECT_NEAR (highGains / (double) presses, 0.75, 0.04);
    EXPECT_NEAR (lfoOn / (double) presses, 0.25, 0.04);
    // Four effects can be ordered in 4 x 3 x 2 = 24 ways.
    EXPECT_EQ (orders.size(), 24u) << "every order of the four effects comes up";
}

TEST (Randomizer, SameSeedGivesTheSamePress)
{
    // Each call starts from a fresh processor with both random sources set to fixed values, so
    // nothing of the first press can reach the second.
    auto press = [] {
        auto p = std::make_unique<VemoProcessor>();
        juce::Random random (99);
        Randomizer randomizer (*p, random);
        randomizer.setSeedSource ([] { return 5u; });
        randomizer.randomize ({}, 1, false);
        std::vector<float> values;
        for (int i = 0; i < P::count; ++i)
            values.push_back (p->getParameterValue (i));
        return std::make_pair (values, orderOf (*p));
    };
    EXPECT_EQ (press(), press());
}

TEST (Randomizer, LockedPanelsKeepTheEffectOrder)
{
    auto owned = std::make_unique<VemoProcessor>();
    auto& p = *owned;
    // Not the default order, so a reset to 0, 1, 2, 3 would show up as well as a shuffle.
    p.publishModuleOrder ({ 2, 0, 3, 1 });
    juce::Random random (3);
    Randomizer randomizer (p, random);
    int seedsTaken = 0;
    randomizer.setSeedSource ([&] { return (std::uint32_t) ++seedsTaken; });
    for (int press = 0; press < 50; ++press)
        EXPECT_FALSE (randomizer.randomize ({}, 0, true));
    EXPECT_EQ (orderOf (p), (std::array<int, 4> { 2, 0, 3, 1 }));
    // A press that keeps the order must not use up a seed.
    EXPECT_EQ (seedsTaken, 0);

    std::set<std::array<int, 4>> seen;
    for (int press = 0; press < 50; ++press)
    {
        EXPECT_TRUE (randomizer.randomize ({}, 0, false));
        seen.insert (orderOf (p));
    }
    EXPECT_EQ (seedsTaken, 50) << "one seed per shuffle, none from the window's generator";
    // A loose lower bound: 50 shuffles among 24 orders give far more than five, but not a fixed
    // number.
    EXPECT_GT (seen.size(), 5u);
}

TEST (Randomizer, AudibilityOverridesLocks)
{
    struct Case
    {
        float noiseLevel;
        float expectedLevel;
    };
    // With both sources off, a level of 0.2 is raised to 0.55, while 0.8 is loud enough and stays
    // as it is.
    for (const auto& c : { Case { 0.2f, 0.55f }, Case { 0.8f, 0.8f } })
    {
        auto owned = std::make_unique<VemoProcessor>();
        auto& p = *owned;
        p.getParameterByIndex (P::noisePower)->setValue (0.0f);
        p.getParameterByIndex (P::samplePower)->setValue (0.0f);
        p.getParameterByIndex (P::noiseLevel)->setValue (c.noiseLevel);
        juce::Random random (11);
        Randomizer randomizer (p, random);
        // Everything locked: only the audibility step moves anything.
        randomizer.randomize ([] (int) { return true; }, 2, true);
        EXPECT_EQ (p.getParameterValue (P::noisePower), 1.0f);
        EXPECT_NEAR (p.getParameterValue (P::noiseLevel), c.expectedLevel, 1.0e-6f);
    }
}

TEST (EffectOrder, ABlockNeverSeesAHalfPublishedOrder)
{
    auto owned = std::make_unique<VemoProcessor>();
    auto& p = *owned;
    std::atomic<bool> running { true };
    // The two orders differ in every slot, so a read cut in the middle shows: two entries from one
    // and two from the other give {3, 2, 2, 3}, which is no permutation.
    std::thread writer ([&] {
        for (int i = 0; running; ++i)
            p.publishModuleOrder (i % 2 == 0 ? std::array<int, 4> { 3, 2, 1, 0 } : std::array<int, 4> { 0, 1, 2, 3 });
    });
    int mixed = 0;
    for (int block = 0; block < 2000000; ++block)
        mixed += ! isPermutation (p.readModuleOrderForBlock());
    // Must come before join, as the writer loops until it sees this flag.
    running = false;
    writer.join();
    EXPECT_EQ (mixed, 0);
}

TEST (EffectOrder, DirectlyWrittenEntriesStillReachTheBlock)
{
    auto owned = std::make_unique<VemoProcessor>();
    auto& p = *owned;
    // These writes go past publishModuleOrder. Values out of range come through unclamped, so
    // whoever reads a block's order has to cope with them; 2 and 3 are the defaults.
    p.moduleOrder[0] = 4;
    p.moduleOrder[1] = -1;
    EXPECT_EQ (p.readModuleOrderForBlock(), (std::array<int, 4> { 4, -1, 2, 3 }));
}

//==============================================================================
namespace
{
// The processor can be a plain member here because googletest creates fixtures on the heap. It and
// the controls are declared before locks, which holds pointers to the controls.
class LockList : public ::testing::Test
{
protected:
    LockList()
    {
        const auto strip = KitFixtures::numberedFilmstrip (8, 4);
        const auto image = KitFixtures::filledImage (8, 8, juce::Colours::grey);
        grain.attachParameter (p.getParameterByIndex (P::noiseGrain), strip, 4, 0, 0);
        level.attachParameter (p.getParameterByIndex (P::noiseLevel), strip, 4, 0, 0);
        bypass.attachParameter (p.getParameterByIndex (P::bypass), image, image, 0, 0);
        // Bypass is locked by hand but marked as not lockable, so the lock-all and unlock-all
        // messages must leave its state alone.
        bypass.setLockable (false);
        bypass.setLocked (true);
        noisePower.attachParameter (p.getParameterByIndex (P::noisePower), image, image, 0, 0);
        wet.attachParameter (p.getParameterByIndex (P::reverbWet), strip, 4, 0, 0);
        reverbPower.attachParameter (p.getParameterByIndex (P::reverbPower), image, image, 0, 0);
        crusherBit.attachParameter (p.getParameterByIndex (P::crusherBit), strip, 4, 0, 0);

        std::vector<LockCollection::Group> groups;
        // A group lists its knobs, then its buttons, and names are published in that order.
        // noLabel has no parameter attached, so it must add no name.
        groups.push_back ({ { &grain, &level, &noLabel }, { &bypass, &noisePower } });
        groups.push_back ({}); // ring modulator
        groups.push_back ({ { &crusherBit }, {} });
        groups.push_back ({}); // filter
        groups.push_back ({ { &wet }, { &reverbPower } });
        locks.setGroups (std::move (groups));
    }

    // The start text separates a message that publishes nothing from one that publishes an empty
    // list, which would come back as "".
    juce::String publishFor (const juce::String& message)
    {
        juce::String text = "(not published)";
        locks.handleMessage (message, [&] (const juce::StringArray& names) { text = names.joinIntoString ("|"); });
        return text;
    }

    VemoProcessor p;
    vornik::VornikKnob grain, level, wet, crusherBit, noLabel;
    vornik::VornikButton bypass, noisePower, reverbPower;
    LockCollection locks;
};
} // namespace

TEST_F (LockList, FollowsCollectionOrderNotTheOrderOfLocking)
{
    // Locked in the reverse of the expected order, so a list kept by time of locking would fail.
    noisePower.setLocked (true);
    grain.setLocked (true);
    EXPECT_EQ (publishFor ("LockParameterUpdate"), juce::String ("Noise Grain|Bypass|Noise Power"));
}

TEST_F (LockList, LockAllAndUnlockAllReachEveryControlButBypassStays)
{
    // Bypass is in the list because it was locked already, not because of this message.
    EXPECT_EQ (publishFor ("LockParameterAll"),
               juce::String ("Noise Grain|Noise Level|Bypass|Noise Power|Crusher Bit|Reverb Wet|Reverb Power"));
    EXPECT_TRUE (locks.isParameterLocked (P::reverbWet));
    EXPECT_EQ (publishFor ("unLockParameterAll"), juce::String ("Bypass"));
    EXPECT_FALSE (locks.isParameterLocked (P::reverbWet));
    EXPECT_TRUE (bypass.isLocked());
}

TEST_F (LockList, OtherMessagesChangeNothing)
{
    grain.setLocked (true);
    // Message names must match exactly: another case, a trailing space or an empty text does
    // nothing.
    for (auto message : { "VornikKnobName", "lockparameterall", "LockParameterAll ", "SettingsUpdated", "" })
    {
        EXPECT_EQ (publishFor (message), juce::String ("(not published)")) << message;
        EXPECT_FALSE (level.isLocked());
    }
}

TEST_F (LockList, RandomizerSkipsWhatTheControlsLock)
{
    setEverything (p, sentinel);
    // Mode 0 leaves sample power alone, so it stays on and the audibility step has no reason to
    // touch the noise controls.
    p.getParameterByIndex (P::samplePower)->setValue (1.0f);
    grain.setLocked (true);
    reverbPower.setLocked (true);
    juce::Random random (1);
    Randomizer randomizer (p, random);
    randomizer.randomize ([this] (int index) { return locks.isParameterLocked (index); }, 0, false);
    EXPECT_EQ (p.getParameterValue (P::noiseGrain), sentinel);
    EXPECT_EQ (p.getParameterValue (P::reverbPower), sentinel);
    EXPECT_NE (p.getParameterValue (P::noiseLevel), sentinel);
}

TEST (LockListState, SurvivesTheHostStateRoundTrip)
{
    auto sourceOwned = std::make_unique<VemoProcessor>();
    auto& source = *sourceOwned;
    // The locks are held both as one text and as a list, so the test sets the two in step and
    // expects both back.
    source.lockedParametersText = "Noise Grain|Bypass|Reverb Wet";
    source.lockedParameters = juce::StringArray::fromTokens (source.lockedParametersText, "|", "");
    juce::MemoryBlock saved;
    source.getStateInformation (saved);

    auto restoredOwned = std::make_unique<VemoProcessor>();
    auto& restored = *restoredOwned;
    restored.setStateInformation (saved.getData(), (int) saved.getSize());
    EXPECT_EQ (restored.lockedParametersText, source.lockedParametersText);
    EXPECT_EQ (restored.lockedParameters, source.lockedParameters);
}
