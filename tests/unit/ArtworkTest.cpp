// The embedded artwork: every asset at its binding size, frame count and view box; the
// knob's pointer and arc moving steadily with the frame; glyphs the code recolours
// painted in opaque black. Also writes the contact sheet of every asset.
#include <gtest/gtest.h>

#include "vornik/Artwork.h"
#include "ContactSheet.h"

#include <cmath>

namespace
{
namespace File = vornik::Artwork::File;

// One raster picture with the size of its whole file. A strip's height is its width times its
// frame count: 134 * 129 is 17286.
struct PictureCase
{
    const char* name;
    int width;
    int height;
    int frames; // square frames stacked top to bottom; 1 for a single picture
};

// A new embedded picture needs a row here, and a new glyph one in glyphCases, or
// EveryEmbeddedFileIsCheckedHere fails. The contact sheet also takes its single pictures from this
// table, in this order.
const PictureCase pictureCases[] = {
    { File::knobFilmstrip, 134, 17286, 129 },
    { File::largeKnobFilmstrip, 146, 18834, 129 },
    { File::meterFilmstrip, 18, 378, 21 },
    { File::knobSocket, 104, 104, 1 },
    { File::powerOff, 56, 32, 1 },
    { File::powerOn, 56, 32, 1 },
    { File::toggleOff, 56, 56, 1 },
    { File::toggleOn, 56, 56, 1 },
    { File::selectorOff, 68, 68, 1 },
    { File::selectorOn, 68, 68, 1 },
    { File::sampleMenu, 40, 32, 1 },
    { File::loopOff, 50, 28, 1 },
    { File::loopOn, 50, 28, 1 },
    { File::captionArrow, 13, 13, 1 },
    { File::previousPresetOff, 42, 24, 1 },
    { File::previousPresetOn, 42, 24, 1 },
    { File::nextPresetOff, 42, 24, 1 },
    { File::nextPresetOn, 42, 24, 1 },
    { File::savePresetOff, 62, 50, 1 },
    { File::savePresetOn, 62, 50, 1 },
    { File::deletePresetOff, 62, 50, 1 },
    { File::deletePresetOn, 62, 50, 1 },
    { File::randomizerOff, 62, 50, 1 },
    { File::randomizerOn, 62, 50, 1 },
    { File::notificationsOff, 40, 40, 1 },
    { File::notificationsOn, 40, 40, 1 },
    { File::optionsOff, 40, 40, 1 },
    { File::optionsOn, 40, 40, 1 },
    { File::bypassOff, 40, 40, 1 },
    { File::bypassOn, 40, 40, 1 },
    { File::padlockPicture, 64, 64, 1 },
};

struct GlyphCase
{
    const char* name;
    const char* canvas; // the view box, or "width height" for a canvas without one
    bool recoloured;    // the code replaces its black
};

// The canvas is compared as text, so even a different spacing in the file's view box fails the
// test.
const GlyphCase glyphCases[] = {
    { File::padlockClosedGlyph, "0 0 448 512", true },
    { File::padlockOpenGlyph, "0 0 448 512", true },
    { File::chevronLeft, "0 0 320 512", true },
    { File::chevronRight, "0 0 320 512", true },
    { File::cornerResizer, "512 512", false },
    { File::logo, "0 0 512 512", true },
    { File::chatIcon, "0 0 640 512", true },
    { File::photoIcon, "0 0 448 512", true },
    { File::shortPostIcon, "0 0 512 512", true },
    { File::socialIcon, "0 0 512 512", true },
    { File::videoIcon, "0 0 576 512", true },
    { File::downloadIcon, "0 0 512 512", true },
    { File::circleIcon, "0 0 496 512", true },
    { File::newspaperIcon, "0 0 576 512", true },
};

// Gives null when the text does not parse, which includes the empty text of an unknown name, so
// callers check the result before using it.
std::unique_ptr<juce::XmlElement> parseSvg (const char* name)
{
    return juce::XmlDocument::parse (vornik::Artwork::getText (name));
}

// Draws on a transparent square and keeps the glyph's proportions, so alpha alone tells where the
// glyph painted. Both colour counts of one glyph use the same side and can be compared pixel for
// pixel.
juce::Image rasterise (const juce::Drawable& glyph, int side)
{
    juce::Image image (juce::Image::ARGB, side, side, true);
    juce::Graphics g (image);
    glyph.drawWithin (g, image.getBounds().toFloat(), juce::RectanglePlacement::centred, 1.0f);
    return image;
}

struct PixelCount
{
    int covered = 0; // alpha above zero
    int other = 0;   // covered, but not of the expected colour
};

// Counts every pixel with some alpha as covered, but judges the colour only from alpha 32 up. The
// faintest edge pixels therefore add to covered and never to other.
PixelCount countColour (const juce::Image& image, juce::Colour expected)
{
    PixelCount count;
    // One mapping serves the whole scan; getPixelAt would open a new one for each pixel.
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < data.height; ++y)
        for (int x = 0; x < data.width; ++x)
        {
            const auto pixel = data.getPixelColour (x, y);
            if (pixel.getAlpha() == 0)
                continue;
            ++count.covered;
            // Edge pixels are stored premultiplied: back at full alpha their colour carries a
            // rounding error of up to 255 / alpha, too coarse to judge the faintest ones.
            if (pixel.getAlpha() < 32)
                continue;
            // Integer division, so the tolerance per channel is 3 at alpha 255, 5 at alpha 64 and
            // 9 at alpha 32.
            const int slack = 255 / pixel.getAlpha() + 2;
            if (std::abs (pixel.getRed() - expected.getRed()) > slack || std::abs (pixel.getGreen() - expected.getGreen()) > slack
                || std::abs (pixel.getBlue() - expected.getBlue()) > slack)
                ++count.other;
        }
    return count;
}

// Relies on square frames: the strip's width is also the frame height, so frame 64 of a strip 134
// wide starts at row 8576. The result refers to the strip's pixels and does not copy them.
juce::Image frameOf (const juce::Image& strip, int frame)
{
    const int side = strip.getWidth();
    return strip.getClippedImage ({ 0, frame * side, side, side });
}

// The pointer: light, unsaturated pixels between the pointer's inner and outer radius.
// Its angle is measured clockwise from 12 o'clock, in degrees.
double pointerAngle (const juce::Image& frame)
{
    const double centre = frame.getWidth() * 0.5;
    double sumX = 0.0, sumY = 0.0;
    const juce::Image::BitmapData data (frame, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < data.height; ++y)
        for (int x = 0; x < data.width; ++x)
        {
            const auto pixel = data.getPixelColour (x, y);
            // Half a pixel is added to measure from pixel centres. In a frame of even width the
            // centre falls between two pixels, and without it every offset would lean to the upper
            // left.
            const double dx = x + 0.5 - centre, dy = y + 0.5 - centre;
            // Taken as a share of the frame width, so the same limits fit both knob sizes; at 134
            // pixels the ring reaches from about 21 to 40.
            const double radius = std::hypot (dx, dy) / frame.getWidth();
            if (radius < 0.16 || radius > 0.3 || pixel.getSaturation() > 0.25f || pixel.getBrightness() < 0.6f)
                continue;
            // Adding the offsets as vectors gives the mean direction without averaging angles,
            // which would go wrong where 180 meets -180.
            sumX += dx;
            sumY += dy;
        }
    // Image rows grow downwards, hence the minus: a pointer straight up gives 0 and one to the
    // right gives 90. If no pixel qualifies the result is 180, well away from the angles the knob
    // test expects.
    return juce::radiansToDegrees (std::atan2 (sumX, -sumY));
}

// Accent here means strongly saturated, bright and more than half opaque. The hue is not looked
// at, so any vivid colour counts.
int countAccentPixels (const juce::Image& frame)
{
    int count = 0;
    const juce::Image::BitmapData data (frame, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < data.height; ++y)
        for (int x = 0; x < data.width; ++x)
        {
            const auto pixel = data.getPixelColour (x, y);
            count += (pixel.getSaturation() > 0.6f && pixel.getBrightness() > 0.6f && pixel.getAlpha() > 128) ? 1 : 0;
        }
    return count;
}

// Scans the size of the first image, so the second must be at least as large. Alpha is part of the
// comparison.
bool samePixels (const juce::Image& a, const juce::Image& b)
{
    const juce::Image::BitmapData da (a, juce::Image::BitmapData::readOnly), db (b, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < da.height; ++y)
        for (int x = 0; x < da.width; ++x)
            if (da.getPixelColour (x, y) != db.getPixelColour (x, y))
                return false;
    return true;
}
} // namespace

class ArtworkPictures : public testing::TestWithParam<PictureCase>
{
};

TEST_P (ArtworkPictures, HaveTheirPixelSizeAndFrames)
{
    const auto& c = GetParam();
    const auto cached = vornik::Artwork::getImage (c.name);
    // The picture is fetched by both routes, since each must find the file and agree on its size.
    const auto decoded = vornik::Artwork::decodeImage (c.name);
    ASSERT_TRUE (cached.isValid()) << c.name;
    ASSERT_TRUE (decoded.isValid()) << c.name;
    EXPECT_EQ (cached.getWidth(), c.width);
    EXPECT_EQ (cached.getHeight(), c.height);
    EXPECT_EQ (decoded.getBounds(), cached.getBounds());
    // For a strip the height must be a whole multiple of the width, or the left side is 0; 17286 /
    // 134 gives the 129 of the table. A single picture only has to balance: 56 by 32 gives 0 on
    // both sides.
    EXPECT_EQ (c.height % c.width == 0 ? c.height / c.width : 0, c.frames == 1 ? c.height / c.width : c.frames);
    EXPECT_TRUE (cached.hasAlphaChannel()) << c.name << " is drawn over other pictures";
}

// GoogleTest allows only letters, digits and underscores in these names, so the dot before the
// file ending is replaced. The names must also stay distinct.
INSTANTIATE_TEST_SUITE_P (EveryPicture, ArtworkPictures, testing::ValuesIn (pictureCases),
                          [] (const auto& info) { return juce::File::createLegalFileName (info.param.name).replace (".", "_").toStdString(); });

class ArtworkGlyphs : public testing::TestWithParam<GlyphCase>
{
};

TEST_P (ArtworkGlyphs, HaveTheirCanvas)
{
    const auto& c = GetParam();
    const auto svg = parseSvg (c.name);
    ASSERT_NE (svg, nullptr) << c.name;
    EXPECT_TRUE (svg->hasTagName ("svg"));
    // A file without a view box is checked by its width and height, joined with a space as in "512
    // 512".
    if (svg->hasAttribute ("viewBox"))
        EXPECT_EQ (svg->getStringAttribute ("viewBox"), c.canvas);
    else
        EXPECT_EQ (svg->getStringAttribute ("width") + " " + svg->getStringAttribute ("height"), c.canvas);
}

// Paints the glyph twice, before and after replacing black, and counts the pixels both times. The
// first pass shows that it looks black, the second that each visible shape took the new colour.
TEST_P (ArtworkGlyphs, FillOpaqueBlackThatRecolours)
{
    const auto& c = GetParam();
    const auto glyph = vornik::Artwork::createDrawable (c.name);
    ASSERT_NE (glyph, nullptr) << c.name;

    const auto black = countColour (rasterise (*glyph, 96), juce::Colours::black);
    // More than 921 of the 9216 pixels; an empty drawing would have no wrong pixels and pass the
    // colour check alone.
    EXPECT_GT (black.covered, 96 * 96 / 10) << c.name << " draws next to nothing";
    EXPECT_EQ (black.other, 0) << c.name << " has pixels that are not black";

    // Every shape is exactly opaque black, so a recolouring leaves no black behind.
    const juce::Colour recolour (0xff4b443d);
    // Only an exact match is replaced. A fill of 0x020202 would pass the check above within its
    // tolerance of 3, stay as it is here and then be counted as other.
    EXPECT_TRUE (glyph->replaceColour (juce::Colours::black, recolour)) << c.name;
    const auto recoloured = countColour (rasterise (*glyph, 96), recolour);
    EXPECT_EQ (recoloured.other, 0) << c.name;
    // Recolouring changes no shape and no alpha, so the same pixels must be covered.
    EXPECT_EQ (recoloured.covered, black.covered) << c.name;
}

INSTANTIATE_TEST_SUITE_P (EveryGlyph, ArtworkGlyphs, testing::ValuesIn (glyphCases),
                          [] (const auto& info) { return juce::File::createLegalFileName (info.param.name).replace (".", "_").toStdString(); });

TEST (ArtworkGlyphShapes, PadlocksAndChevronsAreOnePathEach)
{
    for (const char* name : { File::padlockClosedGlyph, File::padlockOpenGlyph, File::chevronLeft, File::chevronRight,
                              File::cornerResizer })
    {
        const auto svg = parseSvg (name);
        ASSERT_NE (svg, nullptr) << name;
        // Together with the next check this allows a single path directly under the root, with no
        // group around it and no second shape.
        EXPECT_EQ (svg->getNumChildElements(), 1) << name;
        EXPECT_EQ (svg->getChildByName ("path") != nullptr, true) << name;
    }
}

TEST (ArtworkGlyphShapes, CornerResizerHasNoFillAndIsAnLOnTheRightAndBottom)
{
    const auto text = vornik::Artwork::getText (File::cornerResizer);
    // SVG paints a shape black when no fill is given, which is how this glyph still passes the
    // black test.
    EXPECT_FALSE (text.contains ("fill")) << text;

    const auto glyph = vornik::Artwork::createDrawable (File::cornerResizer);
    ASSERT_NE (glyph, nullptr);
    const auto image = rasterise (*glyph, 64);
    // Nearly opaque pixels only, so a half-covered edge pixel does not count as part of a bar.
    // Points are x to the right and y downwards in the 64 pixel square.
    auto covered = [&] (int x, int y) { return image.getPixelAt (x, y).getAlpha() > 200; };
    EXPECT_TRUE (covered (60, 30));  // the right edge's bar
    EXPECT_TRUE (covered (30, 60));  // the bottom edge's bar
    EXPECT_TRUE (covered (62, 62));  // the square outer corner
    EXPECT_FALSE (covered (20, 20)); // the open top left
    EXPECT_FALSE (covered (1, 1));
    EXPECT_FALSE (covered (62, 1)); // the round end leaves the very corner open
}

TEST (ArtworkPadlockPicture, IsAmberAndSlateOnTransparent)
{
    const auto image = vornik::Artwork::getImage (File::padlockPicture);
    ASSERT_TRUE (image.isValid());
    const juce::Colour amberBody (0xffffc107), slateShackle (0xff455a64);
    // Where body and keyhole meet, antialiasing mixes the two colours; any other colour
    // would be a fault.
    auto isMixOfBoth = [&] (juce::Colour pixel) {
        // Tries 257 mixes from pure amber to pure slate. The step of 1/256 is exact in a float, so
        // t does reach 1 and slate itself is among them.
        for (float t = 0.0f; t <= 1.0f; t += 1.0f / 256.0f)
        {
            const auto mix = amberBody.interpolatedWith (slateShackle, t);
            if (std::abs (mix.getRed() - pixel.getRed()) <= 3 && std::abs (mix.getGreen() - pixel.getGreen()) <= 3
                && std::abs (mix.getBlue() - pixel.getBlue()) <= 3)
                return true;
        }
        return false;
    };
    int amber = 0, slate = 0, other = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto pixel = image.getPixelAt (x, y);
            // The outer edges blend into transparency and are left out; only fully opaque pixels
            // are judged.
            if (pixel.getAlpha() < 255)
                continue;
            // The two colours are counted by exact match, while other also accepts their mixes. An
            // antialiased pixel between them can therefore add to none of the three.
            amber += pixel == amberBody ? 1 : 0;
            slate += pixel == slateShackle ? 1 : 0;
            other += isMixOfBoth (pixel) ? 0 : 1;
        }
    // More than 1024 of the 4096 pixels must be amber and, below, more than 204 slate, so neither
    // colour can pass as a mere trace.
    EXPECT_GT (amber, 64 * 64 / 4);
    EXPECT_GT (slate, 64 * 64 / 20);
    EXPECT_EQ (other, 0);
    EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (63, 0).getAlpha(), 0);
}

class ArtworkKnobs : public testing::TestWithParam<const char*>
{
};

// Checks three fixed points of the sweep first, then each pair of neighbouring frames, so a
// repeated, missing or swapped frame shows up with its number.
TEST_P (ArtworkKnobs, PointerAndArcMoveWithEveryFrame)
{
    const auto strip = vornik::Artwork::getImage (GetParam());
    ASSERT_TRUE (strip.isValid());
    const int frames = strip.getHeight() / strip.getWidth();
    ASSERT_EQ (frames, 129);

    // From -135 to 135 is 270 degrees over 128 steps, about 2.1 a frame. The limits of 0.5 and 4
    // below leave room for the error of measuring by pixels, but not for a pointer that stands
    // still or turns back.
    EXPECT_NEAR (pointerAngle (frameOf (strip, 0)), -135.0, 3.0);
    EXPECT_NEAR (pointerAngle (frameOf (strip, 64)), 0.0, 3.0);
    EXPECT_NEAR (pointerAngle (frameOf (strip, 128)), 135.0, 3.0);
    EXPECT_EQ (countAccentPixels (frameOf (strip, 0)), 0) << "no value arc at value 0";

    for (int k = 1; k < frames; ++k)
    {
        const auto previous = frameOf (strip, k - 1), current = frameOf (strip, k);
        EXPECT_FALSE (samePixels (previous, current)) << "frames " << k - 1 << " and " << k;
        // A plain difference is enough because the sweep stays clear of the jump between 180 and
        // -180.
        const double step = pointerAngle (current) - pointerAngle (previous);
        EXPECT_GT (step, 0.5) << "frame " << k;
        EXPECT_LT (step, 4.0) << "frame " << k;
        // Strictly more accent pixels in each frame: the arc has to grow by at least one pixel at
        // every step.
        EXPECT_GT (countAccentPixels (current), countAccentPixels (previous)) << "frame " << k;
    }
}

INSTANTIATE_TEST_SUITE_P (BothKnobs, ArtworkKnobs, testing::Values (File::knobFilmstrip, File::largeKnobFilmstrip));

TEST (ArtworkMeter, BrightensWithEveryFrame)
{
    const auto strip = vornik::Artwork::getImage (File::meterFilmstrip);
    ASSERT_TRUE (strip.isValid());
    // Pixel (9, 9) is at the middle of the 18 pixel frame, so the meter is judged by its centre
    // and not by its rim.
    auto centreBrightness = [&] (int frame) { return frameOf (strip, frame).getPixelAt (9, 9).getBrightness(); };
    for (int k = 1; k < 21; ++k)
        EXPECT_GT (centreBrightness (k), centreBrightness (k - 1)) << "frame " << k;
}

TEST (ArtworkLookup, EveryEmbeddedFileIsCheckedHere)
{
    juce::StringArray checked;
    for (const auto& c : pictureCases)
        checked.add (c.name);
    for (const auto& c : glyphCases)
        checked.add (c.name);
    // Both lists are sorted the same way and compared as one text, so a failure prints all the
    // names. A missing row, a surplus row and a name listed twice each make the texts differ.
    auto embedded = vornik::Artwork::allFileNames();
    embedded.sort (false);
    checked.sort (false);
    EXPECT_EQ (embedded.joinIntoString (" "), checked.joinIntoString (" "));
}

// An "on" picture next to its "off" one at half size, as the window shows them: the on
// one carries the accent, the off one none of it.
struct SwitchPair
{
    const char* off;
    const char* on;
};

// Each pair must name the off picture first: the test wants no accent at all in the first and
// plenty in the second.
const SwitchPair switchPairs[] = {
    { File::powerOff, File::powerOn },
    { File::toggleOff, File::toggleOn },
    { File::selectorOff, File::selectorOn },
    { File::loopOff, File::loopOn },
    { File::previousPresetOff, File::previousPresetOn },
    { File::nextPresetOff, File::nextPresetOn },
    { File::savePresetOff, File::savePresetOn },
    { File::deletePresetOff, File::deletePresetOn },
    { File::randomizerOff, File::randomizerOn },
    { File::notificationsOff, File::notificationsOn },
    { File::optionsOff, File::optionsOn },
    { File::bypassOff, File::bypassOn },
};

TEST (ArtworkSwitches, OnIsUnmistakableNextToOffAtHalfSize)
{
    for (const auto& pair : switchPairs)
    {
        // Halving blends neighbouring pixels and can wash out thin coloured lines, so the accent
        // is counted after the scaling and not in the full-size file.
        auto halfSize = [] (const char* name) {
            const auto picture = vornik::Artwork::getImage (name);
            return picture.rescaled (picture.getWidth() / 2, picture.getHeight() / 2, juce::Graphics::highResamplingQuality);
        };
        const auto off = halfSize (pair.off), on = halfSize (pair.on);
        const int area = on.getWidth() * on.getHeight();
        EXPECT_EQ (countAccentPixels (off), 0) << pair.off;
        // At least a twelfth of the whole picture, transparent parts included: a 56 by 32 switch
        // becomes 28 by 16, which is 448 pixels and asks for 37.
        EXPECT_GE (countAccentPixels (on), area / 12) << pair.on << ": " << countAccentPixels (on) << " of " << area;
    }
}

TEST (ArtworkLookup, UnknownNamesGiveNothing)
{
    // Every way of looking up a file has to answer an unknown name with an empty result, and find
    // must accept null as well.
    EXPECT_FALSE (vornik::Artwork::find ("no_such_file.png").isValid());
    EXPECT_FALSE (vornik::Artwork::find (nullptr).isValid());
    EXPECT_FALSE (vornik::Artwork::getImage ("no_such_file.png").isValid());
    // A name without its file ending is unknown too.
    EXPECT_FALSE (vornik::Artwork::decodeImage ("knob_socket").isValid());
    EXPECT_EQ (vornik::Artwork::createDrawable ("no_such_file.svg"), nullptr);
    EXPECT_TRUE (vornik::Artwork::getText ("no_such_file.svg").isEmpty());
}

// The artwork's own part of the sheet comes first; the widgets' sections follow.
const vemo::test::ContactSheetSection artworkSection ("00 artwork", [] (vemo::test::ContactSheet& sheet) {
    using vemo::test::ContactSheet;
    // Frames 0, 64 and 128 are the ends and the middle of the sweep, the same ones whose angles
    // the knob test checks.
    for (const char* strip : { File::knobFilmstrip, File::largeKnobFilmstrip })
        sheet.addRow (strip, ContactSheet::filmstripFrames (vornik::Artwork::getImage (strip), { 0, 16, 32, 64, 96, 112, 128 }));
    sheet.addRow (File::meterFilmstrip,
                  ContactSheet::filmstripFrames (vornik::Artwork::getImage (File::meterFilmstrip), { 0, 2, 5, 10, 15, 20 }));

    // Single pictures only; the strips are far too tall for a row and appear above as chosen
    // frames. The same list is shown on three backgrounds and then halved.
    std::vector<juce::Image> singles;
    for (const auto& c : pictureCases)
        if (c.frames == 1)
            singles.push_back (vornik::Artwork::getImage (c.name));
    sheet.addRow ("Pictures at full size, off and on", singles);
    sheet.addRow ("The same on the main panel's colour", singles, juce::Colour (0xff645c53));
    sheet.addRow ("The same on the window's colour", singles, juce::Colour (0xffccc7b6));

    std::vector<juce::Image> halves;
    // Integer halves, so the 13 pixel arrow becomes 6; the lower limit of 1 keeps a side from
    // becoming 0.
    for (const auto& picture : singles)
        halves.push_back (picture.rescaled (juce::jmax (1, picture.getWidth() / 2), juce::jmax (1, picture.getHeight() / 2),
                                            juce::Graphics::highResamplingQuality));
    sheet.addRow ("At half size, as shown at scale 1", halves);

    // Pixel detail of the smallest pictures, enlarged without smoothing.
    std::vector<juce::Image> enlarged;
    for (const char* name : { File::captionArrow, File::loopOff, File::loopOn, File::powerOff, File::powerOn,
                              File::previousPresetOff, File::nextPresetOn, File::padlockPicture })
    {
        const auto picture = vornik::Artwork::getImage (name);
        enlarged.push_back (picture.rescaled (picture.getWidth() * 3, picture.getHeight() * 3, juce::Graphics::lowResamplingQuality));
    }
    // The 18 pixel meter frames become 54, the same factor of three as the pictures above.
    for (auto& frame : ContactSheet::filmstripFrames (vornik::Artwork::getImage (File::meterFilmstrip), { 0, 10, 20 }))
        enlarged.push_back (frame.rescaled (54, 54, juce::Graphics::lowResamplingQuality));
    sheet.addRow ("Small pictures enlarged three times", enlarged);

    std::vector<juce::Image> glyphs;
    // The drawable is a temporary that ends with this call, before the loop body runs, so the
    // tiles must not depend on it. Each name in glyphCases has to load here.
    for (const auto& c : glyphCases)
        for (auto& tile : ContactSheet::glyphOnDarkAndLight (*vornik::Artwork::createDrawable (c.name), 64))
            glyphs.push_back (tile);
    sheet.addRow ("Glyphs on dark and on light", glyphs);
});

TEST (ArtworkContactSheet, ShowsEveryAssetAndEverySection)
{
    // Builds the sheet from the sections, among them the artwork section above, and writes it to
    // disk. The test checks only that a file of some size results; the pictures themselves are
    // there to be looked at.
    vemo::test::ContactSheet sheet;
    vemo::test::ContactSheetSection::addAllTo (sheet);
    const auto file = vemo::test::contactSheetFile();
    ASSERT_TRUE (sheet.writeTo (file)) << file.getFullPathName();
    EXPECT_GT (file.getSize(), 1000);
}
