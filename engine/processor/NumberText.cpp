#include "engine/processor/NumberText.h"

namespace NumberText
{
namespace
{
// Exponents beyond this many significant digits are out of any double's range.
constexpr int maxExponentDigits = 4;

bool isDigit (juce::juce_wchar c) { return c >= '0' && c <= '9'; }

// The text with every run of exponent digits longer than a double can use cut to
// "9999": the number read stays infinite or zero, as the long exponent meant.
juce::String withBoundedExponents (const juce::String& text)
{
    juce::String bounded;
    bool changed = false;
    auto p = text.getCharPointer();
    auto copiedUpTo = p;

    while (! p.isEmpty())
    {
        const auto c = p.getAndAdvance();
        if (c != 'e' && c != 'E')
            continue;

        auto digits = p;
        if (*digits == '+' || *digits == '-')
            ++digits;
        while (*digits == '0')
            ++digits;

        auto end = digits;
        int count = 0;
        while (isDigit (*end))
        {
            ++end;
            ++count;
        }

        if (count > maxExponentDigits)
        {
            bounded += juce::String (copiedUpTo, digits);
            bounded += "9999";
            copiedUpTo = end;
            changed = true;
        }
        p = end;
    }

    if (! changed)
        return text;
    bounded += juce::String (copiedUpTo);
    return bounded;
}
} // namespace

double toDouble (const juce::String& text)
{
    return withBoundedExponents (text).getDoubleValue();
}

double attributeAsDouble (const juce::XmlElement& element, const juce::String& name, double fallback)
{
    if (! element.hasAttribute (name))
        return fallback;
    return toDouble (element.getStringAttribute (name));
}
} // namespace NumberText
