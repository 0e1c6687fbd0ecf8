#include "XmlText.h"

#include <algorithm>
#include <cctype>
#include <limits>
#include <string>
#include <string_view>

namespace
{
// Our documents are single flat elements with a few dozen attributes. These bounds are
// far above anything the products write, and far below what would make the parser
// recurse deeply, allocate without end or spend minutes on a damaged file.
constexpr int maximumNesting = 64;
constexpr int maximumElements = 4096;
constexpr int maximumAttributes = 4096;

// Finds `token` at or after `from`; returns the position just behind it, or npos.
size_t skipPast (const std::string_view text, size_t from, const std::string_view token)
{
    const auto found = text.find (token, from);
    return found == std::string_view::npos ? found : found + token.size();
}

// A quick look over the text before the framework's parser sees it. The parser follows
// nesting by recursion (a few hundred thousand levels overflow the stack), expands
// entity definitions, and slows down with the square of the number of distinct
// attribute names, so a damaged or hostile file could crash or stall the message
// thread. The look errs on the side of refusing: a refused file reads as unreadable,
// which the settings already handle.
bool isSafeToParse (const std::string_view bytes)
{
    // The products never write entity definitions, and they are what would make the
    // parser expand text into more text.
    constexpr std::string_view entity ("<!ENTITY");
    for (size_t at = bytes.find ("<!"); at != std::string_view::npos; at = bytes.find ("<!", at + 2))
        if (bytes.size() - at >= entity.size()
            && std::equal (entity.begin(), entity.end(), bytes.begin() + (std::ptrdiff_t) at,
                           [] (char a, char b) { return a == (char) std::toupper ((unsigned char) b); }))
            return false;

    int depth = 0, elements = 0, attributes = 0;
    size_t i = 0;

    while (i < bytes.size())
    {
        if (bytes[i] != '<')
        {
            ++i;
            continue;
        }

        const auto rest = bytes.substr (i);

        if (rest.rfind ("<!--", 0) == 0)
            i = skipPast (bytes, i + 4, "-->");
        else if (rest.rfind ("<![CDATA[", 0) == 0)
            i = skipPast (bytes, i + 9, "]]>");
        else if (rest.rfind ("<?", 0) == 0)
            i = skipPast (bytes, i + 2, "?>");
        else if (rest.rfind ("<!", 0) == 0)
        {
            // A document type declaration, with its own bracketed parts.
            int open = 1;
            for (i += 2; i < bytes.size() && open > 0; ++i)
                open += bytes[i] == '<' ? 1 : (bytes[i] == '>' ? -1 : 0);

            if (open > 0)
                return false;
        }
        else if (rest.rfind ("</", 0) == 0)
        {
            depth = std::max (0, depth - 1);
            i = skipPast (bytes, i + 2, ">");
        }
        else
        {
            if (++depth > maximumNesting || ++elements > maximumElements)
                return false;

            // Inside the tag: count attributes, step over quoted values.
            for (++i; i < bytes.size(); ++i)
            {
                const char t = bytes[i];

                if (t == '"' || t == '\'')
                {
                    while (++i < bytes.size() && bytes[i] != t) {}
                }
                else if (t == '=')
                {
                    if (++attributes > maximumAttributes)
                        return false;
                }
                else if (t == '/' && i + 1 < bytes.size() && bytes[i + 1] == '>')
                {
                    --depth;
                    i += 2;
                    break;
                }
                else if (t == '>')
                {
                    ++i;
                    break;
                }
            }
        }

        if (i == std::string_view::npos)
            return false;
    }

    return true;
}

bool isNameCharacter (char c)
{
    return std::isalnum ((unsigned char) c) != 0 || c == '_' || c == '-' || c == '.' || c == ':' || (unsigned char) c >= 0x80;
}

// Steps over white space, comments and processing instructions; false when one is
// left open.
bool skipMisc (std::string_view text, size_t& i)
{
    for (;;)
    {
        while (i < text.size() && std::isspace ((unsigned char) text[i]) != 0)
            ++i;
        if (text.compare (i, 4, "<!--") == 0)
        {
            const auto end = text.find ("-->", i + 4);
            if (end == std::string_view::npos)
                return false;
            i = end + 3;
        }
        else if (text.compare (i, 2, "<?") == 0)
        {
            const auto end = text.find ("?>", i + 2);
            if (end == std::string_view::npos)
                return false;
            i = end + 2;
        }
        else
        {
            return true;
        }
    }
}

size_t skipName (std::string_view text, size_t i)
{
    while (i < text.size() && isNameCharacter (text[i]))
        ++i;
    return i;
}

// One element with attributes and nothing inside, as our own state documents are:
// <Name a="..." b='...'/> or <Name ...></Name>, with a prolog and comments around it.
// Anything else never reaches the framework's parser, which can loop for ever on
// some broken documents.
bool isFlatElement (std::string_view text)
{
    size_t i = 0;
    if (! skipMisc (text, i) || i >= text.size() || text[i] != '<')
        return false;

    const size_t nameStart = ++i;
    i = skipName (text, i);
    if (i == nameStart)
        return false;
    const auto name = text.substr (nameStart, i - nameStart);

    for (;;)
    {
        const size_t beforeSpace = i;
        while (i < text.size() && std::isspace ((unsigned char) text[i]) != 0)
            ++i;
        if (i >= text.size())
            return false;
        if (text.compare (i, 2, "/>") == 0)
        {
            i += 2;
            break;
        }
        if (text[i] == '>')
        {
            ++i;
            while (i < text.size() && std::isspace ((unsigned char) text[i]) != 0)
                ++i;
            if (text.compare (i, 2, "</") != 0 || text.compare (i + 2, name.size(), name) != 0)
                return false;
            i += 2 + name.size();
            while (i < text.size() && std::isspace ((unsigned char) text[i]) != 0)
                ++i;
            if (i >= text.size() || text[i] != '>')
                return false;
            ++i;
            break;
        }

        // An attribute: white space before it, a name, '=', a quoted value without '<'.
        if (i == beforeSpace)
            return false;
        const size_t attributeStart = i;
        i = skipName (text, i);
        if (i == attributeStart)
            return false;
        while (i < text.size() && std::isspace ((unsigned char) text[i]) != 0)
            ++i;
        if (i >= text.size() || text[i] != '=')
            return false;
        ++i;
        while (i < text.size() && std::isspace ((unsigned char) text[i]) != 0)
            ++i;
        if (i >= text.size() || (text[i] != '"' && text[i] != '\''))
            return false;
        const char quote = text[i++];
        const auto close = text.find (quote, i);
        if (close == std::string_view::npos || text.substr (i, close - i).find ('<') != std::string_view::npos)
            return false;
        i = close + 1;
    }

    return skipMisc (text, i) && i == text.size();
}

// Valid UTF-8 up to the first zero byte (UTF-16 text is converted), or nothing.
bool toCheckedText (const void* data, size_t size, std::string& text)
{
    if (data == nullptr || size == 0 || size > (size_t) std::numeric_limits<int>::max())
        return false;
    const auto* raw = static_cast<const unsigned char*> (data);

    if (size >= 2 && ((raw[0] == 0xFF && raw[1] == 0xFE) || (raw[0] == 0xFE && raw[1] == 0xFF)))
    {
        const auto converted = juce::String::createStringFromData (data, (int) size);
        text.assign (converted.toRawUTF8(), converted.getNumBytesAsUTF8());
        return juce::CharPointer_UTF8::isValidString (text.data(), (int) text.size());
    }

    if (size >= 3 && raw[0] == 0xEF && raw[1] == 0xBB && raw[2] == 0xBF)
    {
        raw += 3;
        size -= 3;
    }

    // The framework's text classes step over a broken multi-byte sequence without
    // looking for the end, so bytes that are not UTF-8 never become a String.
    const auto* bytes = reinterpret_cast<const char*> (raw);
    const auto length = (size_t) (std::find (bytes, bytes + size, '\0') - bytes);
    if (! juce::CharPointer_UTF8::isValidString (bytes, (int) length))
        return false;
    text.assign (bytes, length);
    return true;
}
} // namespace

namespace XmlText
{
std::unique_ptr<juce::XmlElement> parseFlatElement (const void* data, size_t size)
{
    std::string text;
    if (! toCheckedText (data, size, text) || ! isFlatElement (text))
        return {};
    juce::XmlDocument parser (juce::String::fromUTF8 (text.data(), (int) text.size()));
    return parser.getDocumentElement();
}

std::unique_ptr<juce::XmlElement> parseFlatElement (const juce::String& text)
{
    return parseFlatElement (text.toRawUTF8(), text.getNumBytesAsUTF8());
}

std::unique_ptr<juce::XmlElement> parse (const void* data, size_t size)
{
    std::string text;
    if (! toCheckedText (data, size, text) || ! isSafeToParse (text))
        return {};

    // Parsed from memory, without an input source, so that no reference inside the
    // text can make the parser open other files.
    juce::XmlDocument parser (juce::String::fromUTF8 (text.data(), (int) text.size()));
    return parser.getDocumentElement();
}

std::unique_ptr<juce::XmlElement> parse (const juce::String& text)
{
    return parse (text.toRawUTF8(), text.getNumBytesAsUTF8());
}

std::unique_ptr<juce::XmlElement> parseBinaryEnvelope (const void* data, int size)
{
    // The framework's binary envelope: magic, length of the text, the text, a zero.
    if (data == nullptr || size <= 8)
        return {};
    const auto* bytes = static_cast<const unsigned char*> (data);
    if (juce::ByteOrder::littleEndianInt (bytes) != 0x21324356)
        return {};
    const auto length = (juce::int64) juce::ByteOrder::littleEndianInt (bytes + 4);
    if (length <= 0)
        return {};
    return parseFlatElement (bytes + 8, (size_t) std::min<juce::int64> (length, size - 8));
}
} // namespace XmlText
