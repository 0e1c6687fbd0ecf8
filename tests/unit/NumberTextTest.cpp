#include <cmath>

#include <gtest/gtest.h>

#include "engine/processor/NumberText.h"

// Exponents far beyond a double's range overflowed the framework's reader (found by
// fuzzing preset files under UBSan); they must read as the infinity or zero they mean.
TEST (NumberText, LongExponentsReadAsTheLimitsTheyMean)
{
    const auto longRun = juce::String::repeatedString ("9", 30);
    struct Case
    {
        juce::String text;
        double expected;
    };
    const Case cases[] = {
        { "0.25", 0.25 },
        { "5e3", 5000.0 },
        { "-1.5E-2", -0.015 },
        { "7e+0000000000000000000002", 700.0 },
        { "1e" + longRun, HUGE_VAL },
        { "-1e+" + longRun, -HUGE_VAL },
        { "1e-" + longRun, 0.0 },
        { "0.7e" + longRun + "x1e" + longRun, HUGE_VAL },
        { "abc", 0.0 },
        { "", 0.0 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (NumberText::toDouble (c.text), c.expected) << c.text;
}

TEST (NumberText, AMissingAttributeGivesTheFallback)
{
    juce::XmlElement element ("E");
    element.setAttribute ("present", "1e-" + juce::String::repeatedString ("1", 20));
    EXPECT_EQ (NumberText::attributeAsDouble (element, "missing", 0.5), 0.5);
    EXPECT_EQ (NumberText::attributeAsDouble (element, "present", 0.5), 0.0);
}
