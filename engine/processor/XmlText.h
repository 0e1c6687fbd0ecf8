#pragma once

#include <memory>

#include <juce_core/juce_core.h>

// XML from outside (host state, presets, settings files, the clipboard), parsed only
// when it is safe for the framework's parser: valid UTF-8, well-formed, without a
// document type declaration (and so without entity definitions), and within bounds of
// nesting and size that our own documents never come near.
namespace XmlText
{
// Null when the bytes are not such a document.
std::unique_ptr<juce::XmlElement> parse (const void* data, size_t size);
std::unique_ptr<juce::XmlElement> parse (const juce::String& text);

// A single element with attributes only, as the state element is (host state,
// presets, the clipboard); anything else is null without the framework's parser ever
// seeing it.
std::unique_ptr<juce::XmlElement> parseFlatElement (const void* data, size_t size);
std::unique_ptr<juce::XmlElement> parseFlatElement (const juce::String& text);

// The framework's binary envelope around a state element (the bytes of copyXmlToBinary).
std::unique_ptr<juce::XmlElement> parseBinaryEnvelope (const void* data, int size);
} // namespace XmlText
