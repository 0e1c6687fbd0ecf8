#pragma once

#include <array>
#include <cstddef>
#include <string>

#include <juce_core/juce_core.h>

// Fixed texts that should not stand in the binary as plain strings (settings keys,
// folder segments, the preset marker, ...). The text is encoded at compile time, so
// only the encoded bytes reach the program's data; decode() restores it at run time.
//
//     static constexpr auto key = scrambled::encode ("QX-LHMouse");
//     juce::String text = key.decode();
//
// The scheme is a position-dependent XOR: enough to keep the texts out of a casual
// look at the binary, not a secret.
namespace scrambled
{
constexpr unsigned char keyByte (std::size_t position) noexcept
{
    return (unsigned char) ((0xA7u + position * 0x3Bu + (position >> 3) * 0x11u) & 0xFFu);
}

template <std::size_t Length>
struct Text
{
    std::array<unsigned char, Length> bytes {};

    std::string decodeToStd() const
    {
        std::string plain (Length, '\0');
        for (std::size_t i = 0; i < Length; ++i)
            plain[i] = (char) (bytes[i] ^ keyByte (i));
        return plain;
    }

    // The text as a JUCE String (the literals are UTF-8).
    juce::String decode() const
    {
        const auto plain = decodeToStd();
        return juce::String::fromUTF8 (plain.data(), (int) plain.size());
    }

    static constexpr std::size_t size() noexcept { return Length; }
};

// Literal of N chars including the terminating zero: N - 1 bytes are stored.
template <std::size_t N>
constexpr Text<N - 1> encode (const char (&plain)[N]) noexcept
{
    Text<N - 1> result {};
    for (std::size_t i = 0; i + 1 < N; ++i)
        result.bytes[i] = (unsigned char) ((unsigned char) plain[i] ^ keyByte (i));
    return result;
}
} // namespace scrambled
