/*
 * Paints bitmap pictures into transparent images: filmstrips for a knob and a lamp, switches,
 * keys, buttons and small symbols. The public functions make an empty image, derive their measures
 * from its size and stack layers from back to front, mostly through the shared helpers for bodies,
 * outlines and lamps. Style supplies the colours and many proportions, Glyphs the symbol outlines.
 * Nothing is kept between calls, so a picture depends on its arguments and those constants alone.
 * Later layers cover earlier ones, so the order of the paint calls is part of the look.
 */
#include "Pictures.h"

#include "ArtworkStyle.h"
#include "GlyphPaths.h"

namespace vemo::artwork::Pictures
{
namespace
{
using namespace vemo::artwork;

// The image starts cleared, so whatever is not painted stays transparent. The software image type
// keeps the pixels in ordinary memory and draws them with JUCE's own renderer instead of a
// platform one.
juce::Image blank (int width, int height)
{
    return juce::Image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
}

// A raised charcoal body: soft drop shadow, top-lit gradient, thin lighter rim.
void paintBody (juce::Graphics& g, const juce::Path& shape, juce::Rectangle<float> bounds, float unit)
{
    // The shadow goes first and is shifted down by 0.6 units, so once the body is filled on top
    // just a sliver shows below it. At 2 pixels per unit that is 1.2 pixels.
    g.setColour (Style::bodyShadow);
    g.fillPath (shape, juce::AffineTransform::translation (0.0f, unit * 0.6f));
    // The bounds serve the gradient alone: both ends share one x, so the shade changes from top to
    // bottom and not sideways.
    g.setGradientFill (juce::ColourGradient (Style::bodyTop, bounds.getX(), bounds.getY(),
                                             Style::bodyBottom, bounds.getX(), bounds.getBottom(), false));
    g.fillPath (shape);
    g.setColour (Style::bodyRim);
    // The stroke is centred on the outline, so a quarter unit of the rim lies outside the shape.
    // Callers inset the shape to leave room for this and for the shadow.
    g.strokePath (shape, juce::PathStrokeType (unit * 0.5f));
}

juce::Path roundedBox (juce::Rectangle<float> area, float corner)
{
    juce::Path p;
    p.addRoundedRectangle (area, corner);
    return p;
}

// The accent line just inside a key's edge that marks it as on.
void paintOnOutline (juce::Graphics& g, juce::Rectangle<float> area, float corner, float unit)
{
    // A line one unit wide, centred 0.6 units in, covers the band from 0.1 to 1.1 units inside the
    // edge, so it does not make the key look larger.
    g.setColour (Style::accent);
    g.drawRoundedRectangle (area.reduced (unit * 0.6f), corner, unit);
}

// A lamp: unlit it is a dark amber dot, lit a bright one with a glow around it.
void paintLamp (juce::Graphics& g, juce::Rectangle<float> area, float level)
{
    // The level runs from 0 to 1 and blends the two lamp colours, so a filmstrip can show the
    // steps between off and on.
    const auto lit = Style::unlitLamp.interpolatedWith (Style::accent, level);
    if (level > 0.0f)
    {
        // The glow reaches 0.6 lamp widths past each side, so a lamp 10 wide gets a glow 22 wide.
        // The radial gradient ends at that edge with zero alpha, which keeps the circle from
        // showing a hard border.
        const auto glowArea = area.expanded (area.getWidth() * 0.6f);
        g.setGradientFill (juce::ColourGradient (Style::accentGlow.withMultipliedAlpha (level), glowArea.getCentreX(),
                                                 glowArea.getCentreY(), Style::accentGlow.withAlpha (0.0f),
                                                 glowArea.getRight(), glowArea.getCentreY(), true));
        g.fillEllipse (glowArea);
    }
    g.setColour (lit);
    g.fillEllipse (area);
    // The white highlight scales with the level and so vanishes on an unlit lamp. It is moved up
    // and left to suggest light from that corner.
    g.setColour (juce::Colours::white.withAlpha (0.35f * level));
    g.fillEllipse (area.reduced (area.getWidth() * 0.3f).translated (-area.getWidth() * 0.08f, -area.getHeight() * 0.08f));
}

// Paints one knob position into its square, back to front: track arc, value arc, body, cap,
// pointer. The value is expected in 0 to 1, and lengths scale with the frame's side.
void paintKnobFrame (juce::Graphics& g, juce::Rectangle<float> frame, float value)
{
    const float side = frame.getWidth();
    const auto centre = frame.getCentre();
    const float arcRadius = side * Style::knobArcRadius;
    // A linear step between the two end angles, so 0.5 points exactly midway. The value arc and
    // the pointer both use this angle and therefore stay aligned.
    const float angle = Style::knobStartAngle + value * (Style::knobEndAngle - Style::knobStartAngle);

    juce::Path trackArc;
    trackArc.addCentredArc (centre.x, centre.y, arcRadius, arcRadius, 0.0f, Style::knobStartAngle, Style::knobEndAngle, true);
    const juce::PathStrokeType arcStroke (side * Style::knobArcThickness, juce::PathStrokeType::curved,
                                          juce::PathStrokeType::rounded);
    g.setColour (Style::track);
    g.strokePath (trackArc, arcStroke);
    // At zero the arc would have no length, so it is left out and the bare track shows.
    if (value > 0.0f)
    {
        juce::Path valueArc;
        valueArc.addCentredArc (centre.x, centre.y, arcRadius, arcRadius, 0.0f, Style::knobStartAngle, angle, true);
        g.setColour (Style::accent);
        g.strokePath (valueArc, arcStroke);
    }

    const float bodyRadius = side * Style::knobBodyRadius;
    juce::Path body;
    body.addEllipse (juce::Rectangle<float> (2.0f * bodyRadius, 2.0f * bodyRadius).withCentre (centre));
    // The unit is a 67th of the side: a frame of 134 pixels gets a unit of 2 and thus a rim 1
    // pixel wide.
    paintBody (g, body, body.getBounds(), side / 67.0f);

    // A slightly dished cap inside the skirt: lit from below where the skirt is lit from
    // above, which reads as a turned, machined top.
    const auto cap = body.getBounds().reduced (bodyRadius * (1.0f - Style::knobCapShare));
    // The reduction above leaves a cap whose radius is bodyRadius times knobCapShare. The two body
    // colours are swapped here compared with paintBody.
    g.setGradientFill (juce::ColourGradient (Style::bodyBottom, cap.getX(), cap.getY(), Style::bodyTop.brighter (0.08f),
                                             cap.getX(), cap.getBottom(), false));
    g.fillEllipse (cap);
    g.setColour (Style::bodyShadow.withMultipliedAlpha (0.6f));
    g.drawEllipse (cap, side / 134.0f);

    juce::Path pointer;
    pointer.startNewSubPath (centre.getPointOnCircumference (side * Style::knobPointerInner, angle));
    pointer.lineTo (centre.getPointOnCircumference (side * Style::knobPointerOuter, angle));
    g.setColour (Style::marking);
    g.strokePath (pointer, juce::PathStrokeType (side * Style::knobPointerThickness, juce::PathStrokeType::curved,
                                                 juce::PathStrokeType::rounded));
}

void fillCentred (juce::Graphics& g, const juce::Path& glyph, juce::Rectangle<float> area, juce::Colour colour)
{
    g.setColour (colour);
    // Scales the glyph by its own bounds, keeping its proportions, and centres it. Any margin a
    // glyph function leaves inside its area is therefore lost, and a stroke width built into the
    // glyph is scaled along with it.
    g.fillPath (glyph, glyph.getTransformToScaleToFit (area, true));
}

juce::Path topBarGlyph (TopBarSymbol symbol, juce::Rectangle<float> area)
{
    using S = TopBarSymbol;
    switch (symbol)
    {
        case S::previous: return Glyphs::triangle (area, true);
        case S::next: return Glyphs::triangle (area, false);
        case S::save: return Glyphs::floppy (area);
        case S::remove: return Glyphs::trashCan (area);
        case S::randomize: return Glyphs::dice (area);
        case S::notifications: return Glyphs::bell (area);
        case S::options: return Glyphs::gear (area);
        case S::bypass: return Glyphs::powerSymbol (area, area.getWidth() * 0.14f);
    }
    // Reached just for a value outside the enumerators; the empty path then draws no symbol.
    return {};
}

// How much of the button's shorter side its symbol takes.
float topBarGlyphShare (TopBarSymbol symbol)
{
    return (symbol == TopBarSymbol::previous || symbol == TopBarSymbol::next) ? 0.42f : 0.5f;
}
} // namespace

// Stacks the frames downwards, frame k starting at y = k * side. Dividing by frames - 1 makes the
// first frame 0 and the last exactly 1: five frames give 0, 0.25, 0.5, 0.75 and 1. At least two
// frames are needed, or the division has a zero divisor.
juce::Image knobFilmstrip (int side, int frames)
{
    auto image = blank (side, side * frames);
    juce::Graphics g (image);
    for (int k = 0; k < frames; ++k)
        paintKnobFrame (g, juce::Rectangle<int> (0, k * side, side, side).toFloat(), (float) k / (float) (frames - 1));
    return image;
}

// Uses the same layout and the same minimum of two frames as knobFilmstrip, with the lamp level as
// the changing value.
juce::Image meterFilmstrip (int side, int frames)
{
    auto image = blank (side, side * frames);
    juce::Graphics g (image);
    for (int k = 0; k < frames; ++k)
    {
        const auto frame = juce::Rectangle<int> (0, k * side, side, side).toFloat();
        g.setColour (Style::wellColour);
        // The dark well spans 76% of the side and the lamp 52%, which leaves a dark ring around
        // the lamp.
        g.fillEllipse (frame.reduced (side * 0.12f));
        paintLamp (g, frame.reduced (side * 0.24f), (float) k / (float) (frames - 1));
    }
    return image;
}

juce::Image knobSocket (int side)
{
    auto image = blank (side, side);
    juce::Graphics g (image);
    const auto area = image.getBounds().toFloat().reduced (side * 0.02f);
    // A recessed well: dark at the top where the rim shades it, lit rim at the bottom.
    g.setGradientFill (juce::ColourGradient (Style::bodyBottom.darker (0.6f), area.getX(), area.getY(),
                                             Style::bodyTop.darker (0.2f), area.getX(), area.getBottom(), false));
    g.fillEllipse (area);
    g.setColour (Style::wellColour);
    g.fillEllipse (area.reduced (side * 0.07f));
    g.setColour (Style::bodyRim.withAlpha (0.6f));
    // The line is 2% of the side wide and centred 1% inside the area, so its outer edge meets the
    // edge of the socket. At side 100 it covers 2 to 4 pixels from the image border.
    g.drawEllipse (area.reduced (side * 0.01f), side * 0.02f);
    return image;
}

juce::Image power (int width, int height, bool on)
{
    // A slide switch: the thumb sits left when off, right and lit when on.
    auto image = blank (width, height);
    juce::Graphics g (image);
    const float unit = (float) height / 16.0f;
    const auto trackArea = image.getBounds().toFloat().reduced (unit * 1.2f);
    // Half the height as corner radius turns the ends of the track into half circles.
    const auto trackShape = roundedBox (trackArea, trackArea.getHeight() * 0.5f);
    g.setColour (on ? Style::accent.withAlpha (0.85f) : Style::wellColour);
    g.fillPath (trackShape);
    g.setColour (Style::bodyRim);
    g.strokePath (trackShape, juce::PathStrokeType (unit * 0.5f));

    // Leaves a gap of 0.7 units above and below the thumb, the same gap thumbX keeps at the ends.
    // At height 16 the track is 13.6 high and the thumb 12.2.
    const float thumbSide = trackArea.getHeight() - unit * 1.4f;
    const float thumbX = on ? trackArea.getRight() - unit * 0.7f - thumbSide : trackArea.getX() + unit * 0.7f;
    const auto thumb = juce::Rectangle<float> (thumbX, trackArea.getCentreY() - thumbSide * 0.5f, thumbSide, thumbSide);
    juce::Path thumbShape;
    thumbShape.addEllipse (thumb);
    paintBody (g, thumbShape, thumb, unit);
    fillCentred (g, Glyphs::powerSymbol (thumb.reduced (thumbSide * 0.26f), thumbSide * 0.07f),
                 thumb.reduced (thumbSide * 0.26f), on ? Style::accent : Style::markingDim);
    return image;
}

juce::Image toggle (int side, bool on)
{
    // A square key with a lamp that lights when on.
    auto image = blank (side, side);
    juce::Graphics g (image);
    const float unit = (float) side / 28.0f;
    // The inset of 2.5 units leaves clear pixels for the shadow and the outer half of the rim,
    // which would otherwise be cut off at the image border.
    const auto area = image.getBounds().toFloat().reduced (unit * 2.5f);
    const auto shape = roundedBox (area, area.getWidth() * Style::buttonCorner);
    paintBody (g, shape, area, unit);
    if (on)
        paintOnOutline (g, area, area.getWidth() * Style::buttonCorner, unit);
    // The lamp takes 0.4 of the key's width, so its glow, 2.2 times as wide, spans 0.88 and stays
    // within the key.
    paintLamp (g, juce::Rectangle<float> (area.getWidth() * 0.4f, area.getWidth() * 0.4f).withCentre (area.getCentre()),
               on ? 1.0f : 0.0f);
    return image;
}

juce::Image selector (int side, bool on)
{
    // A round key with a ring that lights when on.
    auto image = blank (side, side);
    juce::Graphics g (image);
    const float unit = (float) side / 34.0f;
    const auto area = image.getBounds().toFloat().reduced (unit * 3.0f);
    juce::Path body;
    body.addEllipse (area);
    paintBody (g, body, area, unit);
    const auto ring = area.reduced (area.getWidth() * 0.2f);
    if (on)
    {
        // The wide glow goes under the ring: 3 units against 1.4, so 0.8 units of it show on
        // either side.
        g.setColour (Style::accentGlow);
        g.drawEllipse (ring, unit * 3.0f);
    }
    g.setColour (on ? Style::accent : Style::unlitLamp);
    g.drawEllipse (ring, unit * 1.4f);
    return image;
}

juce::Image sampleMenu (int width, int height)
{
    auto image = blank (width, height);
    juce::Graphics g (image);
    const float unit = (float) height / 16.0f;
    const auto area = image.getBounds().toFloat().reduced (unit * 1.5f);
    paintBody (g, roundedBox (area, area.getHeight() * Style::buttonCorner), area, unit);
    // Both sides come from the key's height, so a wider button gains empty space and not longer
    // lines.
    const auto linesArea = juce::Rectangle<float> (area.getHeight() * 0.8f, area.getHeight() * 0.5f).withCentre (area.getCentre());
    g.setColour (Style::marking);
    g.fillPath (Glyphs::menuLines (linesArea, unit * 1.3f));
    return image;
}

juce::Image loop (int width, int height, bool on)
{
    auto image = blank (width, height);
    juce::Graphics g (image);
    const float unit = (float) height / 14.0f;
    const auto area = image.getBounds().toFloat().reduced (unit * 1.2f);
    const auto shape = roundedBox (area, area.getHeight() * 0.5f);
    paintBody (g, shape, area, unit);
    if (on)
    {
        g.setColour (Style::accent);
        // One unit wide on the same outline as the half-unit rim, so the accent covers the rim
        // completely.
        g.strokePath (shape, juce::PathStrokeType (unit * 1.0f));
    }
    const auto symbolArea = juce::Rectangle<float> (area.getHeight() * 1.7f, area.getHeight() * 0.56f).withCentre (area.getCentre());
    g.setColour (on ? Style::accent : Style::markingDim);
    g.fillPath (Glyphs::loopArrows (symbolArea, unit * 1.2f));
    g.fillPath (Glyphs::loopArrowHeads (symbolArea, unit * 1.2f));
    return image;
}

juce::Image captionArrow (int side)
{
    auto image = blank (side, side);
    juce::Graphics g (image);
    // Leaves a box 70% of the side wide and 44% high for the triangle.
    const auto area = image.getBounds().toFloat().reduced ((float) side * 0.15f, (float) side * 0.28f);
    g.setColour (Style::marking);
    g.fillPath (Glyphs::downTriangle (area));
    return image;
}

juce::Image padlock (int side)
{
    auto image = blank (side, side);
    juce::Graphics g (image);
    // The padlock is seven eighths as wide as it is high: 56 by 64 in a 64 pixel image. The three
    // parts take this same area so that they line up, and the body is filled after the shackle to
    // cover its ends.
    const auto area = juce::Rectangle<float> ((float) side * 0.875f, (float) side).withCentre (image.getBounds().toFloat().getCentre());
    g.setColour (Style::padlockSlate);
    g.fillPath (Glyphs::padlockShackle (area, false));
    g.setColour (Style::padlockBody);
    g.fillPath (Glyphs::padlockBody (area));
    g.setColour (Style::padlockSlate);
    g.fillPath (Glyphs::padlockKeyhole (area));
    return image;
}

juce::Image topBarButton (int width, int height, TopBarSymbol symbol, bool on)
{
    auto image = blank (width, height);
    juce::Graphics g (image);
    // Based on the shorter side, so rim, corner and symbol keep their size when a button is merely
    // made wider. A 30 by 20 button has a unit of 1.
    const float unit = (float) juce::jmin (width, height) / 20.0f;
    const auto area = image.getBounds().toFloat().reduced (unit * 1.2f);
    paintBody (g, roundedBox (area, juce::jmin (area.getWidth(), area.getHeight()) * Style::buttonCorner), area, unit);
    if (on)
        paintOnOutline (g, area, juce::jmin (area.getWidth(), area.getHeight()) * Style::buttonCorner, unit);
    const float glyphSide = juce::jmin (area.getWidth(), area.getHeight()) * topBarGlyphShare (symbol);
    const auto glyphArea = juce::Rectangle<float> (glyphSide, glyphSide).withCentre (area.getCentre());
    fillCentred (g, topBarGlyph (symbol, glyphArea), glyphArea, on ? Style::accent : Style::marking);
    return image;
}
} // namespace vemo::artwork::Pictures
