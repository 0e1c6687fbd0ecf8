/*
 * Hands a link to the desktop launcher only after its scheme and characters have been checked.
 */
#include "notifications/BrowserLink.h"

#include "vornik/DesktopLauncher.h"

namespace BrowserLink
{
bool isOpenable (const juce::String& link)
{
    if (! link.startsWithIgnoreCase ("https://") || link.length() <= 8)
        return false;

    for (auto p = link.getCharPointer(); ! p.isEmpty(); ++p)
        if (*p <= ' ' || *p == 0x7f)
            return false;

    return true;
}

bool open (const juce::String& link)
{
    return isOpenable (link) && DesktopLauncher::openAddress (link);
}
} // namespace BrowserLink
