#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include <clap/ext/gui.h>

#include <juce_audio_processors/juce_audio_processors.h>

class ClapPlugin;

// The gui extension: the processor's editor embedded into the host's window (X11 on
// Linux, win32 on Windows; no floating windows). The host calls on its main thread;
// the editor lives on the framework's message thread, so every call is handed over
// with ClapMessageThread::callOnMessageThread(). Sizes towards the host are physical
// pixels: the editor's size times the scale the host set and the desktop's scale.
class ClapGui
{
public:
    explicit ClapGui (ClapPlugin& owner);
    // Message thread: deletes the editor if the host never destroyed it.
    ~ClapGui();

    static const clap_plugin_gui_t extension;

    // Main thread: hands the host the size the editor last asked for.
    void sendPendingResize();

private:
    struct Thunks;
    friend struct Thunks;
    class EditorHolder;

    bool isApiSupported (const char* api, bool isFloating) const;
    bool create (const char* api, bool isFloating);
    void destroy();
    bool setScale (double scale);
    bool getSize (std::uint32_t* width, std::uint32_t* height);
    bool canResize();
    bool getResizeHints (clap_gui_resize_hints_t* hints);
    bool adjustSize (std::uint32_t* width, std::uint32_t* height);
    bool setSize (std::uint32_t width, std::uint32_t height);
    bool setParent (const clap_window_t* window);
    bool setVisible (bool shouldBeVisible);

    // Message thread: the editor changed its own size (physical pixels).
    void editorWantsSize (int width, int height);
    void onMessageThread (const std::function<void()>& function);

    ClapPlugin& owner;
    std::unique_ptr<EditorHolder> holder; // message thread only
    float hostScale = 1.0f;
    std::atomic<std::uint64_t> pendingSize { 0 };
    int acceptedWidth = 0, acceptedHeight = 0; // message thread only

    JUCE_DECLARE_NON_COPYABLE (ClapGui)
};
