#pragma once

#include <juce_core/juce_core.h>

// Numbers read from texts that come from outside: state and preset attributes, the
// settings file, and texts a host types into a parameter. The framework's reader
// gathers a number's exponent in an int, which overflows (undefined behaviour) on an
// exponent of ten digits or more; here such an exponent is bounded first, which
// changes no number a double can hold.
namespace NumberText
{
double toDouble (const juce::String& text);

// The attribute's number, or the fallback when the element has no such attribute.
double attributeAsDouble (const juce::XmlElement& element, const juce::String& name, double fallback);
} // namespace NumberText
