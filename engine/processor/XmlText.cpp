#include "engine/processor/XmlText.h"

#include <algorithm>
#include <cctype>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace
{
// Our documents are single flat elements with a few dozen attributes. These bounds are
// far above anything the products write, and far below what would make the parser
// recurse deeply, allocate without end or spend minutes on a damaged file.
constexpr int maximumNesting = 64;
constexpr int maximumElements = 4096;
constexpr int maximumAttributes = 4096;

bool isNameCharacter (char c)
{
    return std::isalnum ((unsigned char) c) != 0 || c == '_' || c == '-' || c == '.' || c == ':' || (unsigned char) c >= 0x80;
}

size_t skipName (std::string_view text, size_t i)
{
    while (i < text.size() && isNameCharacter (text[i]))
        ++i;
    return i;
}

void skipSpace (std::string_view text, size_t& i)
{
    while (i < text.size() && std::isspace ((unsigned char) text[i]) != 0)
        ++i;
}

// How a piece of a document reads: whole, cut off by the end of the text (with nothing
// wrong before that), or broken.
enum class Piece
{
    broken,
    cut,
    whole
};

Piece worse (Piece a, Piece b) { return a < b ? a : b; }

// A start tag at text[i] == '<': a name, then attributes, each after white space, with
// a quoted value without '<'. Leaves i behind the tag, tells whether it closed itself,
// and counts the attributes.
Piece readStartTag (std::string_view text, size_t& i, std::string_view& name, bool& empty, int& attributes)
{
    const size_t nameStart = ++i;
    i = skipName (text, i);
    if (i >= text.size())
        return Piece::cut;
    if (i == nameStart)
        return Piece::broken;
    name = text.substr (nameStart, i - nameStart);

    for (;;)
    {
        const size_t beforeSpace = i;
        skipSpace (text, i);
        if (i >= text.size() || (text[i] == '/' && i + 1 >= text.size()))
            return Piece::cut;
        if (text.compare (i, 2, "/>") == 0 || text[i] == '>')
        {
            empty = text[i] == '/';
            i += empty ? 2 : 1;
            return Piece::whole;
        }

        if (i == beforeSpace || ++attributes > maximumAttributes)
            return Piece::broken;
        const size_t attributeStart = i;
        i = skipName (text, i);
        if (i == attributeStart)
            return Piece::broken;
        skipSpace (text, i);
        if (i < text.size() && text[i] != '=')
            return Piece::broken;
        skipSpace (text, ++i);
        if (i >= text.size())
            return Piece::cut;
        if (text[i] != '"' && text[i] != '\'')
            return Piece::broken;
        const char quote = text[i++];
        const auto close = std::min (text.find (quote, i), text.size());
        if (text.substr (i, close - i).find ('<') != std::string_view::npos)
            return Piece::broken;
        if (close == text.size())
            return Piece::cut;
        i = close + 1;
    }
}

// An end tag for `name` at text[i], which starts with "</".
Piece readEndTag (std::string_view text, size_t& i, std::string_view name)
{
    i += 2;
    const auto given = text.substr (i, name.size());
    if (given != name.substr (0, given.size()))
        return Piece::broken;
    i += given.size();
    skipSpace (text, i);
    if (i >= text.size())
        return Piece::cut;
    if (given.size() != name.size() || text[i] != '>')
        return Piece::broken;
    ++i;
    return Piece::whole;
}

// White space, comments and processing instructions.
Piece skipMisc (std::string_view text, size_t& i)
{
    for (;;)
    {
        skipSpace (text, i);
        const bool comment = text.compare (i, 4, "<!--") == 0;
        if (! comment && text.compare (i, 2, "<?") != 0)
            return Piece::whole;
        const auto end = text.find (comment ? "-->" : "?>", i + 2);
        if (end == std::string_view::npos)
            return Piece::cut;
        i = end + (comment ? 3 : 2);
    }
}

// The prolog: declaration, comments, and a document type declaration that defines no
// entities (they are what would make the parser expand text into more text).
Piece skipProlog (std::string_view text, size_t& i)
{
    auto piece = skipMisc (text, i);
    if (piece == Piece::whole && text.compare (i, 9, "<!DOCTYPE") == 0)
    {
        int open = 0;
        const size_t start = i;
        for (; i < text.size(); ++i)
        {
            open += text[i] == '<' ? 1 : (text[i] == '>' ? -1 : 0);
            if (open == 0)
                break;
        }
        if (i >= text.size())
            return Piece::cut;
        if (text.substr (start, i - start).find ("<!ENTITY") != std::string_view::npos)
            return Piece::broken;
        piece = skipMisc (text, ++i);
    }
    return piece;
}

// One element with attributes and nothing inside, as our own state documents are:
// <Name a="..." b='...'/> or <Name ...></Name>, with a prolog and comments around it.
// Anything else never reaches the framework's parser, which can loop for ever on
// some broken documents.
bool isFlatElement (std::string_view text)
{
    size_t i = 0;
    if (skipMisc (text, i) != Piece::whole || i >= text.size() || text[i] != '<')
        return false;

    std::string_view name;
    bool empty = false;
    int attributes = 0;
    if (readStartTag (text, i, name, empty, attributes) != Piece::whole)
        return false;
    if (! empty)
    {
        skipSpace (text, i);
        if (text.compare (i, 2, "</") != 0 || readEndTag (text, i, name) != Piece::whole)
            return false;
    }

    return skipMisc (text, i) == Piece::whole && i == text.size();
}

// A document of elements, attributes, text, comments and CDATA, within bounds of
// nesting and size that our own files never come near, and whole or only cut off at its
// end. The framework's parser recurses once per level, and on some documents (an
// instruction inside an element) never returns, so only such documents reach it. A
// document that is merely cut off still does: the parser keeps what it read before the end.
bool isWellFormedOrCutOff (std::string_view text)
{
    size_t i = 0;
    auto piece = skipProlog (text, i);
    if (piece != Piece::whole)
        return piece == Piece::cut;
    if (i >= text.size() || text[i] != '<')
        return false;

    std::vector<std::string_view> open;
    int elements = 0, attributes = 0;

    do
    {
        const auto rest = text.substr (i);
        if (rest[0] != '<')
        {
            i = std::min (text.find ('<', i), text.size());
            piece = i == text.size() ? Piece::cut : Piece::whole;
        }
        else if (rest.rfind ("<?", 0) == 0)
        {
            // Inside an element the parser steps over an instruction, finds text, steps
            // back to read that text from before the instruction, and so never moves on.
            piece = Piece::broken;
        }
        else if (rest.rfind ("<!--", 0) == 0)
        {
            piece = skipMisc (text, i);
        }
        else if (rest.rfind ("<![CDATA[", 0) == 0)
        {
            const auto end = text.find ("]]>", i + 9);
            piece = end == std::string_view::npos ? Piece::cut : Piece::whole;
            i = end == std::string_view::npos ? text.size() : end + 3;
        }
        else if (rest.rfind ("</", 0) == 0)
        {
            piece = open.empty() ? Piece::broken : readEndTag (text, i, open.back());
            if (piece == Piece::whole)
                open.pop_back();
        }
        else if (rest.size() < 9 && std::string_view ("<![CDATA[").substr (0, rest.size()) == rest)
        {
            piece = Piece::cut;
        }
        else
        {
            std::string_view name;
            bool empty = false;
            piece = ++elements > maximumElements ? Piece::broken : readStartTag (text, i, name, empty, attributes);
            if (piece == Piece::whole && ! empty)
            {
                if ((int) open.size() >= maximumNesting)
                    return false;
                open.push_back (name);
            }
        }
    } while (piece == Piece::whole && ! open.empty() && i < text.size());

    if (piece == Piece::whole && open.empty())
        piece = worse (piece, skipMisc (text, i));
    if (piece == Piece::whole && i < text.size())
        return false;
    return piece != Piece::broken;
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
    if (! toCheckedText (data, size, text) || ! isWellFormedOrCutOff (text))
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
