#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// Opens a loaded plug-in's editor off screen (on the X display, which may be a virtual
// one) at a scale of its 700 by 600 design size, lets it paint, and returns its picture.
// VST3 and VST2 editors come through the framework's hosting classes, a CLAP editor is
// embedded through the plug-in's gui extension. On failure the image is invalid and
// error says why.
namespace EditorSnapshot
{
juce::Image take (juce::AudioPluginInstance& instance, double scale, juce::String& error);
} // namespace EditorSnapshot
