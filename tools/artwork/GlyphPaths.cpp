/*
 * Builds the glyphs as filled outlines, with no strokes left for the caller to draw. Most shapes
 * place their points through Frame as fractions of the given area, so they scale with it; lines
 * are laid as open centre lines and turned into outlines by strokeOutline. Holes come from the
 * even-odd rule: a part added inside another is cut out, and a third one inside that is filled
 * again. Parts that overlap and must stay solid therefore keep the default rule or are returned by
 * a function of their own, such as the tails.
 */
#include "GlyphPaths.h"

namespace vemo::artwork::Glyphs
{
namespace
{
constexpr float pi = juce::MathConstants<float>::pi;

// A point of a circle at an angle measured clockwise from 12 o'clock, the framework's
// convention for arcs.
juce::Point<float> onCircle (juce::Point<float> centre, float radius, float angle)
{
    return centre.getPointOnCircumference (radius, angle);
}

// The outline of a thick straight or bent line, for shapes that must fill without
// strokes (SVG glyphs).
juce::Path strokeOutline (const juce::Path& centreLine, float thickness,
                          juce::PathStrokeType::JointStyle joint = juce::PathStrokeType::curved,
                          juce::PathStrokeType::EndCapStyle cap = juce::PathStrokeType::rounded)
{
    // The stroke becomes a shape reaching half the thickness to either side of the line, and the
    // caps add to its length too. Callers that must stay inside an area pull their lines in by
    // that half.
    juce::Path outline;
    juce::PathStrokeType (thickness, joint, cap).createStrokedPath (outline, centreLine);
    return outline;
}

// Joins the points in the order given and leaves the line open, so that stroking it puts a cap on
// both ends. An empty list gives an empty path.
juce::Path polyline (std::initializer_list<juce::Point<float>> points)
{
    juce::Path p;
    bool first = true;
    for (auto point : points)
    {
        if (first)
            p.startNewSubPath (point);
        else
            p.lineTo (point);
        first = false;
    }
    return p;
}

// Maps unit coordinates (0..1 on both axes) into the area.
struct Frame
{
    // Use at() for positions, which include the area's origin, and w() or h() for lengths, which
    // do not. In an area of 448 by 512 at the origin, at (0.5, 0.4375) is (224, 224). Circles take
    // both diameters from the same axis, as w and h differ when the area is not square.
    juce::Rectangle<float> area;
    juce::Point<float> at (float u, float v) const { return { area.getX() + u * area.getWidth(), area.getY() + v * area.getHeight() }; }
    float w (float u) const { return u * area.getWidth(); }
    float h (float v) const { return v * area.getHeight(); }
};
} // namespace

juce::Path padlockBody (juce::Rectangle<float> area)
{
    const Frame f { area };
    juce::Path body;
    // The body covers the lower part down to the bottom edge, since 0.4375 + 0.5625 = 1.
    // padlockShackle uses the same 0.4375 for the end of its legs, so the two must change
    // together.
    body.addRoundedRectangle (f.at (0.0f, 0.4375f).x, f.at (0.0f, 0.4375f).y, f.w (1.0f), f.h (0.5625f), f.w (0.11f));
    return body;
}

juce::Path padlockKeyhole (juce::Rectangle<float> area)
{
    // A round head over a slot, as one outline so it cuts one clean hole.
    const Frame f { area };
    const auto centre = f.at (0.5f, 0.655f);
    const float radius = f.w (0.085f);
    const float halfSlot = f.w (0.035f);
    const float bottom = f.at (0.0f, 0.84f).y;
    // The angle from straight down at which the round head is as wide as the slot. With a width of
    // 448 the radius is 38.08 and the half slot 15.68, which gives about 24 degrees. The half slot
    // must stay smaller than the radius for the arc sine to exist.
    const float joint = std::asin (halfSlot / radius);
    juce::Path hole;
    // Runs anticlockwise from the slot's right side over the top to its left side, so the lines
    // that follow go down the left and close up the right.
    hole.addCentredArc (centre.x, centre.y, radius, radius, 0.0f, pi - joint, -pi + joint, true);
    hole.lineTo (centre.x - halfSlot, bottom);
    hole.lineTo (centre.x + halfSlot, bottom);
    hole.closeSubPath();
    return hole;
}

juce::Path padlockShackle (juce::Rectangle<float> area, bool open)
{
    // A U of even thickness; the open one is lifted with its left leg free of the body.
    const Frame f { area };
    const float bodyTop = f.at (0.0f, 0.4375f).y;
    // Only the open form is raised. At a height of 512 the centre of the bend moves up by 40.96,
    // from 179.2 to 138.24.
    const float lift = open ? f.h (0.08f) : 0.0f;
    const auto centre = juce::Point<float> (f.at (0.5f, 0.0f).x, f.at (0.0f, 0.35f).y - lift);
    const float outer = f.w (0.36f);
    const float inner = f.w (0.235f);
    // The open left leg ends just under the bend, at 163.84 for a height of 512, while the body
    // starts at 224. The right leg reaches the body in both forms.
    const float leftBottom = open ? centre.y + f.h (0.05f) : bodyTop;

    juce::Path shackle;
    shackle.startNewSubPath (centre.x - outer, leftBottom);
    shackle.lineTo (centre.x - outer, centre.y);
    shackle.addCentredArc (centre.x, centre.y, outer, outer, 0.0f, -0.5f * pi, 0.5f * pi);
    shackle.lineTo (centre.x + outer, bodyTop);
    shackle.lineTo (centre.x + inner, bodyTop);
    shackle.lineTo (centre.x + inner, centre.y);
    // The inner arc runs back from right to left, so the outer and inner edges make one closed
    // outline with a thickness of 0.36 - 0.235 = 0.125 of the width.
    shackle.addCentredArc (centre.x, centre.y, inner, inner, 0.0f, 0.5f * pi, -0.5f * pi);
    shackle.lineTo (centre.x - inner, leftBottom);
    shackle.closeSubPath();
    return shackle;
}

juce::Path padlock (juce::Rectangle<float> area, bool open)
{
    juce::Path p = padlockBody (area);
    p.addPath (padlockKeyhole (area));
    p.addPath (padlockShackle (area, open));
    // Even-odd turns the keyhole into a hole. The shackle stays solid because its legs stop at the
    // body's top edge; pushing them into the body would cut the overlap out.
    p.setUsingNonZeroWinding (false);
    return p;
}

juce::Path chevron (juce::Rectangle<float> area, bool pointsLeft)
{
    const Frame f { area };
    // The two directions mirror each other about the middle: 0.2 against 0.8 for the tip, 0.78
    // against 0.22 for the arms. The stroke adds 0.1 of the width on either side, which still fits
    // in the area.
    const float tipU = pointsLeft ? 0.2f : 0.8f;
    const float armU = pointsLeft ? 0.78f : 0.22f;
    return strokeOutline (polyline ({ f.at (armU, 0.12f), f.at (tipU, 0.5f), f.at (armU, 0.88f) }),
                          f.w (0.2f), juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
}

juce::Path cornerResizer (float side)
{
    // A bar about a third of the side thick, round at both ends, square at the corner.
    const float half = side * 0.17f;
    // The centre line is set in by half the thickness, so the stroke just reaches the edges. For a
    // side of 512 the half is 87.04, the line runs at 424.96 and its outer edge at 512. The mitred
    // joint keeps the corner square.
    return strokeOutline (polyline ({ { side - half, half }, { side - half, side - half }, { half, side - half } }),
                          2.0f * half, juce::PathStrokeType::mitered, juce::PathStrokeType::rounded);
}

juce::Path logoRing (juce::Rectangle<float> area)
{
    juce::Path ring;
    // For a width of 512 the insets are 8 and 44, so the circles are 496 and 424 across and the
    // band between them is 36 thick.
    ring.addEllipse (area.reduced (area.getWidth() / 64.0f));
    ring.addEllipse (area.reduced (area.getWidth() * 11.0f / 128.0f));
    ring.setUsingNonZeroWinding (false);
    return ring;
}

juce::Path logo (juce::Rectangle<float> area)
{
    // A pair of hi-hat cymbals on their stand, drawn inside the logo's ring.
    const Frame f { area };
    // The fill rule is left at its default because the domes, the rod and the feet overlap other
    // parts; even-odd would cut holes where they cross.
    juce::Path cymbals;
    cymbals.addEllipse (juce::Rectangle<float> (f.w (0.6f), f.h (0.1f)).withCentre (f.at (0.5f, 0.39f)));
    cymbals.addEllipse (juce::Rectangle<float> (f.w (0.14f), f.h (0.09f)).withCentre (f.at (0.5f, 0.35f)));
    cymbals.addEllipse (juce::Rectangle<float> (f.w (0.6f), f.h (0.1f)).withCentre (f.at (0.5f, 0.49f)));
    cymbals.addEllipse (juce::Rectangle<float> (f.w (0.14f), f.h (0.09f)).withCentre (f.at (0.5f, 0.53f)));
    cymbals.addPath (strokeOutline (polyline ({ f.at (0.5f, 0.22f), f.at (0.5f, 0.78f) }), f.w (0.035f)));
    cymbals.addPath (strokeOutline (polyline ({ f.at (0.36f, 0.8f), f.at (0.5f, 0.72f), f.at (0.64f, 0.8f) }), f.w (0.035f)));
    return cymbals;
}

juce::Path chatBubble (juce::Rectangle<float> area)
{
    const Frame f { area };
    juce::Path p;
    p.addRoundedRectangle (f.at (0.05f, 0.08f).x, f.at (0.05f, 0.08f).y, f.w (0.9f), f.h (0.68f), f.h (0.2f));
    // Both diameters come from the height, so the dots stay round in an area wider than it is
    // tall. They sit inside the bubble without touching each other, so even-odd cuts three
    // separate holes.
    for (float u : { 0.32f, 0.5f, 0.68f })
        p.addEllipse (juce::Rectangle<float> (f.h (0.12f), f.h (0.12f)).withCentre (f.at (u, 0.42f)));
    p.setUsingNonZeroWinding (false);
    return p;
}

juce::Path chatTail (juce::Rectangle<float> area)
{
    const Frame f { area };
    juce::Path tail;
    // The upper edge lies at 0.6 of the height, inside the bubble that ends at 0.76, so the two
    // join without a gap. As part of the bubble's even-odd path the overlap would become a hole.
    tail.addTriangle (f.at (0.22f, 0.6f), f.at (0.42f, 0.6f), f.at (0.16f, 0.94f));
    return tail;
}

juce::Path camera (juce::Rectangle<float> area)
{
    // A plain photo camera seen from the front: a wide body with the viewfinder's hump on
    // top, a large lens ring in the middle and a small flash window.
    const Frame f { area };
    juce::Path outline;
    outline.startNewSubPath (f.at (0.0f, 0.3f));
    outline.lineTo (f.at (0.26f, 0.3f));
    outline.lineTo (f.at (0.34f, 0.18f));
    outline.lineTo (f.at (0.66f, 0.18f));
    outline.lineTo (f.at (0.74f, 0.3f));
    outline.lineTo (f.at (1.0f, 0.3f));
    outline.lineTo (f.at (1.0f, 0.84f));
    outline.lineTo (f.at (0.0f, 0.84f));
    outline.closeSubPath();
    // Rounding comes before the lens and the flash window are added, so it affects the body's
    // corners alone.
    juce::Path p = outline.createPathWithRoundedCorners (f.w (0.08f));
    const auto lensCentre = f.at (0.5f, 0.56f);
    // The larger circle cuts the body open and the smaller one fills its middle again, which
    // leaves an empty ring. Its right edge is at 0.75 of the width and the flash window starts at
    // 0.78, so the cuts stay apart.
    p.addEllipse (juce::Rectangle<float> (f.w (0.5f), f.w (0.5f)).withCentre (lensCentre));
    p.addEllipse (juce::Rectangle<float> (f.w (0.3f), f.w (0.3f)).withCentre (lensCentre));
    p.addRoundedRectangle (juce::Rectangle<float> (f.w (0.12f), f.h (0.06f)).withCentre (f.at (0.84f, 0.4f)), f.h (0.02f));
    p.setUsingNonZeroWinding (false);
    return p;
}

juce::Path speechMark (juce::Rectangle<float> area)
{
    // A round speech balloon with two short lines of text cut out of it.
    const Frame f { area };
    juce::Path p;
    p.addEllipse (juce::Rectangle<float> (f.w (0.84f), f.h (0.74f)).withCentre (f.at (0.52f, 0.44f)));
    // Both text lines start at 0.3 of the width: 0.52 - 0.22 for the long one and 0.45 - 0.15 for
    // the short one. A new length needs a new centre to keep them aligned.
    p.addRoundedRectangle (juce::Rectangle<float> (f.w (0.44f), f.h (0.08f)).withCentre (f.at (0.52f, 0.36f)), f.h (0.04f));
    p.addRoundedRectangle (juce::Rectangle<float> (f.w (0.3f), f.h (0.08f)).withCentre (f.at (0.45f, 0.52f)), f.h (0.04f));
    p.setUsingNonZeroWinding (false);
    return p;
}

juce::Path speechTail (juce::Rectangle<float> area)
{
    const Frame f { area };
    juce::Path tail;
    // The first two corners lie inside the balloon and only the tip sticks out, so no gap shows
    // between them.
    tail.addTriangle (f.at (0.2f, 0.6f), f.at (0.4f, 0.74f), f.at (0.06f, 0.95f));
    return tail;
}

juce::Path people (juce::Rectangle<float> area)
{
    // Two figures, the one behind smaller: heads and rounded shoulders.
    const Frame f { area };
    // The shoulders overlap between 0.52 and 0.64 of the width. The default fill rule keeps that
    // part solid, so the figures merge into one silhouette.
    juce::Path p;
    p.addEllipse (juce::Rectangle<float> (f.w (0.22f), f.w (0.22f)).withCentre (f.at (0.7f, 0.27f)));
    p.addRoundedRectangle (f.at (0.52f, 0.46f).x, f.at (0.52f, 0.46f).y, f.w (0.42f), f.h (0.36f), f.w (0.16f));
    p.addEllipse (juce::Rectangle<float> (f.w (0.28f), f.w (0.28f)).withCentre (f.at (0.38f, 0.3f)));
    p.addRoundedRectangle (f.at (0.08f, 0.52f).x, f.at (0.08f, 0.52f).y, f.w (0.56f), f.h (0.4f), f.w (0.2f));
    return p;
}

juce::Path playButton (juce::Rectangle<float> area)
{
    // A round play button with its triangle cut out, centred in the wider box.
    const float side = juce::jmin (area.getWidth(), area.getHeight());
    // In an area of 576 by 512 the disc is 512 across and leaves 32 free on the left and right.
    const auto disc = juce::Rectangle<float> (side, side).withCentre (area.getCentre());
    juce::Path p;
    p.addEllipse (disc);
    // The triangle's corners average about 0.503 across and 0.5 down, so its centre of mass, not
    // its bounding box, sits in the middle of the disc.
    p.addTriangle (disc.getRelativePoint (0.39f, 0.29f), disc.getRelativePoint (0.39f, 0.71f), disc.getRelativePoint (0.73f, 0.5f));
    p.setUsingNonZeroWinding (false);
    return p;
}

juce::Path download (juce::Rectangle<float> area)
{
    const Frame f { area };
    juce::Path p;
    // The arrow: shaft and head as one outline.
    p.startNewSubPath (f.at (0.42f, 0.04f));
    // The arrow is symmetrical about 0.5: the shaft is 0.16 wide and the head 0.52. Its tip at
    // 0.68 stays clear of the tray's bar, whose centre line is at 0.9.
    p.lineTo (f.at (0.58f, 0.04f));
    p.lineTo (f.at (0.58f, 0.4f));
    p.lineTo (f.at (0.76f, 0.4f));
    p.lineTo (f.at (0.5f, 0.68f));
    p.lineTo (f.at (0.24f, 0.4f));
    p.lineTo (f.at (0.42f, 0.4f));
    p.closeSubPath();
    // The tray under it.
    p.addPath (strokeOutline (polyline ({ f.at (0.1f, 0.66f), f.at (0.1f, 0.9f), f.at (0.9f, 0.9f), f.at (0.9f, 0.66f) }),
                              f.w (0.11f), juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    return p;
}

juce::Path circle (juce::Rectangle<float> area)
{
    // The square takes the area's width, so the area must be at least as tall as it is wide. For
    // 496 by 512 it leaves 8 free above and below.
    const auto square = juce::Rectangle<float> (area.getWidth(), area.getWidth()).withCentre (area.getCentre());
    juce::Path p;
    p.addEllipse (square);
    // With even-odd the three circles give a filled ring, an empty ring and a filled disc. For a
    // width of 496 their diameters are 496, 376.96 and 198.4.
    p.addEllipse (square.reduced (square.getWidth() * 0.12f));
    p.addEllipse (square.reduced (square.getWidth() * 0.3f));
    p.setUsingNonZeroWinding (false);
    return p;
}

juce::Path newspaper (juce::Rectangle<float> area)
{
    const Frame f { area };
    juce::Path page;
    // Everything added after this page is a hole in it. The picture and the long lines start at
    // 0.24, and the short and long lines all end at 0.88, which keeps the columns flush.
    page.addRoundedRectangle (f.at (0.14f, 0.12f).x, f.at (0.14f, 0.12f).y, f.w (0.84f), f.h (0.76f), f.w (0.06f));
    page.addRoundedRectangle (f.at (0.24f, 0.24f).x, f.at (0.24f, 0.24f).y, f.w (0.26f), f.h (0.24f), f.w (0.02f));
    for (float v : { 0.26f, 0.38f })
        page.addRoundedRectangle (f.at (0.56f, v).x, f.at (0.56f, v).y, f.w (0.32f), f.h (0.07f), f.h (0.035f));
    for (float v : { 0.56f, 0.7f })
        page.addRoundedRectangle (f.at (0.24f, v).x, f.at (0.24f, v).y, f.w (0.64f), f.h (0.07f), f.h (0.035f));
    page.setUsingNonZeroWinding (false);
    return page;
}

juce::Path newspaperSpine (juce::Rectangle<float> area)
{
    const Frame f { area };
    // The line starts inside the page, whose left edge is at 0.14, runs out to 0.06 and bends back
    // at the bottom. It overlaps the page, so it has to stay out of the page's even-odd path.
    return strokeOutline (polyline ({ f.at (0.16f, 0.3f), f.at (0.06f, 0.3f), f.at (0.06f, 0.8f), f.at (0.12f, 0.86f) }),
                          f.w (0.06f), juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
}

juce::Path triangle (juce::Rectangle<float> area, bool pointsLeft)
{
    const Frame f { area };
    juce::Path p;
    // Both forms fill the whole area: the upright side lies on one edge and the tip touches the
    // middle of the opposite one.
    if (pointsLeft)
        p.addTriangle (f.at (1.0f, 0.0f), f.at (1.0f, 1.0f), f.at (0.0f, 0.5f));
    else
        p.addTriangle (f.at (0.0f, 0.0f), f.at (0.0f, 1.0f), f.at (1.0f, 0.5f));
    return p;
}

juce::Path floppy (juce::Rectangle<float> area)
{
    // A disk with its label and shutter cut out.
    const Frame f { area };
    juce::Path p;
    p.startNewSubPath (f.at (0.0f, 0.0f));
    p.lineTo (f.at (0.8f, 0.0f));
    p.lineTo (f.at (1.0f, 0.2f));
    p.lineTo (f.at (1.0f, 1.0f));
    p.lineTo (f.at (0.0f, 1.0f));
    p.closeSubPath();
    // Round the disk before adding the cut-outs; otherwise the shutter's square corners would be
    // rounded as well.
    p = p.createPathWithRoundedCorners (f.w (0.1f));
    p.addRectangle (f.at (0.22f, 0.0f).x, f.at (0.0f, 0.1f).y, f.w (0.48f), f.h (0.24f));
    p.addRoundedRectangle (f.at (0.16f, 0.52f).x, f.at (0.0f, 0.52f).y, f.w (0.68f), f.h (0.36f), f.w (0.05f));
    p.setUsingNonZeroWinding (false);
    return p;
}

juce::Path trashCan (juce::Rectangle<float> area)
{
    const Frame f { area };
    juce::Path p;
    p.addRoundedRectangle (f.at (0.0f, 0.12f).x, f.at (0.0f, 0.12f).y, f.w (1.0f), f.h (0.1f), f.h (0.04f));
    p.addRoundedRectangle (f.at (0.36f, 0.0f).x, f.at (0.0f, 0.0f).y, f.w (0.28f), f.h (0.16f), f.h (0.04f));
    juce::Path can;
    can.startNewSubPath (f.at (0.08f, 0.28f));
    can.lineTo (f.at (0.92f, 0.28f));
    can.lineTo (f.at (0.84f, 1.0f));
    can.lineTo (f.at (0.16f, 1.0f));
    can.closeSubPath();
    // The can is rounded before its slots go in, because they bring their own corner radius of
    // half their width.
    can = can.createPathWithRoundedCorners (f.w (0.08f));
    for (float u : { 0.34f, 0.5f, 0.66f })
        can.addRoundedRectangle (f.at (u - 0.04f, 0.4f).x, f.at (0.0f, 0.4f).y, f.w (0.08f), f.h (0.48f), f.w (0.04f));
    can.setUsingNonZeroWinding (false);
    p.addPath (can);
    // Adding a path copies its outlines but not its fill rule, so the slots are holes here only
    // because this path is set to even-odd too.
    p.setUsingNonZeroWinding (false);
    return p;
}

juce::Path dice (juce::Rectangle<float> area)
{
    const Frame f { area };
    juce::Path p;
    p.addRoundedRectangle (area, f.w (0.2f));
    // The five pips are 0.17 across and do not meet: a corner pip ends at 0.355 and the middle one
    // starts at 0.415.
    for (auto [u, v] : { std::pair { 0.27f, 0.27f }, { 0.73f, 0.27f }, { 0.5f, 0.5f }, { 0.27f, 0.73f }, { 0.73f, 0.73f } })
        p.addEllipse (juce::Rectangle<float> (f.w (0.17f), f.h (0.17f)).withCentre (f.at (u, v)));
    p.setUsingNonZeroWinding (false);
    return p;
}

juce::Path bell (juce::Rectangle<float> area)
{
    const Frame f { area };
    juce::Path p;
    p.startNewSubPath (f.at (0.5f, 0.08f));
    // The outline goes down the right side, along the base and up the left. The left curves are
    // the right ones mirrored about 0.5, for example 0.82 and 0.18, so a change to one side needs
    // the same on the other.
    p.cubicTo (f.at (0.82f, 0.08f), f.at (0.82f, 0.38f), f.at (0.84f, 0.56f));
    p.cubicTo (f.at (0.86f, 0.7f), f.at (0.96f, 0.76f), f.at (1.0f, 0.8f));
    p.lineTo (f.at (0.0f, 0.8f));
    p.cubicTo (f.at (0.04f, 0.76f), f.at (0.14f, 0.7f), f.at (0.16f, 0.56f));
    p.cubicTo (f.at (0.18f, 0.38f), f.at (0.18f, 0.08f), f.at (0.5f, 0.08f));
    p.closeSubPath();
    p.addEllipse (juce::Rectangle<float> (f.w (0.26f), f.h (0.22f)).withCentre (f.at (0.5f, 0.86f)));
    p.addEllipse (juce::Rectangle<float> (f.w (0.14f), f.h (0.12f)).withCentre (f.at (0.5f, 0.05f)));
    return p;
}

juce::Path gear (juce::Rectangle<float> area)
{
    const auto centre = area.getCentre();
    const float outer = 0.5f * juce::jmin (area.getWidth(), area.getHeight());
    // The radius at the foot of the teeth. The hole added later has a radius of 0.38 of the outer
    // one, half of this, so a solid band remains.
    const float root = outer * 0.76f;
    constexpr int teeth = 8;
    juce::Path p;
    for (int i = 0; i < teeth * 4; ++i)
    {
        // Each tooth: rise, top, fall, gap, with the top a little narrower than the gap.
        const int phase = i % 4;
        const float step = 2.0f * pi / (float) teeth;
        const float base = step * (float) (i / 4);
        const float offsets[] = { -0.2f, -0.13f, 0.13f, 0.2f };
        const float radius = (phase == 1 || phase == 2) ? outer : root;
        // The first tooth is centred on 12 o'clock and the others follow clockwise, 45 degrees
        // apart. The offsets come to 14.4 degrees at the foot and 9.36 at the top; for i = 5 the
        // second tooth's top starts at 45 - 9.36 = 35.64 degrees. The foot's offset must stay
        // under half a step, or neighbouring teeth would cross.
        const auto point = onCircle (centre, radius, base + offsets[phase] * step * 1.6f);
        if (i == 0)
            p.startNewSubPath (point);
        else
            p.lineTo (point);
    }
    p.closeSubPath();
    p = p.createPathWithRoundedCorners (outer * 0.06f);
    p.addEllipse (juce::Rectangle<float> (outer * 0.76f, outer * 0.76f).withCentre (centre));
    p.setUsingNonZeroWinding (false);
    return p;
}

juce::Path powerSymbol (juce::Rectangle<float> area, float thickness)
{
    const auto centre = area.getCentre();
    // Half the thickness is taken off so that the ring's outer edge, not its centre line, meets
    // the area. The thickness must be less than the shorter side to leave a radius above zero.
    const float radius = 0.5f * juce::jmin (area.getWidth(), area.getHeight()) - thickness * 0.5f;
    juce::Path line;
    // The arc runs clockwise from 36 to 324 degrees, which leaves a gap of 72 degrees at the top
    // for the bar.
    line.addCentredArc (centre.x, centre.y, radius, radius, 0.0f, 0.2f * pi, 1.8f * pi, true);
    line.startNewSubPath (centre.x, centre.y - radius - thickness * 0.3f);
    line.lineTo (centre.x, centre.y - radius * 0.15f);
    return strokeOutline (line, thickness);
}

namespace
{
// The repeat sign's measures: a rounded loop broken in the middle of its top and bottom.
struct LoopGeometry
{
    // Sets the loop in so that its strokes touch the area's edges from inside. An area of 100 by
    // 40 with a thickness of 4 gives radius 18, left 20 and right 80. The area must be wider than
    // it is tall, with room for the break between left and right.
    LoopGeometry (juce::Rectangle<float> area, float thickness)
        : radius (area.getHeight() * 0.5f - thickness * 0.5f),
          left (area.getX() + radius + thickness * 0.5f),
          right (area.getRight() - radius - thickness * 0.5f),
          centreY (area.getCentreY()),
          middle (area.getCentreX()),
          head (thickness * 1.4f),
          headLength (thickness * 1.8f),
          space (thickness * 0.7f)
    {
    }
    // Keep radius first: members are initialised in the order of declaration, and left and right
    // are worked out from it.
    float radius, left, right, centreY, middle;
    float head;       // half the arrow head's width
    float headLength; // from its base to its tip
    float space;      // between a tip and the next stroke
    float top() const { return centreY - radius; }
    float bottom() const { return centreY + radius; }
    // The break in the loop, the same at the top and the bottom: a head and a space.
    float breakStart() const { return middle - 0.5f * (headLength + space); }
    // The break is 1.8 + 0.7 = 2.5 times the thickness wide. In the example of 100 by 40 with a
    // thickness of 4, it runs from 45 to 55.
    float breakEnd() const { return middle + 0.5f * (headLength + space); }
};
} // namespace

juce::Path loopArrows (juce::Rectangle<float> area, float thickness)
{
    // Two strokes chasing each other round the loop: the first from the top middle round
    // the left end to the bottom, the second from the bottom round the right end back to
    // the top; each ends where its arrow head starts.
    const LoopGeometry loop (area, thickness);
    juce::Path line;
    line.startNewSubPath (loop.breakStart(), loop.top());
    line.lineTo (loop.left, loop.top());
    // Falling angles make both arcs run anticlockwise: this one from the top round the left end,
    // the other from the bottom round the right end.
    line.addCentredArc (loop.left, loop.centreY, loop.radius, loop.radius, 0.0f, 0.0f, -pi);
    line.lineTo (loop.breakStart(), loop.bottom());
    line.startNewSubPath (loop.breakEnd(), loop.bottom());
    line.lineTo (loop.right, loop.bottom());
    line.addCentredArc (loop.right, loop.centreY, loop.radius, loop.radius, 0.0f, pi, 0.0f);
    line.lineTo (loop.breakEnd(), loop.top());
    // Flat caps end the strokes exactly at the break. Rounded ones would add half a thickness and
    // eat into the space before the next tip.
    return strokeOutline (line, thickness, juce::PathStrokeType::curved, juce::PathStrokeType::butt);
}

juce::Path loopArrowHeads (juce::Rectangle<float> area, float thickness)
{
    // The first stroke's head, at the bottom, points right; the second's, at the top, left.
    const LoopGeometry loop (area, thickness);
    // A head's base sits on its stroke's end, so the two join. With the break from 45 to 55 and a
    // head 7.2 long, this tip is at 52.2 and the top one at 47.8, both 2.8 short of the other
    // stroke.
    const float bottomTip = loop.breakStart() + loop.headLength;
    const float topTip = loop.breakEnd() - loop.headLength;
    juce::Path heads;
    // The heads stand out from the line by 1.4 times the thickness and the stroke by half of it,
    // so they reach 0.9 of a thickness past the area above and below. The picture needs that much
    // room around it.
    heads.addTriangle (bottomTip, loop.bottom(), loop.breakStart(), loop.bottom() - loop.head, loop.breakStart(),
                       loop.bottom() + loop.head);
    heads.addTriangle (topTip, loop.top(), loop.breakEnd(), loop.top() - loop.head, loop.breakEnd(), loop.top() + loop.head);
    return heads;
}

juce::Path menuLines (juce::Rectangle<float> area, float thickness)
{
    juce::Path lines;
    for (float v : { 0.0f, 0.5f, 1.0f })
    {
        // The outer lines are set in by half a thickness to keep their edges inside the area. A
        // height of 20 with a thickness of 4 puts them at 2, 10 and 18 from the top. The ends are
        // set in likewise, to leave room for the round caps.
        const float y = area.getY() + thickness * 0.5f + v * (area.getHeight() - thickness);
        lines.startNewSubPath (area.getX() + thickness * 0.5f, y);
        lines.lineTo (area.getRight() - thickness * 0.5f, y);
    }
    return strokeOutline (lines, thickness);
}

juce::Path downTriangle (juce::Rectangle<float> area)
{
    const Frame f { area };
    juce::Path p;
    p.addTriangle (f.at (0.0f, 0.0f), f.at (1.0f, 0.0f), f.at (0.5f, 1.0f));
    // Rounding cuts the corners back, so the visible tip ends a little above the area's bottom
    // edge.
    return p.createPathWithRoundedCorners (f.w (0.12f));
}
} // namespace vemo::artwork::Glyphs
