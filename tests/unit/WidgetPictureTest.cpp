// How the kit's widgets look: each painted at scale 1 and 2 onto a dark stage and
// compared with the committed reference pictures.
#include <gtest/gtest.h>

#include "vornik/Artwork.h"
#include "KitFixtures.h"
#include "ContactSheet.h"
#include "PictureTest.h"
#include "SyntheticMouse.h"
#include "vornik/VornikBubble.h"
#include "vornik/VornikButton.h"
#include "vornik/VornikKnob.h"
#include "vornik/VornikKnobBubbles.h"
#include "vornik/VornikLookAndFeel.h"

using namespace KitFixtures;
using namespace SyntheticMouse;
using vornik::VornikKnob;
namespace File = vornik::Artwork::File;

namespace
{
// The editor's background behind the widgets, in the product's look-and-feel.
struct Stage : juce::Component
{
    Stage (int width, int height)
    {
        setLookAndFeel (&productLookAndFeel());
        setBounds (0, 0, width, height);
        setOpaque (true);
    }
    ~Stage() override { setLookAndFeel (nullptr); }
    void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff2a2c2f)); }

    // One for the whole suite, so it outlives every widget that used it.
    static vornik::VornikLookAndFeel& productLookAndFeel()
    {
        static vornik::VornikLookAndFeel lookAndFeel;
        return lookAndFeel;
    }
};

constexpr float scales[] = { 1.0f, 2.0f };

juce::String scaledName (const juce::String& name, float scale) { return name + (scale > 1.5f ? "@2x" : "@1x"); }

class WidgetPictures : public ::testing::Test
{
protected:
    WidgetPictures() : parameter (makeParameter (ParameterIndex::reverbSize)) {}

    static void TearDownTestSuite()
    {
        vemo::test::ContactSheet sheet;
        sheet.addRow ("Kit widgets at scales 1 and 2", sheetPictures());
        sheet.writeTo (vemo::test::contactSheetFile().getSiblingFile ("kit-widgets.png"));
    }

    void attachKnob (Stage& stage, int x, int y)
    {
        stage.addAndMakeVisible (knob);
        knob.attachParameter (parameter.get(), vornik::Artwork::getImage (File::knobFilmstrip), 129, x, y);
        knob.setValueDisplayMode (VornikKnob::valueBubbleMode, &stage);
        knob.setImageScale (2);
        knob.setBubbleOffset (-8.0f);
    }

    static void expectPicture (juce::Component& stage, const juce::String& name)
    {
        for (auto scale : scales)
        {
            const auto picture = vemo::test::paintComponent (stage, scale);
            // Bubbles carry text, which Windows rasterises its own way.
            EXPECT_MATCHES_REFERENCE (picture, scaledName (name, scale), vemo::test::PictureTolerance::text());
            sheetPictures().push_back (picture);
        }
    }

public:
    // Every picture of this suite, for the reviewer's sheet written at the end.
    static std::vector<juce::Image>& sheetPictures()
    {
        static std::vector<juce::Image> pictures;
        return pictures;
    }

protected:
    std::unique_ptr<FloatParameter> parameter;
    VornikKnob knob;
};
} // namespace

TEST_F (WidgetPictures, KnobAtItsEndsAndMiddle)
{
    struct Case
    {
        double value;
        const char* name;
    };
    const Case cases[] = { { 0.0, "knob_value_0" }, { 0.5, "knob_value_50" }, { 1.0, "knob_value_100" } };
    Stage stage (75, 75);
    attachKnob (stage, 4, 4);
    for (const auto& c : cases)
    {
        knob.setValue (c.value, juce::dontSendNotification);
        expectPicture (stage, c.name);
    }
}

TEST_F (WidgetPictures, LockedKnobWithItsPadlock)
{
    Stage stage (75, 75);
    attachKnob (stage, 4, 4);
    knob.setValue (0.3, juce::dontSendNotification);
    knob.setLocked (true);
    expectPicture (stage, "knob_locked");
}

// The bubbles fade in through the framework's animator, driven by its timers: the fade
// is awaited, then the bubble's picture compared (under Wine too, where the test driver
// gives Wine a display so that its timers run).
#define AWAIT_FADE_IN(bubble) ASSERT_TRUE (waitUntil ([&] { return ! (bubble).isFading(); }))

TEST_F (WidgetPictures, KnobWithItsValueBubble)
{
    Stage stage (120, 110);
    attachKnob (stage, 26, 4);
    knob.setValue (0.62, juce::dontSendNotification);
    press (knob, left());
    auto* bubble = findChild<VornikKnob::VornikBubbleKnob> (stage);
    ASSERT_NE (bubble, nullptr);
    AWAIT_FADE_IN (*bubble);
    expectPicture (stage, "knob_value_bubble");
    release (knob, left());
}

TEST_F (WidgetPictures, KnobWithItsEditBubble)
{
    Stage stage (120, 110);
    attachKnob (stage, 26, 4);
    knob.setValue (0.62, juce::dontSendNotification);
    parameter->setValue (0.62f);
    knob.handleContextMenuResult (VornikKnob::editValueItemId);
    auto* bubble = findChild<VornikKnob::VornikBubbleEditValueKnob> (stage);
    ASSERT_NE (bubble, nullptr);
    AWAIT_FADE_IN (*bubble);
    bubble->valueEditor.setCaretVisible (false); // it blinks
    expectPicture (stage, "knob_edit_bubble");
}

TEST_F (WidgetPictures, StandAloneBubble)
{
    Stage stage (180, 40);
    vornik::VornikBubble bubble (0.99f);
    stage.addAndMakeVisible (bubble);
    bubble.setBounds (10, 6, 160, 28);
    bubble.setAlpha (1.0f);
    bubble.setText ("Drawn by our own hands");
    expectPicture (stage, "about_bubble");

    // The framework's default face must be a real one here: its glyphs darken the body.
    const auto picture = vemo::test::paintComponent (bubble, 1.0f);
    int glyphPixels = 0;
    for (int y = 0; y < picture.getHeight(); ++y)
        for (int x = 0; x < picture.getWidth(); ++x)
        {
            const auto pixel = picture.getPixelAt (x, y);
            glyphPixels += pixel.getAlpha() > 200 && pixel.getBrightness() < 0.4f ? 1 : 0;
        }
    EXPECT_GT (glyphPixels, 150);
}

TEST_F (WidgetPictures, PowerButtonOffOnAndLocked)
{
    Stage stage (40, 24);
    vornik::VornikButton button;
    stage.addAndMakeVisible (button);
    button.attachParameter (parameter.get(), vornik::Artwork::getImage (File::powerOff), vornik::Artwork::getImage (File::powerOn), 6, 4);
    button.setImageScale (2);
    struct Case
    {
        bool on;
        bool locked;
        const char* name;
    };
    const Case cases[] = { { false, false, "button_off" }, { true, false, "button_on" }, { true, true, "button_on_locked" } };
    for (const auto& c : cases)
    {
        button.setToggleState (c.on, juce::dontSendNotification);
        button.setLocked (c.locked);
        expectPicture (stage, c.name);
    }
}
