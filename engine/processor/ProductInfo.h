#pragma once

#include <juce_core/juce_core.h>

// The product's name and version. Both are written once, in the build's project() call,
// which passes them to every target that compiles the product's code.
namespace ProductInfo
{
inline juce::String name() { return VEMO_PRODUCT_NAME; }
inline juce::String version() { return VEMO_VERSION_TEXT; }
} // namespace ProductInfo
