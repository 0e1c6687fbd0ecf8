#pragma once

#include <juce_graphics/juce_graphics.h>

// The one place the product's look is set: every picture the generator draws takes its
// colours and proportions from here, so a change of style is a change of this file.
namespace vemo::artwork::Style
{
// Bodies: a near-black charcoal with a slightly lighter top for a soft, matte relief.
inline const juce::Colour bodyTop { 0xff3a3d42 };
inline const juce::Colour bodyBottom { 0xff1e2024 };
inline const juce::Colour bodyRim { 0xff55595f };
inline const juce::Colour bodyShadow { 0x80000000 };
inline const juce::Colour wellColour { 0xff141518 };

// Markings: a light grey that stays legible on the bodies at half size.
inline const juce::Colour marking { 0xffd2d4d7 };
inline const juce::Colour markingDim { 0xff7b8087 };
inline const juce::Colour track { 0xff2b2e33 };

// The single accent of "on" and of the value arc: a warm amber, close to the padlock's.
inline const juce::Colour accent { 0xffffb300 };
inline const juce::Colour accentGlow { 0x66ffb300 };
inline const juce::Colour unlitLamp { 0xff3b3326 };

// The padlock picture's own colours.
inline const juce::Colour padlockBody { 0xffffc107 };
inline const juce::Colour padlockSlate { 0xff455a64 };

// Knob geometry as fractions of the frame side.
inline constexpr float knobArcRadius = 0.445f;
inline constexpr float knobArcThickness = 0.055f;
inline constexpr float knobBodyRadius = 0.36f;
inline constexpr float knobCapShare = 0.8f; // the cap's radius over the body's
inline constexpr float knobPointerInner = 0.12f;
inline constexpr float knobPointerOuter = 0.33f;
inline constexpr float knobPointerThickness = 0.05f;

// The knob sweeps 270 degrees, from 7:30 through 12 to 4:30 o'clock.
inline constexpr float knobStartAngle = -0.75f * juce::MathConstants<float>::pi;
inline constexpr float knobEndAngle = 0.75f * juce::MathConstants<float>::pi;

// Button bodies: corner radius and outline thickness relative to the shorter side.
inline constexpr float buttonCorner = 0.22f;
inline constexpr float outlineThickness = 0.045f;
} // namespace vemo::artwork::Style
