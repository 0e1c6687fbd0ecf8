#include "XmlText.h"

#include <algorithm>
#include <cctype>
#include <limits>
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

} // namespace

namespace XmlText
{
std::unique_ptr<juce::XmlElement> parse (const void* data, size_t size)
{
    if (data == nullptr || size == 0 || size > (size_t) std::numeric_limits<int>::max())
        return {};

    const auto* raw = static_cast<const unsigned char*> (data);

    // Text saved as UTF-16 (it starts with a byte order mark) is converted first.
    if (size >= 2 && ((raw[0] == 0xFF && raw[1] == 0xFE) || (raw[0] == 0xFE && raw[1] == 0xFF)))
    {
        const auto text = juce::String::createStringFromData (data, (int) size);
        const auto* utf8 = text.toRawUTF8();
        if (text.isEmpty() || (utf8[0] == (char) 0xFF || utf8[0] == (char) 0xFE))
            return {};
        return parse (utf8, text.getNumBytesAsUTF8());
    }

    // A UTF-8 byte order mark is not part of the document.
    if (size >= 3 && raw[0] == 0xEF && raw[1] == 0xBB && raw[2] == 0xBF)
        return parse (raw + 3, size - 3);

    // The framework's text classes step over a broken multi-byte sequence without
    // looking for the end, so bytes that are not UTF-8 never become a String.
    const auto* bytes = static_cast<const char*> (data);
    const auto length = (size_t) (std::find (bytes, bytes + size, '\0') - bytes);
    if (! juce::CharPointer_UTF8::isValidString (bytes, (int) length))
        return {};

    const std::string_view view (bytes, length);
    if (! isSafeToParse (view))
        return {};

    // Parsed from memory, without an input source, so that no reference inside the
    // text can make the parser open other files.
    juce::XmlDocument parser (juce::String::fromUTF8 (bytes, (int) length));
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
    return parse (bytes + 8, (size_t) std::min<juce::int64> (length, size - 8));
}
} // namespace XmlText
