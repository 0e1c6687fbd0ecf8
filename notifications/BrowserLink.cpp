#include "BrowserLink.h"

#if JUCE_LINUX || JUCE_BSD
 #include <cerrno>
 #include <string>
 #include <sys/wait.h>
 #include <unistd.h>
#endif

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

#if JUCE_LINUX || JUCE_BSD
namespace
{
// Starts xdg-open with the link as its only argument, detached (the intermediate child
// ends at once, so no zombie is left behind in the host).
bool launchXdgOpen (const std::string& link)
{
    const char* const arguments[] = { "xdg-open", link.c_str(), nullptr };

    const pid_t child = fork();
    if (child < 0)
        return false;

    if (child == 0)
    {
        if (fork() == 0)
        {
            setsid();
            execvp (arguments[0], const_cast<char* const*> (arguments));
        }
        _exit (0);
    }

    int status = 0;
    while (waitpid (child, &status, 0) < 0 && errno == EINTR)
    {
    }
    return true;
}
} // namespace
#endif

bool open (const juce::String& link)
{
    if (! isOpenable (link))
        return false;

#if JUCE_LINUX || JUCE_BSD
    return launchXdgOpen (link.toStdString());
#else
    return juce::URL (link).launchInDefaultBrowser();
#endif
}
} // namespace BrowserLink
