/*
 * Compares a painted picture with its stored PNG, or rewrites that PNG when the environment asks
 * for it. matchesReference() clears old failure files, loads the reference, checks the sizes and
 * only then lets measureDifference() go through the pixels. Both pictures are brought to ARGB
 * first so that they are compared in one format. A failed comparison leaves the actual picture,
 * and the marked one if the pixels were compared, in the failures folder.
 */
#include "PictureTest.h"

#include <cstdlib>

#ifndef VEMO_REFERENCES_DIR
# error "VEMO_REFERENCES_DIR must name the folder of the reference pictures"
#endif
#ifndef VEMO_PICTURE_FAILURES_DIR
# error "VEMO_PICTURE_FAILURES_DIR must name the folder for failed comparisons"
#endif

namespace vemo::test
{
namespace
{
// The worst single channel decides, not the sum: differences of 0, 2, 0 and 3 give 3.
int channelDifference (juce::Colour a, juce::Colour b)
{
    return juce::jmax (std::abs ((int) a.getAlpha() - (int) b.getAlpha()),
                       std::abs ((int) a.getRed() - (int) b.getRed()),
                       std::abs ((int) a.getGreen() - (int) b.getGreen()),
                       std::abs ((int) a.getBlue() - (int) b.getBlue()));
}

// True when the picture's pixel at (x, y) has a close pixel in the other picture within
// the shift radius.
bool hasCloseNeighbour (const juce::Image::BitmapData& picture, const juce::Image::BitmapData& reference, int x, int y,
                        const PictureTolerance& tolerance)
{
    const auto colour = picture.getPixelColour (x, y);
    // The search covers a square: radius 0 looks at the same pixel alone, radius 1 at up to 9.
    // Positions outside the reference are skipped, so pixels at the border have fewer candidates.
    for (int dy = -tolerance.shiftRadius; dy <= tolerance.shiftRadius; ++dy)
        for (int dx = -tolerance.shiftRadius; dx <= tolerance.shiftRadius; ++dx)
        {
            const int rx = x + dx, ry = y + dy;
            if (rx >= 0 && ry >= 0 && rx < reference.width && ry < reference.height
                && channelDifference (colour, reference.getPixelColour (rx, ry)) <= tolerance.maxChannelDifference)
                return true;
        }
    return false;
}

bool writePng (const juce::Image& image, const juce::File& file)
{
    // A name may contain subfolders, so the file's own parent folder is created, not just the
    // root.
    if (! file.getParentDirectory().createDirectory())
        return false;
    // FileOutputStream appends to an existing file; without the delete the new PNG would land
    // behind the old one.
    file.deleteFile();
    juce::FileOutputStream stream (file);
    return stream.openedOk() && juce::PNGImageFormat().writeImageToStream (image, stream);
}

juce::Image loadPng (const juce::File& file)
{
    juce::FileInputStream stream (file);
    return stream.openedOk() ? juce::PNGImageFormat().decodeImage (stream) : juce::Image();
}

// Snapshots of opaque components and PNGs without transparency can come as RGB. An invalid image
// stays invalid, so callers can still test the result with isValid().
juce::Image asArgb (const juce::Image& image)
{
    return image.convertedToFormat (juce::Image::ARGB);
}

} // namespace

// Counts each position at most once, even when the search fails in both directions. The sizes must
// be equal, because the actual picture's coordinates are used to read the reference too.
PictureDifference measureDifference (const juce::Image& actualPicture, const juce::Image& referencePicture,
                                     const PictureTolerance& tolerance)
{
    jassert (actualPicture.getBounds() == referencePicture.getBounds());
    const auto actual = asArgb (actualPicture), reference = asArgb (referencePicture);
    PictureDifference result;
    result.marked = juce::Image (juce::Image::ARGB, actual.getWidth(), actual.getHeight(), true);
    const juce::Image::BitmapData a (actual, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData r (reference, juce::Image::BitmapData::readOnly);
    juce::Image::BitmapData d (result.marked, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
        {
            const auto expected = r.getPixelColour (x, y);
            const int difference = channelDifference (a.getPixelColour (x, y), expected);
            // Measured at the same position, without the shift radius, so it can be far above the
            // tolerance in a picture where no pixel is missed.
            result.largestChannelDifference = juce::jmax (result.largestChannelDifference, difference);
            // Both ways: an extra stroke in the actual picture and a stroke missing from it
            // are both misses, even where a shifted edge is forgiven.
            const bool missed = ! hasCloseNeighbour (a, r, x, y, tolerance) || ! hasCloseNeighbour (r, a, x, y, tolerance);
            // The reference's brightness as grey, with an alpha from 0.25 for a transparent pixel
            // to 0.75 for an opaque one. Mixing only 0.4 of it into black keeps the backdrop dark,
            // so the red misses stand out.
            const auto faint = juce::Colour::greyLevel (expected.getPerceivedBrightness()).withAlpha (0.25f + 0.5f * expected.getFloatAlpha());
            d.setPixelColour (x, y, missed ? juce::Colours::red : juce::Colours::black.interpolatedWith (faint, 0.4f));
            result.mismatchedPixels += missed ? 1 : 0;
        }
    return result;
}

juce::File referenceFolder() { return juce::File (VEMO_REFERENCES_DIR); }

juce::Image loadReference (const juce::String& name)
{
    const auto file = referenceFolder().getChildFile (name + ".png");
    return file.existsAsFile() ? asArgb (loadPng (file)) : juce::Image();
}
juce::File pictureFailureFolder() { return juce::File (VEMO_PICTURE_FAILURES_DIR); }

// Only the exact value "1" turns rewriting on; unset, empty or "true" leaves the comparison in
// force.
bool updatingReferences()
{
    const char* flag = std::getenv ("VEMO_UPDATE_REFERENCES");
    return flag != nullptr && juce::String (flag) == "1";
}

testing::AssertionResult matchesReference (const juce::Image& picture, const juce::String& name, PictureTolerance tolerance)
{
    return matchesReference (picture, name, tolerance, PictureFolders::standard());
}

testing::AssertionResult matchesReference (const juce::Image& picture, const juce::String& name, PictureTolerance tolerance,
                                           const PictureFolders& folders)
{
    // Checked ahead of the rewriting branch, so a picture that was never painted cannot replace a
    // reference.
    if (! picture.isValid())
        return testing::AssertionFailure() << "no picture was painted for " << name;
    const auto actual = asArgb (picture);
    const auto referenceFile = folders.references.getChildFile (name + ".png");
    const auto actualFile = folders.failures.getChildFile (name + "-actual.png");
    const auto differenceFile = folders.failures.getChildFile (name + "-diff.png");
    // A stale failure of an earlier run must not be taken for this one's.
    actualFile.deleteFile();
    differenceFile.deleteFile();

    // Rewriting compares nothing: the test passes as long as the PNG can be written.
    if (updatingReferences())
    {
        if (! writePng (actual, referenceFile))
            return testing::AssertionFailure() << "cannot write the reference " << referenceFile.getFullPathName();
        return testing::AssertionSuccess() << "reference rewritten: " << referenceFile.getFullPathName();
    }

    // A missing file and one that cannot be decoded both end as an invalid image and take the same
    // failure path.
    const auto reference = referenceFile.existsAsFile() ? asArgb (loadPng (referenceFile)) : juce::Image();
    if (! reference.isValid())
    {
        writePng (actual, actualFile);
        return testing::AssertionFailure() << "no reference picture " << referenceFile.getFullPathName()
                                           << "; the actual picture is " << actualFile.getFullPathName()
                                           << " (VEMO_UPDATE_REFERENCES=1 makes it the reference)";
    }
    // A size mismatch ends here because measureDifference() needs equal bounds; no difference
    // picture is written for it.
    if (reference.getBounds() != actual.getBounds())
    {
        writePng (actual, actualFile);
        return testing::AssertionFailure() << name << " is " << actual.getWidth() << "x" << actual.getHeight()
                                           << ", its reference " << reference.getWidth() << "x" << reference.getHeight()
                                           << "; the actual picture is " << actualFile.getFullPathName();
    }

    const auto comparison = measureDifference (actual, reference, tolerance);
    // The fraction becomes a number of pixels: 0.004 of 700 by 600 allows 1680 misses, and exactly
    // 1680 still passes. With a fraction of 0 a single missed pixel fails.
    const double allowed = tolerance.maxMismatchedFraction * (double) (actual.getWidth() * actual.getHeight());
    if ((double) comparison.mismatchedPixels <= allowed)
        return testing::AssertionSuccess();

    writePng (actual, actualFile);
    writePng (comparison.marked, differenceFile);
    return testing::AssertionFailure() << name << ": " << comparison.mismatchedPixels << " of "
                                       << actual.getWidth() * actual.getHeight() << " pixels differ from the reference"
                                       << " (largest channel difference " << comparison.largestChannelDifference << ", allowed "
                                       << tolerance.maxChannelDifference << " within " << tolerance.shiftRadius
                                       << " px on " << allowed << " pixels); actual: " << actualFile.getFullPathName()
                                       << ", difference: " << differenceFile.getFullPathName();
}

juce::Image paintComponent (juce::Component& component, float scale)
{
    // Local bounds start at 0, 0, so the component's place in its parent has no effect. The
    // picture's size grows with the scale: 700 by 600 at 2 gives 1400 by 1200 pixels, and the
    // reference must have that size.
    return component.createComponentSnapshot (component.getLocalBounds(), true, scale);
}
} // namespace vemo::test
