#pragma once

// Picture tests: a painted image compared with a reference PNG committed under
// tests/references. On a mismatch the actual picture and a difference picture are
// written into the build's picture-failures folder and named in the failure message.
// References are only ever rewritten on request: see tests/references/README.md.
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace vemo::test
{
struct PictureTolerance
{
    // A pixel matches when no channel (alpha, red, green, blue, 0..255) differs by more.
    int maxChannelDifference = 2;
    // The share of pixels (0..1) allowed to miss.
    double maxMismatchedFraction = 0.0;
    // A pixel also matches a reference pixel this many pixels away in either direction:
    // glyph edges that a platform's text rasteriser moves by a pixel still match, while a
    // missing or misplaced element, many pixels wide, does not.
    int shiftRadius = 0;

    // The default: the same code painted on the same platform.
    static PictureTolerance strict() { return {}; }
    // Another platform's text rasteriser (Windows GDI under Wine): antialiasing and
    // hinting differ at glyph edges, by at most a pixel.
    static PictureTolerance platformText() { return { 64, 0.004, 1 }; }
    // For pictures with text compared with references painted on Linux: strict on
    // Linux, the other rasteriser's tolerance on Windows.
    static PictureTolerance text()
    {
#if JUCE_WINDOWS
        return platformText();
#else
        return strict();
#endif
    }
    // The same for a picture painted at a scale: the rasterisers part by up to a pixel of
    // the design size, which is two of a picture painted at 2. (The whole editor window at
    // 2, Windows against Linux, misses on 14075 of 1680000 pixels within 1 px, on 4710
    // within 2 px: glyph placement along a word, never a missing element.)
    static PictureTolerance text (double scale)
    {
        auto tolerance = text();
        if (tolerance.shiftRadius > 0)
            tolerance.shiftRadius = juce::jmax (1, juce::roundToInt (scale));
        return tolerance;
    }
};

// Where the references live and where failures are written.
juce::File referenceFolder();
juce::File pictureFailureFolder();

// True when references are being rewritten (VEMO_UPDATE_REFERENCES=1).
bool updatingReferences();

testing::AssertionResult matchesReference (const juce::Image& actual, const juce::String& name,
                                           PictureTolerance tolerance = PictureTolerance::strict());

// The same against the references of another folder, writing failures into another.
struct PictureFolders
{
    juce::File references;
    juce::File failures;

    static PictureFolders standard() { return { referenceFolder(), pictureFailureFolder() }; }
};
testing::AssertionResult matchesReference (const juce::Image& actual, const juce::String& name, PictureTolerance tolerance,
                                           const PictureFolders& folders);

// How far two pictures of the same size are apart under a tolerance.
struct PictureDifference
{
    int mismatchedPixels = 0;
    int largestChannelDifference = 0;
    juce::Image marked; // the reference faint in grey, every missed pixel red
};
PictureDifference measureDifference (const juce::Image& actual, const juce::Image& reference, const PictureTolerance& tolerance);

// A reference picture by name; invalid when there is none.
juce::Image loadReference (const juce::String& name);

// Paints a component into an image at the given scale, as the screen would show it.
juce::Image paintComponent (juce::Component& component, float scale);
} // namespace vemo::test

#define EXPECT_MATCHES_REFERENCE(image, ...) EXPECT_TRUE (::vemo::test::matchesReference (image, __VA_ARGS__))
