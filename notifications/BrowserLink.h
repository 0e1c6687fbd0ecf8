#pragma once

#include <juce_core/juce_core.h>

// Opening a notice's link in the user's web browser. Links come from outside (the
// notices), so only https addresses are opened, and on Linux the browser is started
// with the address as one argument of its own, never through a shell line.
namespace BrowserLink
{
// An https address without blanks or control characters.
bool isOpenable (const juce::String& link);

// Opens an openable link in the default browser; false when it was refused or could
// not be started.
bool open (const juce::String& link);
} // namespace BrowserLink
