// Host state from anywhere: setStateInformation must never crash, hang or allocate
// without bound, whatever the bytes.
#include <cstdint>

#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    auto* processor = &FuzzSupport::sharedProcessor();

    processor->setStateInformation (data, (int) std::min<std::size_t> (size, 1 << 20));

    // Whatever was applied still renders finite audio.
    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 48, (juce::uint8) 100), 0);
    processor->processBlock (buffer, midi);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 256; ++i)
            if (! std::isfinite (buffer.getSample (c, i)))
                std::abort();
    return 0;
}
