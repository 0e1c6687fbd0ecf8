/*
 * Arranges labelled rows of pictures on one sheet of fixed width and writes it as a PNG. Rows are
 * kept in the order they were added, and rendering runs the same layout twice, first to find the
 * height and then to draw, so the two cannot drift apart. Static helpers cut the pictures from a
 * glyph or a filmstrip. Sections register a callback when constructed; their rows appear only if
 * addAllTo has run on the sheet before it is rendered.
 */
#include "ContactSheet.h"

#include <algorithm>

#ifndef VEMO_CONTACT_SHEET_DIR
# error "VEMO_CONTACT_SHEET_DIR must name the folder of the contact sheet"
#endif

namespace vemo::test
{
namespace
{
constexpr int margin = 12;
constexpr int labelHeight = 20;
constexpr int gap = 8;

// The rows' layout: where every tile of every row goes, and the sheet's height.
template <typename Visit>
int layOut (const std::vector<juce::Image>& pictures, int top, Visit&& visit)
{
    int x = margin, y = top + labelHeight, rowHeight = 0;
    for (const auto& picture : pictures)
    {
        const int tileWidth = picture.getWidth() + 2 * gap;
        // The second condition keeps a tile wider than the sheet at the start of its line, where
        // wrapping would only add an empty one.
        if (x + tileWidth > ContactSheet::width - margin && x > margin)
        {
            x = margin;
            y += rowHeight + gap;
            rowHeight = 0;
        }
        visit (picture, juce::Rectangle<int> (x, y, tileWidth, picture.getHeight() + 2 * gap));
        x += tileWidth + gap;
        rowHeight = juce::jmax (rowHeight, picture.getHeight() + 2 * gap);
    }
    // A row without pictures still takes its label and margin, 20 + 12 = 32 pixels.
    return y + rowHeight + margin;
}
} // namespace

void ContactSheet::addRow (const juce::String& label, const std::vector<juce::Image>& pictures, juce::Colour background)
{
    // juce::Image is a shared handle, so the row refers to the caller's pixels and shows later
    // changes to them.
    rows.push_back ({ label, pictures, background });
}

std::vector<juce::Image> ContactSheet::glyphOnDarkAndLight (const juce::Drawable& glyph, int size)
{
    std::vector<juce::Image> tiles;
    for (auto background : { juce::Colour (0xff1e2024), juce::Colour (0xffccc7b6) })
    {
        juce::Image tile (juce::Image::ARGB, size, size, true);
        juce::Graphics g (tile);
        g.fillAll (background);
        // Recoloured below, so a copy is taken and the caller's glyph stays black for the light
        // tile.
        auto copy = glyph.createCopy();
        if (background.getPerceivedBrightness() < 0.5f)
            copy->replaceColour (juce::Colours::black, juce::Colour (0xffd2d2d2));
        copy->drawWithin (g, tile.getBounds().toFloat().reduced ((float) size * 0.1f), juce::RectanglePlacement::centred, 1.0f);
        tiles.push_back (tile);
    }
    return tiles;
}

std::vector<juce::Image> ContactSheet::filmstripFrames (const juce::Image& strip, std::initializer_list<int> frames)
{
    std::vector<juce::Image> pictures;
    // Frames are square and stacked downwards: in a strip 64 wide, frame 3 starts at y = 192.
    const int side = strip.getWidth();
    for (int frame : frames)
        pictures.push_back (strip.getClippedImage ({ 0, frame * side, side, side }));
    return pictures;
}

juce::Image ContactSheet::render() const
{
    int height = margin;
    for (const auto& row : rows)
        height = layOut (row.pictures, height, [] (auto&, auto) {});

    juce::Image sheet (juce::Image::ARGB, width, juce::jmax (height, 1), true);
    juce::Graphics g (sheet);
    g.fillAll (juce::Colour (0xff101113));
    // Must start where the height pass started, or the last row would not fit the sheet.
    int top = margin;
    for (const auto& row : rows)
    {
        g.setColour (juce::Colour (0xffd2d4d7));
        g.setFont (14.0f);
        g.drawText (row.label, margin, top, width - 2 * margin, labelHeight, juce::Justification::centredLeft);
        top = layOut (row.pictures, top, [&] (const juce::Image& picture, juce::Rectangle<int> tile) {
            g.setColour (row.background);
            g.fillRect (tile);
            g.drawImageAt (picture, tile.getX() + gap, tile.getY() + gap);
        });
    }
    return sheet;
}

bool ContactSheet::writeTo (const juce::File& file) const
{
    if (! file.getParentDirectory().createDirectory())
        return false;
    // A juce::FileOutputStream appends to an existing file, so the old sheet has to go first.
    file.deleteFile();
    juce::FileOutputStream stream (file);
    return stream.openedOk() && juce::PNGImageFormat().writeImageToStream (render(), stream);
}

namespace
{
std::vector<std::pair<juce::String, ContactSheetSection::AddRows>>& sections()
{
    // Built on the first call, so sections constructed during static initialisation find it ready
    // in whatever order that happens.
    static std::vector<std::pair<juce::String, ContactSheetSection::AddRows>> all;
    return all;
}
} // namespace

ContactSheetSection::ContactSheetSection (const char* key, AddRows addRows)
{
    sections().emplace_back (key, std::move (addRows));
}

void ContactSheetSection::addAllTo (ContactSheet& sheet)
{
    auto sorted = sections();
    // Static initialisation order across source files is not fixed; sorting by key gives the same
    // sheet regardless. Equal keys keep their order of registration.
    std::stable_sort (sorted.begin(), sorted.end(), [] (const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& section : sorted)
        section.second (sheet);
}

juce::File contactSheetFile() { return juce::File (VEMO_CONTACT_SHEET_DIR).getChildFile ("contact-sheet.png"); }
} // namespace vemo::test
