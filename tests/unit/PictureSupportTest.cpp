// The picture-test support itself: what passes, what fails, and the files a failure
// leaves for the reviewer.
#include <gtest/gtest.h>

#include "PictureTest.h"

#include <cstdlib>
#include <iostream>

namespace
{
using vemo::test::PictureFolders;
using vemo::test::PictureTolerance;

// A small scene like a widget's: a rounded body, a bar and a line of text.
juce::Image scene (int barX = 20, bool withText = true, juce::Point<float> textShift = {})
{
    // Later tests probe fixed pixels of this layout: the body spans x 4 to 43 and y 4 to 23, and
    // the bar is 30 pixels wide from barX on, over y 30 to 35. Moving these shapes means choosing
    // new probe points.
    juce::Image image (juce::Image::ARGB, 96, 48, true);
    juce::Graphics g (image);
    g.fillAll (juce::Colour (0xff202226));
    g.setColour (juce::Colour (0xffd2d4d7));
    g.fillRoundedRectangle (4.0f, 4.0f, 40.0f, 20.0f, 5.0f);
    g.setColour (juce::Colour (0xffffb300));
    g.fillRect (barX, 30, 30, 6);
    if (withText)
    {
        g.setColour (juce::Colours::white);
        g.setFont (13.0f);
        // A float rectangle, so that the text can be shifted by half a pixel.
        g.drawText ("Decay", juce::Rectangle<float> (50.0f, 6.0f, 44.0f, 16.0f) + textShift, juce::Justification::centredLeft);
    }
    return image;
}

// A copy with one pixel's red channel moved by the given amount.
juce::Image withPixelChanged (const juce::Image& source, int x, int y, int redChange)
{
    // A juce::Image is a handle to shared pixels; without createCopy the change would reach the
    // source picture too.
    auto copy = source.createCopy();
    const auto pixel = copy.getPixelAt (x, y);
    // The sum is limited before the cast, which would otherwise wrap around. On the body, whose
    // red is 210, a change of -40 gives 170.
    const auto red = (juce::uint8) juce::jlimit (0, 255, (int) pixel.getRed() + redChange);
    copy.setPixelAt (x, y, juce::Colour (red, pixel.getGreen(), pixel.getBlue(), pixel.getAlpha()));
    return copy;
}

// Turns the update flag on for one scope; the destructor ends it even when a failed assertion
// leaves the test early. The environment belongs to the whole process, so other comparisons made
// in that scope are affected too. A value from before is not brought back, which is no loss
// because SetUp requires the flag to be off.
class ScopedUpdateFlag
{
public:
    ScopedUpdateFlag() { set ("1"); }
    ~ScopedUpdateFlag() { set (""); }

private:
    static void set (const char* value)
    {
#if JUCE_WINDOWS
        _putenv_s ("VEMO_UPDATE_REFERENCES", value);
#else
        // The final 1 allows an existing value to be replaced; with 0 the destructor's call would
        // leave the flag on.
        setenv ("VEMO_UPDATE_REFERENCES", value, 1);
#endif
    }
};

// Gives each test its own pair of folders, so that the comparisons read references and write
// failure pictures away from the project's real ones. A test first stores a reference, then
// compares a scene with it, and last looks at the result and at the files left behind.
class PictureSupport : public testing::Test
{
protected:
    void SetUp() override
    {
        // The failures folder is only named here, not created; a comparison that fails has to make
        // it.
        folders = { root.getFile().getChildFile ("references"), root.getFile().getChildFile ("failures") };
        ASSERT_TRUE (folders.references.createDirectory());
        ASSERT_FALSE (vemo::test::updatingReferences()) << "run the support's own tests without the update flag";
    }

    void writeReference (const juce::String& name, const juce::Image& image)
    {
        // A juce::FileOutputStream continues at the end of an existing file, so write each name
        // once per test. A failed assertion in here ends only this helper, and the test itself
        // runs on.
        juce::FileOutputStream stream (folders.references.getChildFile (name + ".png"));
        ASSERT_TRUE (stream.openedOk());
        ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (image, stream));
    }

    // Spells the naming rule for failure pictures: "scene" and "diff" give scene-diff.png.
    juce::File failure (const juce::String& name, const char* kind) const
    {
        return folders.failures.getChildFile (name + "-" + kind + ".png");
    }

    // GoogleTest builds a new fixture for each test, so each test gets another temporary name; the
    // text given here is just its ending.
    juce::TemporaryFile root { "picture-support" };
    PictureFolders folders;
};

// The picture is kept as a function, so it is drawn when the test runs and not while the program's
// static data is being set up.
struct ComparisonCase
{
    const char* name;
    std::function<juce::Image()> actual;
    PictureTolerance tolerance;
    bool matches;
};

// The same changed pixel fails under strict() but passes with a share of 0.001, since that allows
// about four of the scene's 96 * 48 = 4608 pixels. The text rows bracket the platform tolerance: a
// shift of one pixel passes and one of three fails, while strict() already refuses one.
const ComparisonCase comparisonCases[] = {
    { "same_picture", [] { return scene(); }, PictureTolerance::strict(), true },
    { "one_pixel_within_the_channel_tolerance", [] { return withPixelChanged (scene(), 10, 10, -2); }, PictureTolerance::strict(), true },
    { "one_pixel_beyond_it", [] { return withPixelChanged (scene(), 10, 10, -40); }, PictureTolerance::strict(), false },
    { "one_pixel_within_the_allowed_share", [] { return withPixelChanged (scene(), 10, 10, -40); }, { 2, 0.001, 0 }, true },
    { "bar_moved_by_four_pixels", [] { return scene (24); }, PictureTolerance::platformText(), false },
    { "text_missing", [] { return scene (20, false); }, PictureTolerance::platformText(), false },
    { "text_moved_by_half_a_pixel", [] { return scene (20, true, { 0.5f, 0.0f }); }, PictureTolerance::platformText(), true },
    { "text_moved_by_a_pixel", [] { return scene (20, true, { 1.0f, 0.0f }); }, PictureTolerance::platformText(), true },
    { "text_moved_by_three_pixels", [] { return scene (20, true, { 3.0f, 0.0f }); }, PictureTolerance::platformText(), false },
    { "text_moved_by_a_pixel_strictly", [] { return scene (20, true, { 1.0f, 0.0f }); }, PictureTolerance::strict(), false },
};
} // namespace

TEST_F (PictureSupport, ComparesWithinTheTolerance)
{
    writeReference ("scene", scene());
    for (const auto& c : comparisonCases)
    {
        const auto result = vemo::test::matchesReference (c.actual(), "scene", c.tolerance, folders);
        EXPECT_EQ ((bool) result, c.matches) << c.name << ": " << result.message();
        // All cases share one reference name and one folder, so a case that matches after one that
        // failed also shows that the old failure pictures are removed.
        EXPECT_EQ (failure ("scene", "actual").existsAsFile(), ! c.matches) << c.name;
        EXPECT_EQ (failure ("scene", "diff").existsAsFile(), ! c.matches) << c.name;
    }
}

TEST_F (PictureSupport, AFailureNamesItsPicturesAndMarksTheDifference)
{
    writeReference ("marked", scene());
    // The reference bar covers x 20 to 49 and this one 26 to 55. That leaves x 22 covered only by
    // the old bar and x 52 only by the new one, which the probes below rely on.
    const auto result = vemo::test::matchesReference (scene (26), "marked", PictureTolerance::strict(), folders);
    ASSERT_FALSE (result);
    const std::string message = result.message();
    EXPECT_NE (message.find (failure ("marked", "actual").getFullPathName().toStdString()), std::string::npos) << message;
    EXPECT_NE (message.find (failure ("marked", "diff").getFullPathName().toStdString()), std::string::npos) << message;

    juce::FileInputStream diffStream (failure ("marked", "diff"));
    const auto diff = juce::PNGImageFormat().decodeImage (diffStream);
    ASSERT_TRUE (diff.isValid());
    // Both sides of the move must be marked, so a diff that showed only added pixels would fail
    // here.
    EXPECT_EQ (diff.getPixelAt (52, 32), juce::Colours::red) << "the bar's new pixels";
    EXPECT_EQ (diff.getPixelAt (22, 32), juce::Colours::red) << "the bar's old pixels";
    EXPECT_NE (diff.getPixelAt (10, 10), juce::Colours::red) << "the unchanged body";

    juce::FileInputStream actualStream (failure ("marked", "actual"));
    const auto written = juce::PNGImageFormat().decodeImage (actualStream);
    ASSERT_TRUE (written.isValid());
    // The actual picture has to be stored as it was painted, without the red marks of the diff.
    EXPECT_EQ (written.getPixelAt (52, 32), scene (26).getPixelAt (52, 32));
}

TEST_F (PictureSupport, AMissingReferenceFailsAndWritesTheActual)
{
    const auto result = vemo::test::matchesReference (scene(), "absent", PictureTolerance::strict(), folders);
    EXPECT_FALSE (result);
    // The message has to tell the reader how to create the reference.
    EXPECT_NE (std::string (result.message()).find ("VEMO_UPDATE_REFERENCES=1"), std::string::npos) << result.message();
    EXPECT_TRUE (failure ("absent", "actual").existsAsFile());
    EXPECT_FALSE (folders.references.getChildFile ("absent.png").existsAsFile()) << "no reference is made without asking";
}

TEST_F (PictureSupport, ADifferentSizeFails)
{
    writeReference ("sized", scene());
    // Twice the size with the same content, so the size alone can be the reason for failing, even
    // under the wider tolerance.
    const auto larger = scene().rescaled (192, 96);
    EXPECT_FALSE (vemo::test::matchesReference (larger, "sized", PictureTolerance::platformText(), folders));
    // A null image has no pixels to compare and must count as a failure, not as a picture without
    // differences.
    EXPECT_FALSE (vemo::test::matchesReference (juce::Image(), "sized", PictureTolerance::platformText(), folders));
}

TEST_F (PictureSupport, TheUpdateFlagRewritesTheReference)
{
    writeReference ("updated", scene());
    {
        // The inner braces end the flag before the next comparisons; with it still on, they would
        // rewrite the reference instead of testing it.
        const ScopedUpdateFlag update;
        EXPECT_TRUE (vemo::test::matchesReference (scene (30), "updated", PictureTolerance::strict(), folders));
    }
    EXPECT_TRUE (vemo::test::matchesReference (scene (30), "updated", PictureTolerance::strict(), folders));
    // The original scene must fail now, which shows that the stored picture really was replaced.
    EXPECT_FALSE (vemo::test::matchesReference (scene(), "updated", PictureTolerance::strict(), folders));
}

TEST_F (PictureSupport, PaintsAComponentAtTheScaleAsked)
{
    struct Box : juce::Component
    {
        void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::white); }
    } box;
    box.setSize (30, 20);
    for (float scale : { 1.0f, 2.0f })
    {
        // The last pixel shows that the painting is scaled along with the image: at scale 2 the
        // picture is 60 by 40, and a box painted at its own size would leave the pixel at 59, 39
        // untouched.
        const auto image = vemo::test::paintComponent (box, scale);
        EXPECT_EQ (image.getWidth(), juce::roundToInt (30 * scale));
        EXPECT_EQ (image.getHeight(), juce::roundToInt (20 * scale));
        EXPECT_EQ (image.getPixelAt (image.getWidth() - 1, image.getHeight() - 1), juce::Colours::white);
    }
}

namespace
{
#ifndef VEMO_TEST_FONT_FILE
// Used only when the build does not define a path of its own.
# define VEMO_TEST_FONT_FILE "/usr/share/fonts/truetype/open-sans/OpenSans-Regular.ttf"
#endif

// Text in an embedded face, as the widgets draw it, with shapes around it; painted on
// Linux for the reference and on Windows under Wine for the comparison.
juce::Image embeddedFaceScene (juce::Point<float> textShift = {})
{
    juce::MemoryBlock fontData;
    // An invalid image stands for a font that could not be read; the caller asserts on it and
    // names the file.
    if (! juce::File (VEMO_TEST_FONT_FILE).loadFileAsData (fontData))
        return {};
    // Made from the file's bytes and not looked up by name, so both platforms draw the same face
    // and cannot fall back to another.
    const auto face = juce::Typeface::createSystemTypefaceFor (fontData.getData(), fontData.getSize());
    juce::Image image (juce::Image::ARGB, 160, 64, true);
    juce::Graphics g (image);
    g.fillAll (juce::Colour (0xffccc7b6));
    g.setColour (juce::Colour (0xff202020));
    g.drawRoundedRectangle (2.5f, 2.5f, 155.0f, 59.0f, 6.0f, 1.0f);
    // Each line box is its font size plus 4 high, so they span y 6 to 23, 24 to 44 and 44 to 59
    // and do not overlap.
    for (auto [size, y] : { std::pair { 13.0f, 6.0f }, { 16.0f, 24.0f }, { 11.0f, 44.0f } })
    {
        g.setFont (juce::Font (face).withHeight (size));
        g.drawText ("Decay Long 0.75 s", juce::Rectangle<float> (8.0f, y, 144.0f, size + 4.0f) + textShift,
                    juce::Justification::centredLeft);
    }
    return image;
}
} // namespace

// The text tolerance, chosen on real text: the same face painted on Linux and under
// Wine passes, and the same text three pixels off does not.
TEST (PictureSupportAcrossPlatforms, TextInAnEmbeddedFaceMatchesTheLinuxReference)
{
    const auto picture = embeddedFaceScene();
    ASSERT_TRUE (picture.isValid()) << "needs the face " VEMO_TEST_FONT_FILE " (fonts-open-sans)";
    EXPECT_MATCHES_REFERENCE (picture, "picture-support-text", PictureTolerance::text());

    const auto reference = vemo::test::loadReference ("picture-support-text");
    // Without a reference of the same size there is nothing to measure, and the check above has
    // already reported that.
    if (reference.isValid() && reference.getBounds() == picture.getBounds())
    {
        // These two measurements are only printed, to show how much of the difference the text
        // tolerance absorbs.
        const auto strictly = vemo::test::measureDifference (picture, reference, PictureTolerance::strict());
        const auto withTextTolerance = vemo::test::measureDifference (picture, reference, PictureTolerance::platformText());
        std::cout << "text picture against its reference: " << strictly.mismatchedPixels << " pixels differ strictly (largest "
                  << strictly.largestChannelDifference << "), " << withTextTolerance.mismatchedPixels
                  << " under the text tolerance, of " << picture.getWidth() * picture.getHeight() << "\n";
        // The counter-check: a tolerance wide enough to accept text three pixels off would make
        // the comparison above worthless.
        const auto misplaced = vemo::test::measureDifference (embeddedFaceScene ({ 3.0f, 0.0f }), reference,
                                                              PictureTolerance::platformText());
        // Turns the allowed share into a number of pixels out of 160 * 64 = 10240. The misplaced
        // text must exceed it more than four times, which keeps a clear gap between passing and
        // failing.
        const double allowed = PictureTolerance::platformText().maxMismatchedFraction * picture.getWidth() * picture.getHeight();
        EXPECT_GT (misplaced.mismatchedPixels, 4.0 * allowed) << "text three pixels off must fail clearly";
    }
}
