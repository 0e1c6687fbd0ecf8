/*
 * Turns paths into the text of an SVG file. SvgDocument::toText writes the root element and then
 * one path element per stored path, whose outline comes from toSvgPathData. Coordinates go through
 * one number formatter, so the output is compact and the same input gives the same text.
 */
#include "SvgDocument.h"

namespace vemo::artwork
{
namespace
{
juce::String number (float value)
{
    // Two decimals are far below a pixel at any size the glyphs are shown; trailing
    // zeros go so the files stay small.
    auto text = juce::String (juce::roundToInt (value * 100.0f) / 100.0, 2);
    // 12.5 becomes "12.50" and then "12.5", while 3 becomes "3.00" and then "3". Requiring a point
    // keeps the zeros of a whole number such as 100.
    if (text.containsChar ('.'))
        text = text.trimCharactersAtEnd ("0").trimCharactersAtEnd (".");
    return text == "-0" ? juce::String ("0") : text;
}

juce::String point (float x, float y) { return number (x) + " " + number (y); }
} // namespace

juce::String toSvgPathData (const juce::Path& path)
{
    juce::StringArray commands;
    for (juce::Path::Iterator it (path); it.next();)
    {
        using Type = juce::Path::Iterator::PathElementType;
        switch (it.elementType)
        {
            case Type::startNewSubPath: commands.add ("M" + point (it.x1, it.y1)); break;
            case Type::lineTo: commands.add ("L" + point (it.x1, it.y1)); break;
            case Type::quadraticTo: commands.add ("Q" + point (it.x1, it.y1) + " " + point (it.x2, it.y2)); break;
            case Type::cubicTo:
                commands.add ("C" + point (it.x1, it.y1) + " " + point (it.x2, it.y2) + " " + point (it.x3, it.y3));
                break;
            case Type::closePath: commands.add ("Z"); break;
        }
    }
    // No separator is needed, since a command letter also ends the number before it: a triangle
    // reads M0 0L10 0L5 8Z.
    return commands.joinIntoString ("");
}

juce::String SvgDocument::toText() const
{
    juce::String text = "<svg xmlns=\"http://www.w3.org/2000/svg\" ";
    if (canvas == Canvas::viewBox)
        text << "viewBox=\"0 0 " << number (width) << " " << number (height) << "\">";
    else
        text << "width=\"" << number (width) << "\" height=\"" << number (height) << "\">";
    for (const auto& path : paths)
    {
        text << "<path ";
        // Non-zero winding is the SVG default, so the attribute is written for even-odd paths
        // alone.
        if (! path.isUsingNonZeroWinding())
            text << "fill-rule=\"evenodd\" ";
        text << "d=\"" << toSvgPathData (path) << "\"/>";
    }
    return text << "</svg>\n";
}
} // namespace vemo::artwork
