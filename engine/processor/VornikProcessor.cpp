/*
 * Answers the host's name and channel layout queries and keeps the bypass flag and the
 * locked-parameter names. Those names are held twice, as a list and as "|"-separated text; each
 * setter derives one form from the other before taking the spin lock, then replaces both under it.
 */
#include "engine/processor/VornikProcessor.h"

#include "engine/processor/ProductInfo.h"

VornikProcessor::VornikProcessor() = default;
VornikProcessor::~VornikProcessor() = default;

void VornikProcessor::setBypassed (bool shouldBeBypassed) { bypassed.store (shouldBeBypassed, std::memory_order_relaxed); }

const juce::String VornikProcessor::getName() const { return ProductInfo::name(); }

// The maker's general rule for effects; the instrument replaces it.
bool VornikProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const int inputs = layouts.getMainInputChannels();
    const int outputs = layouts.getMainOutputChannels();
    if (inputs == 1)
        return outputs == 1 || outputs == 2;
    if (inputs == 2)
        return outputs == 2;
    // No main input, or more than two input channels, ends here and is refused.
    return false;
}

//==============================================================================
juce::StringArray VornikProcessor::getLockedParameters() const
{
    const juce::SpinLock::ScopedLockType sl (lockListGuard);
    // The copy is made before the lock is released.
    return lockedParameters;
}

juce::String VornikProcessor::getLockedParametersText() const
{
    const juce::SpinLock::ScopedLockType sl (lockListGuard);
    return lockedParametersText;
}

bool VornikProcessor::isParameterLocked (const juce::String& name) const
{
    const juce::SpinLock::ScopedLockType sl (lockListGuard);
    // The match is exact, including case.
    return lockedParameters.contains (name);
}

void VornikProcessor::setLockedParametersText (const juce::String& text)
{
    // Declared before the lock, so the old list swapped into it is freed after unlocking. "a||b"
    // gives three names, the middle one empty.
    juce::StringArray names;
    names.addTokens (text, "|", "");
    const juce::SpinLock::ScopedLockType sl (lockListGuard);
    lockedParametersText = text;
    lockedParameters.swapWith (names);
}

void VornikProcessor::setLockedParameters (const juce::StringArray& names)
{
    // A name must not contain "|": "a|b" stays one name in the list but splits into two when the
    // text is read back.
    auto text = names.joinIntoString ("|");
    auto list = names;
    const juce::SpinLock::ScopedLockType sl (lockListGuard);
    lockedParametersText.swapWith (text);
    lockedParameters.swapWith (list);
}
