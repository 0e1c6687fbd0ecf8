// The X11 declarations the framework keeps to itself unless asked for.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "ClapGui.h"

#include <cmath>
#include <cstring>
#include <numeric>

#include "ClapPlugin.h"

namespace
{
#if JUCE_WINDOWS
// Three places depend on this one name: isApiSupported() compares the host's request with it,
// getPreferredApi() reports it, and setParent() checks it before reading the window handle, so it
// has to match the union member read there.
const char* const nativeApi = CLAP_WINDOW_API_WIN32;
#else
const char* const nativeApi = CLAP_WINDOW_API_X11;
#endif

float desktopScale()
{
    return juce::Desktop::getInstance().getGlobalScaleFactor();
}
// Both conversions round, so a size need not survive the round trip: at a desktop scale of 3, 100
// physical pixels become 33 logical and then 99 physical. toLogical() never returns less than 1,
// so a host passing 0 cannot collapse the editor to nothing.
int toPhysical (int logical) { return juce::roundToInt ((float) logical * desktopScale()); }
int toLogical (std::uint32_t physical) { return juce::jmax (1, juce::roundToInt ((float) physical / desktopScale())); }

// Width goes in the upper 32 bits and height in the lower, so one atomic store publishes both
// together and a reader cannot pair an old width with a new height. Zero is kept to mean that
// nothing is pending. The inner casts to 32 bits stop a negative height from sign-extending into
// the width half.
std::uint64_t packSize (int width, int height)
{
    return ((std::uint64_t) (std::uint32_t) width << 32) | (std::uint32_t) height;
}
} // namespace

//==============================================================================
// Holds the editor inside the host's window, as the framework's own wrappers do: the
// holder is the native child window; the editor inside it may be scaled by the host.
class ClapGui::EditorHolder : public juce::Component
{
public:
    EditorHolder (ClapGui& guiToUse, juce::AudioProcessorEditor& editorToHold, float scale)
        : gui (guiToUse), editor (&editorToHold), editorScale (scale)
    {
        // An opaque component promises to cover its whole area; paint() keeps that promise with a
        // solid fill.
        setOpaque (true);
        editor->setOpaque (true);
        // The scale has to be set before the size is measured below, because the holder's size is
        // the editor's size after scaling.
        editor->setScaleFactor (scale);
        addAndMakeVisible (*editor);
        const auto size = getSizeToContainEditor();
        setSize (size.getWidth(), size.getHeight());
    }

    ~EditorHolder() override
    {
        // The native window goes first, while the editor is still a valid child of the holder.
        setVisible (false);
        removeFromDesktop();
        // The editor tells its processor it is going (editorBeingDeleted) itself.
        std::unique_ptr<juce::AudioProcessorEditor> deleted (editor);
        // The editor is only detached here; it is deleted when the local pointer leaves scope at
        // the end of this body, by which time the holder no longer refers to it as a child.
        removeChildComponent (deleted.get());
    }

    juce::AudioProcessorEditor& getEditor() const noexcept { return *editor; }

    // In the holder's coordinates: the editor's size with the host's scale applied.
    juce::Rectangle<int> getSizeToContainEditor() const
    {
        // The conversion goes through the editor's transform, which carries the scale: a 400 by
        // 300 editor at scale 1.5 gives 600 by 450. The editor's position is dropped.
        return getLocalArea (editor, editor->getLocalBounds()).withZeroOrigin();
    }

    bool attachTo (void* nativeParent)
    {
        // The window is created hidden and stays so until the host calls show().
        setVisible (false);
        addToDesktop (0, nativeParent);
        if (getPeer() == nullptr)
            return false;

#if JUCE_LINUX || JUCE_BSD
        // As in the framework's VST2 wrapper: make sure the X server has our window
        // inside the host's before the host moves or resizes it.
        if (auto* display = juce::XWindowSystem::getInstance()->getDisplay())
        {
            auto* x11 = juce::X11Symbols::getInstance();
            x11->xReparentWindow (display, (::Window) getWindowHandle(), (::Window) (juce::pointer_sized_uint) nativeParent, 0, 0);
            // Xlib buffers requests, so without the flush the reparenting could still be waiting
            // on our side when the host acts on the window.
            x11->xFlush (display);
        }
#endif
        return true;
    }

    // Keeps the editor's own size and changes only how large it appears: a 400 by 300 editor going
    // from scale 1 to 2 takes the holder from 400 by 300 to 800 by 600.
    void setEditorScale (float scale)
    {
        const auto editorSize = editor->getLocalBounds();
        {
            // While this flag is set childBoundsChanged() ignores the editor, so the intermediate
            // steps cause no resize requests; the single fitToEditor() at the end handles the
            // final size.
            const juce::ScopedValueSetter<bool> editorResizing (resizingEditor, true);
            editor->setScaleFactor (scale);
            editor->setBounds (editorSize);
        }
        editorScale = scale;
        fitToEditor();
    }

    // A size in the holder's coordinates, kept within the editor's constrainer.
    juce::Rectangle<int> constrain (int width, int height) const
    {
        // The constrainer's limits are in the editor's unscaled units, so the scale is divided out
        // first and applied again on return. At scale 1.5, 900 by 600 is checked as 600 by 400.
        auto bounds = juce::Rectangle<int> (juce::jmax (1, juce::roundToInt ((float) width / editorScale)),
                                            juce::jmax (1, juce::roundToInt ((float) height / editorScale)));
        // The limits rectangle is wide enough not to matter in practice. The last two flags say
        // the bottom and right edges are being dragged, so the top left corner stays put.
        if (auto* constrainer = editor->getConstrainer())
            constrainer->checkBounds (bounds, editor->getLocalBounds(), { 0, 0, 1 << 16, 1 << 16 }, false, false, true, true);
        return getLocalArea (editor, bounds).withZeroOrigin();
    }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }

    // Passes a holder size set from outside down to the editor. It does nothing when fitToEditor()
    // is resizing the holder, since the editor already has the size being followed.
    void resized() override
    {
        if (resizingHolder)
            return;
        const juce::ScopedValueSetter<bool> editorResizing (resizingEditor, true);
        editor->setBounds (editor->getLocalArea (this, getLocalBounds()).withZeroOrigin());
    }

    void childBoundsChanged (juce::Component* child) override
    {
        if (child == editor && ! resizingEditor)
            fitToEditor();
    }

private:
    // The editor changed size on its own (or by a new scale): follow it and tell the host.
    void fitToEditor()
    {
        const auto size = getSizeToContainEditor();
        // An unchanged size ends here, so the host is not asked for a size it already shows.
        if (size.getWidth() == getWidth() && size.getHeight() == getHeight())
            return;
        {
            const juce::ScopedValueSetter<bool> holderResizing (resizingHolder, true);
            setSize (size.getWidth(), size.getHeight());
        }
        // Until attachTo() has run there is no native window inside the host's, so there is
        // nothing for the host to resize; it reads the size through getSize() instead.
        if (isOnDesktop())
            gui.editorWantsSize (toPhysical (size.getWidth()), toPhysical (size.getHeight()));
    }

    ClapGui& gui;
    // Owned by the holder although it is a raw pointer; the destructor takes it over so that it
    // can detach the editor before deleting it.
    juce::AudioProcessorEditor* const editor;
    float editorScale = 1.0f;
    // Each flag marks one direction of resizing in progress, so that the holder following the
    // editor and the editor following the holder do not trigger each other.
    bool resizingEditor = false, resizingHolder = false;
};

//==============================================================================
ClapGui::ClapGui (ClapPlugin& ownerToUse) : owner (ownerToUse) {}

// The holder is reset explicitly because pendingSize and the accepted sizes are declared after it
// and would otherwise be destroyed first, while the editor could still report a size.
ClapGui::~ClapGui() { holder.reset(); }

// Callers capture locals by reference and read them straight afterwards, so they rely on the
// function having finished when this returns.
void ClapGui::onMessageThread (const std::function<void()>& function) { owner.getMessageThread().callOnMessageThread (function); }

bool ClapGui::isApiSupported (const char* api, bool isFloating) const
{
    return ! isFloating && api != nullptr && std::strcmp (api, nativeApi) == 0 && owner.getProcessor().hasEditor();
}

bool ClapGui::create (const char* api, bool isFloating)
{
    if (! isApiSupported (api, isFloating))
        return false;

    bool created = false;
    onMessageThread ([&] {
        // A repeated create() succeeds and keeps the existing editor.
        if (holder != nullptr)
        {
            created = true;
            return;
        }
#if JUCE_LINUX || JUCE_BSD
        if (juce::XWindowSystem::getInstance()->getDisplay() == nullptr)
            return; // no X server to show anything on
#endif
        if (auto* editor = owner.getProcessor().createEditorIfNeeded())
        {
            // The holder takes ownership of the editor. hostScale may have been set before any
            // editor existed, and this is where it takes effect. The initial size becomes the one
            // to fall back to if the host refuses a later request.
            holder = std::make_unique<EditorHolder> (*this, *editor, hostScale);
            acceptedWidth = holder->getWidth();
            acceptedHeight = holder->getHeight();
            created = true;
        }
    });
    return created;
}

void ClapGui::destroy()
{
    onMessageThread ([&] { holder.reset(); });
    // Cleared after the editor is gone, so a size it asked for last is not sent to the host on its
    // behalf.
    pendingSize.store (0);
}

bool ClapGui::setScale (double scale)
{
    // Zero, negative, infinite and NaN scales are refused before they reach constrain(), which
    // divides by the scale.
    if (! std::isfinite (scale) || scale <= 0.0)
        return false;
    onMessageThread ([&] {
        // Stored even without an editor, for create() to use later.
        hostScale = (float) scale;
        if (holder != nullptr)
            holder->setEditorScale (hostScale);
    });
    return true;
}

bool ClapGui::getSize (std::uint32_t* width, std::uint32_t* height)
{
    if (width == nullptr || height == nullptr)
        return false;
    bool known = false;
    onMessageThread ([&] {
        if (holder == nullptr)
            return;
        // Both scales end up in the result: a 400 by 300 editor at host scale 1.5 makes a 600 by
        // 450 holder, reported as 1200 by 900 when the desktop scale is 2.
        const auto size = holder->getSizeToContainEditor();
        *width = (std::uint32_t) juce::jmax (1, toPhysical (size.getWidth()));
        *height = (std::uint32_t) juce::jmax (1, toPhysical (size.getHeight()));
        known = true;
    });
    return known;
}

bool ClapGui::canResize()
{
    bool resizable = false;
    onMessageThread ([&] { resizable = holder != nullptr && holder->getEditor().isResizable(); });
    return resizable;
}

bool ClapGui::getResizeHints (clap_gui_resize_hints_t* hints)
{
    if (hints == nullptr)
        return false;
    bool known = false;
    onMessageThread ([&] {
        if (holder == nullptr)
            return;
        auto& editor = holder->getEditor();
        const bool resizable = editor.isResizable();
        *hints = {};
        hints->can_resize_horizontally = resizable;
        hints->can_resize_vertically = resizable;

        // A ratio of 0 means that the proportions are free.
        const double ratio = editor.getConstrainer() != nullptr ? editor.getConstrainer()->getFixedAspectRatio() : 0.0;
        if (resizable && ratio > 0.0)
        {
            // A width-over-height ratio as a pair of whole numbers, as small as it gets.
            const auto ratioWidth = (std::uint32_t) juce::jmax (1, juce::roundToInt (ratio * 1000.0));
            // The ratio is kept to three decimals: 1.5 becomes 1500 to 1000, the divisor is 500
            // and the hint is 3 to 2.
            const std::uint32_t divisor = std::gcd (ratioWidth, 1000u);
            hints->preserve_aspect_ratio = true;
            hints->aspect_ratio_width = ratioWidth / divisor;
            hints->aspect_ratio_height = 1000u / divisor;
        }
        known = true;
    });
    return known;
}

bool ClapGui::adjustSize (std::uint32_t* width, std::uint32_t* height)
{
    if (width == nullptr || height == nullptr)
        return false;
    bool adjusted = false;
    onMessageThread ([&] {
        if (holder == nullptr || ! holder->getEditor().isResizable())
            return;
        // Only computes the nearest size the editor would take; nothing is resized until the host
        // calls setSize().
        const auto size = holder->constrain (toLogical (*width), toLogical (*height));
        *width = (std::uint32_t) juce::jmax (1, toPhysical (size.getWidth()));
        *height = (std::uint32_t) juce::jmax (1, toPhysical (size.getHeight()));
        adjusted = true;
    });
    return adjusted;
}

bool ClapGui::setSize (std::uint32_t width, std::uint32_t height)
{
    bool applied = false;
    onMessageThread ([&] {
        if (holder == nullptr)
            return;
        const auto current = holder->getSizeToContainEditor();
        // The one pixel of tolerance below absorbs rounding between physical and logical sizes.
        if (! holder->getEditor().isResizable())
        {
            // A fixed editor takes only the size it has.
            applied = std::abs ((int) width - toPhysical (current.getWidth())) <= 1
                      && std::abs ((int) height - toPhysical (current.getHeight())) <= 1;
            return;
        }
        // Constrained again because the host need not have called adjustSize() first. The size
        // applied may therefore differ from the one asked for, and the call still succeeds.
        const auto size = holder->constrain (toLogical (width), toLogical (height));
        // resized() passes this on to the editor with resizingEditor set, so no request goes back
        // to the host.
        holder->setSize (size.getWidth(), size.getHeight());
        acceptedWidth = size.getWidth();
        acceptedHeight = size.getHeight();
        applied = true;
    });
    return applied;
}

bool ClapGui::setParent (const clap_window_t* window)
{
    if (window == nullptr || window->api == nullptr || std::strcmp (window->api, nativeApi) != 0)
        return false;
#if JUCE_WINDOWS
    void* nativeParent = window->win32;
#else
    void* nativeParent = (void*) (juce::pointer_sized_uint) window->x11;
#endif
    // Rejects a null window handle, or an X11 window id of 0.
    if (nativeParent == nullptr)
        return false;

    bool attached = false;
    // Fails unless create() has succeeded before.
    onMessageThread ([&] { attached = holder != nullptr && holder->attachTo (nativeParent); });
    return attached;
}

bool ClapGui::setVisible (bool shouldBeVisible)
{
    bool done = false;
    onMessageThread ([&] {
        if (holder == nullptr)
            return;
        holder->setVisible (shouldBeVisible);
        done = true;
    });
    return done;
}

//==============================================================================
void ClapGui::editorWantsSize (int width, int height)
{
    // Stored before the work is requested, so the main thread finds it. A newer size overwrites
    // one not yet sent, and the host sees just the latest.
    pendingSize.store (packSize (width, height));
    owner.requestMainThreadWork (ClapPlugin::editorResize);
}

void ClapGui::sendPendingResize()
{
    // Reads and clears in one step, so a size stored after this point stays for the next run.
    const auto size = pendingSize.exchange (0);
    if (size == 0)
        return;
    const auto width = (std::uint32_t) (size >> 32), height = (std::uint32_t) (size & 0xffffffffu);

    const auto* hostGui = owner.getHostExtensions().gui;
    // A host without the gui extension or without request_resize counts as having refused.
    const bool accepted = hostGui != nullptr && hostGui->request_resize != nullptr
                          && hostGui->request_resize (owner.getHost(), width, height);

    onMessageThread ([&] {
        if (holder == nullptr)
            return;
        // On refusal, putting the holder back also puts the editor back through resized(), without
        // raising another request.
        if (accepted)
        {
            acceptedWidth = toLogical (width);
            acceptedHeight = toLogical (height);
        }
        else
        {
            // The host keeps its window as it was; so does the editor.
            holder->setSize (acceptedWidth, acceptedHeight);
        }
    });
}

//==============================================================================
struct ClapGui::Thunks
{
    static ClapGui& of (const clap_plugin_t* plugin) { return ClapPlugin::from (plugin).getGui(); }

    // Exceptions must not cross the C interface into the host, so the thunks that reach the gui
    // object run through here and report the fallback instead.
    template <typename Result, typename Function>
    static Result guarded (Result fallback, Function&& function)
    {
        try
        {
            return function();
        }
        catch (...)
        {
            return fallback;
        }
    }

    static bool isApiSupported (const clap_plugin_t* p, const char* api, bool isFloating)
    {
        return guarded (false, [&] { return of (p).isApiSupported (api, isFloating); });
    }

    static bool getPreferredApi (const clap_plugin_t*, const char** api, bool* isFloating)
    {
        if (api == nullptr || isFloating == nullptr)
            return false;
        *api = nativeApi;
        *isFloating = false;
        return true;
    }

    static bool create (const clap_plugin_t* p, const char* api, bool isFloating)
    {
        return guarded (false, [&] { return of (p).create (api, isFloating); });
    }

    static void destroy (const clap_plugin_t* p)
    {
        // The returned value is a dummy, needed because guarded() has to return something.
        guarded (false, [&] { of (p).destroy(); return true; });
    }

    static bool setScale (const clap_plugin_t* p, double scale)
    {
        return guarded (false, [&] { return of (p).setScale (scale); });
    }

    static bool getSize (const clap_plugin_t* p, std::uint32_t* w, std::uint32_t* h)
    {
        return guarded (false, [&] { return of (p).getSize (w, h); });
    }

    static bool canResize (const clap_plugin_t* p)
    {
        return guarded (false, [&] { return of (p).canResize(); });
    }

    static bool getResizeHints (const clap_plugin_t* p, clap_gui_resize_hints_t* hints)
    {
        return guarded (false, [&] { return of (p).getResizeHints (hints); });
    }

    static bool adjustSize (const clap_plugin_t* p, std::uint32_t* w, std::uint32_t* h)
    {
        return guarded (false, [&] { return of (p).adjustSize (w, h); });
    }

    static bool setSize (const clap_plugin_t* p, std::uint32_t w, std::uint32_t h)
    {
        return guarded (false, [&] { return of (p).setSize (w, h); });
    }

    static bool setParent (const clap_plugin_t* p, const clap_window_t* window)
    {
        return guarded (false, [&] { return of (p).setParent (window); });
    }

    // Transient windows and titles concern floating windows, which isApiSupported() refuses.
    static bool setTransient (const clap_plugin_t*, const clap_window_t*) { return false; }
    static void suggestTitle (const clap_plugin_t*, const char*) {}
    static bool show (const clap_plugin_t* p)
    {
        return guarded (false, [&] { return of (p).setVisible (true); });
    }
    static bool hide (const clap_plugin_t* p)
    {
        return guarded (false, [&] { return of (p).setVisible (false); });
    }
};

// Entries are matched to the C struct by position. Several share a signature, such as show and
// hide, so swapping them would still compile.
const clap_plugin_gui_t ClapGui::extension = {
    Thunks::isApiSupported,
    Thunks::getPreferredApi,
    Thunks::create,
    Thunks::destroy,
    Thunks::setScale,
    Thunks::getSize,
    Thunks::canResize,
    Thunks::getResizeHints,
    Thunks::adjustSize,
    Thunks::setSize,
    Thunks::setParent,
    Thunks::setTransient,
    Thunks::suggestTitle,
    Thunks::show,
    Thunks::hide,
};
