#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// Every picture and glyph the product shows is drawn by our own generator
// (tools/artwork) at build time and embedded in the plug-in. Widgets and windows reach
// them here, by the generated file's name, never through the generated symbols.
namespace vornik::Artwork
{
// The embedded bytes of one asset; data is null and size 0 for an unknown name.
struct Asset
{
    const char* data = nullptr;
    int size = 0;

    bool isValid() const noexcept { return data != nullptr && size > 0; }
};

Asset find (const char* fileName) noexcept;

// A PNG asset decoded through the framework's image cache (shared by all instances).
juce::Image getImage (const char* fileName);

// A PNG asset decoded anew from a memory stream with the framework's image reader.
juce::Image decodeImage (const char* fileName);

// An SVG asset parsed into a new drawable; null for an unknown name.
std::unique_ptr<juce::Drawable> createDrawable (const char* fileName);

// The SVG text of an asset; empty for an unknown name.
juce::String getText (const char* fileName);

// The names of every embedded asset, in the generator's order.
juce::StringArray allFileNames();

// The generated files, by role. Sizes are the PNGs' pixel sizes; filmstrips stack
// square frames from top to bottom. Glyphs are filled opaque black where the code
// recolours them.
namespace File
{
// Knobs and meters.
inline constexpr const char* knobFilmstrip = "knob_filmstrip.png";            // 134 x 17286, 129 frames
inline constexpr const char* largeKnobFilmstrip = "large_knob_filmstrip.png"; // 146 x 18834, 129 frames
inline constexpr const char* meterFilmstrip = "meter_filmstrip.png";          // 18 x 378, 21 frames
inline constexpr const char* knobSocket = "knob_socket.png";                  // 104 x 104

// Switches of the main window and the effect panels.
inline constexpr const char* powerOff = "power_off.png";         // 56 x 32
inline constexpr const char* powerOn = "power_on.png";           // 56 x 32
inline constexpr const char* toggleOff = "toggle_off.png";       // 56 x 56
inline constexpr const char* toggleOn = "toggle_on.png";         // 56 x 56
inline constexpr const char* selectorOff = "selector_off.png";   // 68 x 68
inline constexpr const char* selectorOn = "selector_on.png";     // 68 x 68
inline constexpr const char* sampleMenu = "sample_menu.png";     // 40 x 32
inline constexpr const char* loopOff = "loop_off.png";           // 50 x 28
inline constexpr const char* loopOn = "loop_on.png";             // 50 x 28
inline constexpr const char* captionArrow = "caption_arrow.png"; // 13 x 13

// Top bar: normal and toggled pictures of eight buttons.
inline constexpr const char* previousPresetOff = "top_previous_off.png"; // 42 x 24
inline constexpr const char* previousPresetOn = "top_previous_on.png";
inline constexpr const char* nextPresetOff = "top_next_off.png"; // 42 x 24
inline constexpr const char* nextPresetOn = "top_next_on.png";
inline constexpr const char* savePresetOff = "top_save_off.png"; // 62 x 50
inline constexpr const char* savePresetOn = "top_save_on.png";
inline constexpr const char* deletePresetOff = "top_delete_off.png"; // 62 x 50
inline constexpr const char* deletePresetOn = "top_delete_on.png";
inline constexpr const char* randomizerOff = "top_random_off.png"; // 62 x 50
inline constexpr const char* randomizerOn = "top_random_on.png";
inline constexpr const char* notificationsOff = "top_notifications_off.png"; // 40 x 40
inline constexpr const char* notificationsOn = "top_notifications_on.png";
inline constexpr const char* optionsOff = "top_options_off.png"; // 40 x 40
inline constexpr const char* optionsOn = "top_options_on.png";
inline constexpr const char* bypassOff = "top_bypass_off.png"; // 40 x 40
inline constexpr const char* bypassOn = "top_bypass_on.png";

// Parameter locks.
inline constexpr const char* padlockPicture = "padlock.png";            // 64 x 64, amber and slate
inline constexpr const char* padlockClosedGlyph = "padlock_closed.svg"; // view box 0 0 448 512
inline constexpr const char* padlockOpenGlyph = "padlock_open.svg";     // view box 0 0 448 512

// Combo-box arrows and the window's corner resizer.
inline constexpr const char* chevronLeft = "chevron_left.svg";     // view box 0 0 320 512
inline constexpr const char* chevronRight = "chevron_right.svg";   // view box 0 0 320 512
inline constexpr const char* cornerResizer = "corner_resizer.svg"; // 512 x 512 canvas, no fill

// The logo and the links menu's service icons.
inline constexpr const char* logo = "logo.svg";
inline constexpr const char* chatIcon = "link_chat.svg";            // view box 0 0 640 512
inline constexpr const char* photoIcon = "link_photo.svg";          // view box 0 0 448 512
inline constexpr const char* shortPostIcon = "link_short_post.svg"; // view box 0 0 512 512
inline constexpr const char* socialIcon = "link_social.svg";        // view box 0 0 512 512
inline constexpr const char* videoIcon = "link_video.svg";          // view box 0 0 576 512

// Notification rows.
inline constexpr const char* downloadIcon = "notice_download.svg";   // view box 0 0 512 512
inline constexpr const char* circleIcon = "notice_circle.svg";       // view box 0 0 496 512
inline constexpr const char* newspaperIcon = "notice_newspaper.svg"; // view box 0 0 576 512
} // namespace File
} // namespace vornik::Artwork
