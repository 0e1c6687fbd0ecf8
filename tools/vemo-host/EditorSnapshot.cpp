/*
 * Renders a plug-in's editor into an image by opening it in a real window and reading that
 * window's pixels back. take() checks for a display, scales the design size and picks one of two
 * routes, which differ in who owns the window: the embedded route creates a parent window itself,
 * the hosted one puts the editor on the desktop. Both hand a reading function to captureSettled(),
 * which pumps the message queue between readings, so the editor can paint while the calling thread
 * waits here.
 */
#include "EditorSnapshot.h"

#include "ClapPluginInstance.h"
#include "NativeWindows.h"

namespace juce
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace EditorSnapshot
{
namespace
{
constexpr int designWidth = 700;
constexpr int designHeight = 600;
// Long enough for the first paint and the editor's first poll of the processor.
constexpr int settleMs = 600;

void letMessagesRun (int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;
    // With true the dispatch returns at once when nothing is pending, so the sleep keeps the wait
    // from spinning at full load.
    while (juce::Time::getMillisecondCounter() < end)
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
}

// An invalid image equals nothing, not even another invalid one, so failed readings never count as
// settled.
bool samePixels (const juce::Image& a, const juce::Image& b)
{
    if (! a.isValid() || ! b.isValid() || a.getBounds() != b.getBounds())
        return false;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;
    return true;
}

// The window once it has settled: a first paint, a resize a host hands on later, the
// first polls. Read again until two readings a moment apart agree (at most a few seconds).
juce::Image captureSettled (const std::function<juce::Image()>& read)
{
    letMessagesRun (settleMs);
    auto last = read();
    // At 250 ms a round, 12 rounds add up to 3 s on top of the first 600 ms, plus the readings. An
    // editor that keeps animating ends with its last reading instead of an error.
    for (int attempt = 0; attempt < 12; ++attempt)
    {
        letMessagesRun (250);
        auto now = read();
        if (samePixels (now, last))
            return now;
        last = now;
    }
    return last;
}

juce::Image takeEmbedded (ClapPluginInstance& clap, int width, int height, juce::String& error)
{
    const auto window = NativeWindows::createWindow (width, height);
    if (window == 0 || ! clap.openEmbeddedEditor (window, width, height))
    {
        NativeWindows::destroyWindow (window);
        error = "the plug-in has no editor to embed";
        return {};
    }
    auto image = captureSettled ([&] {
        // Asked again at each reading, as the editor may resize late; the capture is cut to the
        // parent window's size.
        int w = width, h = height;
        clap.getEmbeddedEditorSize (w, h);
        return NativeWindows::capture (window, juce::jmin (w, width), juce::jmin (h, height));
    });
    // The editor goes before the window it is embedded in.
    clap.closeEmbeddedEditor();
    NativeWindows::destroyWindow (window);
    return image;
}

juce::Image takeHosted (juce::AudioPluginInstance& instance, int width, int height, juce::String& error)
{
    std::unique_ptr<juce::AudioProcessorEditor> editor (instance.createEditor());
    if (editor == nullptr)
    {
        error = "the plug-in has no editor";
        return {};
    }
    // The native window must exist before getWindowHandle() can return it for the capture.
    editor->addToDesktop (juce::ComponentPeer::windowIsTemporary);
    editor->setTopLeftPosition (0, 0);
    editor->setVisible (true);
    editor->setSize (width, height);
    auto image = captureSettled ([&] {
        return NativeWindows::capture ((unsigned long) (juce::pointer_sized_uint) editor->getWindowHandle(), editor->getWidth(),
                                       editor->getHeight());
    });
    editor.reset();
    return image;
}
} // namespace

juce::Image take (juce::AudioPluginInstance& instance, double scale, juce::String& error)
{
    if (! NativeWindows::haveDisplay())
    {
#if JUCE_WINDOWS
        error = "no display to open the editor on (under Wine: no display driver; run under xvfb-run)";
#else
        error = "no X display (run under xvfb-run)";
#endif
        return {};
    }
    const int width = juce::roundToInt (designWidth * scale);
    const int height = juce::roundToInt (designHeight * scale);
    // A CLAP instance returns nullptr from createEditor(), so it has to take the embedded route.
    auto image = dynamic_cast<ClapPluginInstance*> (&instance) != nullptr
                     ? takeEmbedded (*dynamic_cast<ClapPluginInstance*> (&instance), width, height, error)
                     : takeHosted (instance, width, height, error);
    // Keeps the more precise message of a route that failed earlier.
    if (! image.isValid() && error.isEmpty())
        error = "the editor's window could not be read";
    return image;
}
} // namespace EditorSnapshot
