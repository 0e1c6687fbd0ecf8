/*
 * Holds the processor's common basics: the bypass flag, the name and the accepted channel layouts.
 */
#include "VornikProcessor.h"

VornikProcessor::VornikProcessor() = default;
VornikProcessor::~VornikProcessor() = default;

void VornikProcessor::setBypassed (bool shouldBeBypassed) { bypassed.store (shouldBeBypassed, std::memory_order_relaxed); }

const juce::String VornikProcessor::getName() const { return "Vemo"; }

// The maker's general rule for effects; the instrument replaces it.
bool VornikProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const int inputs = layouts.getMainInputChannels();
    const int outputs = layouts.getMainOutputChannels();
    if (inputs == 1)
        return outputs == 1 || outputs == 2;
    if (inputs == 2)
        return outputs == 2;
    // Layouts without a main input end here too, as do those with more than two input channels.
    return false;
}
