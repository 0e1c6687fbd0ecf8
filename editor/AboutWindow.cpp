/*
 * Lays out a fixed-size panel in the middle of the component and answers clicks by where they
 * fall. resized() works out the panel's origin and rebuilds the content from it; show() does the
 * same again before it resets the click counts. Labels and logo let clicks through to mouseDown(),
 * while those on the bubble arrive through a mouse listener. The logo count decides when the
 * bubble appears and what it says, the outside count when the window fades.
 */
#include "editor/AboutWindow.h"

#include "vornik/Artwork.h"
#include "engine/processor/FixedTexts.h"
#include "engine/processor/ProductInfo.h"

namespace
{
const juce::String firstBubbleText = "You are uncommonly curious!";
}

AboutWindow::AboutWindow()
{
    setAlwaysOnTop (true);
}

AboutWindow::~AboutWindow()
{
    bubble.removeMouseListener (this);
}

juce::String AboutWindow::versionText()
{
    return "Version " + ProductInfo::version() + " (build " + FixedTexts::buildText() + ")";
}

juce::Array<const juce::Label*> AboutWindow::getLabels() const
{
    return { &productNameLabel, &versionLabel, &codeTitleLabel, &codeNameLabel, &designTitleLabel,
             &designNameLabel, &qaTitleLabel, &qaNameLabel, &noticeLabel };
}

void AboutWindow::resized()
{
    // The origin has to be known before buildContent(), which places everything from it. A
    // component of 1000 by 700 puts the panel at 380, 200.
    panelX = (getWidth() - panelWidth) / 2;
    panelY = (getHeight() - panelHeight) / 2;
    buildContent();
}

void AboutWindow::placeLabel (juce::Label& label, int y, int height, const juce::Font& font, const juce::String& text)
{
    addAndMakeVisible (label);
    label.setJustificationType (juce::Justification::centred);
    label.setInterceptsMouseClicks (false, false);
    label.setFont (font);
    label.setText (text, juce::dontSendNotification);
    label.setBounds (panelX, panelY + y, panelWidth, height);
}

void AboutWindow::buildContent()
{
    // Each rebuild loads the logo afresh; the old drawable leaves the window as it is deleted. The
    // colour replacement below therefore always starts from the artwork's own black.
    logo = vornik::Artwork::createDrawable (vornik::Artwork::File::logo);
    if (logo != nullptr)
    {
        addAndMakeVisible (*logo);
        if (panelWidth > 0)
            logo->setTransformToFit (juce::Rectangle<float> ((float) panelX, (float) panelY + 11.0f, (float) panelWidth, 48.0f),
                                     juce::RectanglePlacement::centred);
        logo->replaceColour (juce::Colour (0xff000000), findColour (juce::Label::textColourId));
        logo->setInterceptsMouseClicks (false, false);
    }

    const auto bold = [] (float height) { return juce::Font (juce::Font::getDefaultSansSerifFontName(), height, juce::Font::bold); };
    const juce::Font plain12 (12.0f, juce::Font::plain), plain14 (14.0f, juce::Font::plain);
    placeLabel (productNameLabel, 73, 20, bold (16.0f), ProductInfo::name());
    placeLabel (versionLabel, 93, 20, plain12, versionText());
    placeLabel (codeTitleLabel, 125, 22, bold (14.0f), "DSP & Code");
    placeLabel (codeNameLabel, 141, 22, plain14, "Ilse Marwick");
    placeLabel (designTitleLabel, 170, 22, bold (14.0f), "Design");
    placeLabel (designNameLabel, 186, 22, plain14, "Tomas Ferrante");
    placeLabel (qaTitleLabel, 215, 22, bold (14.0f), "QA");
    placeLabel (qaNameLabel, 231, 22, plain14, FixedTexts::qaCredits());
    placeLabel (noticeLabel, 267, 22, plain14, "A Quendrafix instrument");

    // Added without being made visible: the fourth logo click fades it in.
    addChildComponent (bubble);
    bubble.setBounds (panelX + 15, panelY + 78, 210, 38);
    bubble.setText (firstBubbleText);
    // Removing before adding leaves one registration however often the content is rebuilt.
    bubble.removeMouseListener (this);
    bubble.addMouseListener (this, true);
}

void AboutWindow::paint (juce::Graphics& g)
{
    // One pixel inside the 240 by 300 panel on each side, so the outline drawn along this edge
    // stays within the panel bounds.
    const juce::Rectangle<float> panel ((float) panelX + 1.0f, (float) panelY + 1.0f, 238.0f, 298.0f);
    g.setColour (juce::Colour (0xf2d2d2d2));
    g.fillRoundedRectangle (panel, 7.0f);
    g.setColour (juce::Colour (0x73969696));
    g.drawRoundedRectangle (panel, 7.0f, 1.0f);
}

void AboutWindow::mouseDown (const juce::MouseEvent& event)
{
    // A click on the bubble comes with coordinates of the bubble, so the position is converted
    // before it is compared with the logo area.
    const auto position = event.getEventRelativeTo (this).getPosition();
    if (getLogoArea().contains (position))
    {
        answerLogoClick();
        return;
    }
    if (event.eventComponent == &bubble)
    {
        bubble.fadeOut();
        return;
    }

    ++outsideClicks;
    // At alpha 0 the window has already faded, and a further click must not start a second fade.
    if (outsideClicks >= outsideClickLimit && getAlpha() > 0.0f)
        fadeOutAndHide();
}

void AboutWindow::answerLogoClick()
{
    ++logoClicks;
    // Only this click starts the fade in, with the text buildContent() set; the later counts just
    // change the text.
    if (logoClicks == 4)
    {
        bubble.animator.fadeIn (&bubble, fadeOutMs);
        bubble.sendChangeMessage();
        return;
    }

    struct Answer
    {
        int clicks;
        const char* text;
    };
    // Between two counts the last text stays: clicks 10 to 37 keep the question, and nothing
    // changes after 42.
    static const Answer answers[] = {
        { 6, "Look behind you,\na Three-Headed Monkey!" },
        { 8, "Banana Hammock." },
        { 10, "What happens if you\nclick it 42 times?" },
        { 38, "The answer is..." },
        { 42, "42" },
    };
    for (const auto& answer : answers)
        if (answer.clicks == logoClicks)
            bubble.setText (answer.text);
}

void AboutWindow::fadeOutAndHide()
{
    // The animator fades a proxy image of the window, so the window itself can be hidden straight
    // after. One that is not on screen is hidden without a fade.
    if (isShowing())
        animator.animateComponent (this, getBounds(), 0.0f, fadeOutMs, true, 1.0, 1.0);
    setVisible (false);
}

void AboutWindow::show()
{
    resized();
    animator.fadeIn (this, fadeInMs);
    outsideClicks = 0;
    outsideClickLimit = 1;
    logoClicks = 0;
    bubble.fadeOut();
    // A bubble that has only just begun to fade in is still at alpha 0, which the fade
    // out takes for hidden: it is stopped here, or it would appear in the new showing.
    if (bubble.isVisible())
    {
        // Passing false stops the bubble where it is instead of jumping to the end of the fade in,
        // which would be full alpha.
        bubble.animator.cancelAnimation (&bubble, false);
        bubble.setAlpha (0.0f);
        bubble.setVisible (false);
    }
}
