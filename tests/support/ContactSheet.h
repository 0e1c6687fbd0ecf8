#pragma once

// A reviewer's page of the whole kit: labelled rows of pictures on one PNG. Any test
// can add a row (an asset, a glyph, a widget in its states) and write the sheet.
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace vemo::test
{
class ContactSheet
{
public:
    // Pictures of a row are shown side by side at their own pixel size, each on a tile
    // of the given background, up to the sheet's width (then the row wraps).
    void addRow (const juce::String& label, const std::vector<juce::Image>& pictures,
                 juce::Colour background = juce::Colour (0xff2a2c30));

    // A glyph rasterised at a side of `size` pixels, once on dark and once on light.
    static std::vector<juce::Image> glyphOnDarkAndLight (const juce::Drawable& glyph, int size);
    // Frames of a filmstrip of square frames stacked top to bottom.
    static std::vector<juce::Image> filmstripFrames (const juce::Image& strip, std::initializer_list<int> frames);

    juce::Image render() const;
    bool writeTo (const juce::File& file) const;

    static constexpr int width = 1200;

private:
    struct Row
    {
        juce::String label;
        std::vector<juce::Image> pictures;
        juce::Colour background;
    };
    std::vector<Row> rows;
};

// The sheet's place in the build folder: <build>/artwork/contact-sheet.png.
juce::File contactSheetFile();

// A part of the one contact sheet, registered by any test file at static
// initialisation; the artwork tests write the sheet with every section, in the order
// of their keys:
//
//   static const vemo::test::ContactSheetSection knobSection ("20 knob", [] (auto& sheet) {
//       sheet.addRow ("Knob at 0, 0.5 and 1", { ... });
//   });
class ContactSheetSection
{
public:
    using AddRows = std::function<void (ContactSheet&)>;
    ContactSheetSection (const char* key, AddRows addRows);

    // Every section's rows, added to the sheet by key.
    static void addAllTo (ContactSheet& sheet);
};
} // namespace vemo::test
