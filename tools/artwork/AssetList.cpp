/*
 * Builds the list of output files as names paired with functions, so nothing is drawn while the
 * list is being made. allAssets passes each entry through png or svg, directly or by way of the
 * two pair helpers, and each of those fills one of the Asset's two functions and leaves the other
 * empty. The functions run after this code has returned, so they hold their sizes, symbols and
 * states by value. The order of the calls is the order of the files.
 */
#include "AssetList.h"

#include "GlyphPaths.h"
#include "Pictures.h"
#include "SvgDocument.h"

namespace vemo::artwork
{
namespace
{
using Symbol = Pictures::TopBarSymbol;

// The name is copied into the Asset's own string, so callers may pass a pointer into a temporary.
// The empty last member marks the entry as a picture.
Asset png (const char* name, std::function<juce::Image()> draw) { return { name, std::move (draw), {} }; }

// An SVG glyph on a view box of w by h; the shape functions draw into the whole box.
Asset svg (const char* name, float w, float h, std::function<std::vector<juce::Path> (juce::Rectangle<float>)> shapes,
           SvgDocument::Canvas canvas = SvgDocument::Canvas::viewBox)
{
    // The shapes are made when the text is asked for, in a box of exactly the document's own size,
    // so path coordinates and view box units agree. Capturing by copy keeps the shape function
    // alive until then.
    return { name, {}, [=] {
                SvgDocument document { w, h, canvas, shapes ({ 0.0f, 0.0f, w, h }) };
                return document.toText();
            } };
}

void addTopBarPair (std::vector<Asset>& assets, const char* stem, int width, int height, Symbol symbol)
{
    // The off file comes before the on file: "save" gives top_save_off.png, then top_save_on.png.
    // The loop variable must be captured by value, as it is gone when the picture is drawn.
    for (bool on : { false, true })
        assets.push_back (png ((juce::String ("top_") + stem + (on ? "_on.png" : "_off.png")).toRawUTF8(),
                               [=] { return Pictures::topBarButton (width, height, symbol, on); }));
}

void addPair (std::vector<Asset>& assets, const char* stem, std::function<juce::Image (bool)> draw)
{
    // Both entries hold their own copy of the draw function and differ only in the state they pass
    // to it.
    for (bool on : { false, true })
        assets.push_back (png ((juce::String (stem) + (on ? "_on.png" : "_off.png")).toRawUTF8(), [=] { return draw (on); }));
}
} // namespace

std::vector<Asset> allAssets()
{
    namespace G = Glyphs;
    std::vector<Asset> assets;
    assets.push_back (png ("knob_filmstrip.png", [] { return Pictures::knobFilmstrip (134, 129); }));
    assets.push_back (png ("large_knob_filmstrip.png", [] { return Pictures::knobFilmstrip (146, 129); }));
    assets.push_back (png ("meter_filmstrip.png", [] { return Pictures::meterFilmstrip (18, 21); }));
    assets.push_back (png ("knob_socket.png", [] { return Pictures::knobSocket (104); }));
    addPair (assets, "power", [] (bool on) { return Pictures::power (56, 32, on); });
    addPair (assets, "toggle", [] (bool on) { return Pictures::toggle (56, on); });
    addPair (assets, "selector", [] (bool on) { return Pictures::selector (68, on); });
    assets.push_back (png ("sample_menu.png", [] { return Pictures::sampleMenu (40, 32); }));
    addPair (assets, "loop", [] (bool on) { return Pictures::loop (50, 28, on); });
    assets.push_back (png ("caption_arrow.png", [] { return Pictures::captionArrow (13); }));

    addTopBarPair (assets, "previous", 42, 24, Symbol::previous);
    addTopBarPair (assets, "next", 42, 24, Symbol::next);
    addTopBarPair (assets, "save", 62, 50, Symbol::save);
    // The symbol is called remove because delete is a reserved word in C++; the file name has no
    // such limit.
    addTopBarPair (assets, "delete", 62, 50, Symbol::remove);
    addTopBarPair (assets, "random", 62, 50, Symbol::randomize);
    addTopBarPair (assets, "notifications", 40, 40, Symbol::notifications);
    addTopBarPair (assets, "options", 40, 40, Symbol::options);
    addTopBarPair (assets, "bypass", 40, 40, Symbol::bypass);

    assets.push_back (png ("padlock.png", [] { return Pictures::padlock (64); }));
    assets.push_back (svg ("padlock_closed.svg", 448, 512, [] (auto a) { return std::vector { G::padlock (a, false) }; }));
    assets.push_back (svg ("padlock_open.svg", 448, 512, [] (auto a) { return std::vector { G::padlock (a, true) }; }));
    assets.push_back (svg ("chevron_left.svg", 320, 512, [] (auto a) { return std::vector { G::chevron (a, true) }; }));
    assets.push_back (svg ("chevron_right.svg", 320, 512, [] (auto a) { return std::vector { G::chevron (a, false) }; }));
    // This glyph takes one side length instead of a rectangle, so its box has to stay square.
    assets.push_back (svg (
        "corner_resizer.svg", 512, 512, [] (auto a) { return std::vector { G::cornerResizer (a.getWidth()) }; },
        SvgDocument::Canvas::widthHeight));

    // Ring and cymbals stay separate paths because they need different fill rules: even-odd for
    // the ring, the default for the overlapping cymbals.
    assets.push_back (svg ("logo.svg", 512, 512, [] (auto a) { return std::vector { G::logoRing (a), G::logo (a) }; }));
    assets.push_back (svg ("link_chat.svg", 640, 512, [] (auto a) { return std::vector { G::chatBubble (a), G::chatTail (a) }; }));
    assets.push_back (svg ("link_photo.svg", 448, 512, [] (auto a) { return std::vector { G::camera (a) }; }));
    assets.push_back (svg ("link_short_post.svg", 512, 512, [] (auto a) { return std::vector { G::speechMark (a), G::speechTail (a) }; }));
    assets.push_back (svg ("link_social.svg", 512, 512, [] (auto a) { return std::vector { G::people (a) }; }));
    assets.push_back (svg ("link_video.svg", 576, 512, [] (auto a) { return std::vector { G::playButton (a) }; }));

    assets.push_back (svg ("notice_download.svg", 512, 512, [] (auto a) { return std::vector { G::download (a) }; }));
    assets.push_back (svg ("notice_circle.svg", 496, 512, [] (auto a) { return std::vector { G::circle (a) }; }));
    assets.push_back (svg ("notice_newspaper.svg", 576, 512, [] (auto a) { return std::vector { G::newspaper (a), G::newspaperSpine (a) }; }));
    return assets;
}
} // namespace vemo::artwork
