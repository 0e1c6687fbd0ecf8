#include "engine/processor/SettingsStore.h"

#include <algorithm>
#include <numeric>
#include <string_view>
#include <vector>

#include "engine/processor/FixedTexts.h"
#include "engine/processor/ProductInfo.h"
#include "engine/processor/NumberText.h"
#include "engine/processor/PlatformFolders.h"
#include "engine/processor/SafeFileWriter.h"
#include "engine/processor/XmlText.h"

namespace
{
const char* const makerRootTag = "QUENDRAFIX_GLOBAL_SETTINGS";
const char* const customSamplesPathKey = "CustomSamplesPath";

// The document in a settings file, or null when the file cannot be used: not an
// ordinary file (opening a pipe would wait for a writer forever), unreadable, too
// large, not XML.
std::unique_ptr<juce::XmlElement> readSettingsDocument (const juce::File& file)
{
    if (! PlatformFolders::isPlainFile (file))
        return {};

    juce::FileInputStream in (file);

    if (! in.openedOk())
        return {};

    // One byte more than allowed tells a file that is too large from one that fits.
    juce::MemoryBlock bytes;
    in.readIntoMemoryBlock (bytes, SettingsStore::maximumFileBytes + 1);

    if (bytes.isEmpty() || (juce::int64) bytes.getSize() > SettingsStore::maximumFileBytes)
        return {};

    return XmlText::parse (bytes.getData(), bytes.getSize());
}

std::unique_ptr<juce::XmlElement> loadDocument (const juce::String& path, const juce::String& rootTag)
{
    const juce::File file (path);

    if (path.isNotEmpty() && ! file.existsAsFile())
        (void) file.create();

    auto document = path.isNotEmpty() ? readSettingsDocument (file) : nullptr;

    if (document == nullptr)
        document = std::make_unique<juce::XmlElement> (rootTag);

    return sortXmlAttributes (*document);
}

// Writes through the safe writer, so that a failed or interrupted save leaves the old
// file (or none) rather than a truncated one.
bool writeSettingsDocument (const juce::XmlElement& document, const juce::String& path)
{
    if (path.isEmpty())
        return false;

    // A settings file kept elsewhere through a link is updated where it lives; the
    // link itself stays.
    juce::File target (path);

    if (PlatformFolders::isLinkedFolder (target))
        target = PlatformFolders::linkTarget (target);

    // A folder, a device or a pipe in the file's place, or a file the user has made
    // read-only, is left alone.
    if (target.isDirectory())
        return false;

    if (target.exists() && (! PlatformFolders::isPlainFile (target) || PlatformFolders::isWriteProtected (target)))
        return false;

    juce::MemoryOutputStream text;
    document.writeTo (text, juce::XmlElement::TextFormat());
    return SafeFileWriter::replaceFileContents (target, text.getData(), text.getDataSize());
}

// A File for a path read from a settings file. The framework takes a path that is not
// absolute as relative to the working folder; doing so here spares its debug check.
juce::File fileFromSetting (const juce::String& path)
{
    if (path.isEmpty() || juce::File::isAbsolutePath (path))
        return juce::File (path);

    return juce::File::getCurrentWorkingDirectory().getChildFile (path);
}

juce::String joined (const juce::String& base, const juce::String& tail)
{
    return juce::File (base + tail).getFullPathName();
}
} // namespace

//==============================================================================
juce::String resolveFolder (const juce::File& folder, bool create)
{
    auto resolved = folder;

    if (PlatformFolders::isLinkedFolder (resolved))
        resolved = PlatformFolders::linkTarget (resolved);

    // A folder that cannot be created is reported by the file operations inside it.
    if (create && (resolved.getFullPathName().isEmpty() || ! resolved.exists()))
        (void) resolved.createDirectory();

    return resolved.getFullPathName();
}

std::unique_ptr<juce::XmlElement> sortXmlAttributes (const juce::XmlElement& element)
{
    const int count = element.getNumAttributes();
    std::vector<juce::String> names, values;
    names.reserve ((size_t) count);
    values.reserve ((size_t) count);

    for (int i = 0; i < count; ++i)
    {
        names.push_back (element.getAttributeName (i));
        values.push_back (element.getAttributeValue (i));
    }

    std::vector<size_t> order (names.size());
    std::iota (order.begin(), order.end(), size_t { 0 });
    std::stable_sort (order.begin(), order.end(), [&names] (size_t a, size_t b) { return names[a].compareIgnoreCase (names[b]) < 0; });

    auto sorted = std::make_unique<juce::XmlElement> (element.getTagName());

    // Identical names sit next to each other in document order, so the first one seen
    // carries the value of the name's first occurrence.
    for (const auto index : order)
        if (! sorted->hasAttribute (names[index]))
            sorted->setAttribute (names[index], values[index]);

    return sorted;
}

//==============================================================================
SettingsStore::SettingsStore()
    : productName (ProductInfo::name().removeCharacters (" ")),
      makerName (juce::String ("Quendrafix").removeCharacters (" "))
{
}

SettingsStore::~SettingsStore() = default;

juce::XmlElement* SettingsStore::loadMakerSettings()
{
    makerSettings = loadDocument (getMakerSettingsFile(), makerRootTag);
    return makerSettings.get();
}

juce::XmlElement* SettingsStore::loadProductSettings()
{
    productSettings = loadDocument (getProductSettingsFile(), productName + "_GLOBAL_SETTINGS");
    return productSettings.get();
}

void SettingsStore::saveMakerSettings()
{
    if (auto* document = makerDocument())
        (void) writeSettingsDocument (*document, getMakerSettingsFile());
}

bool SettingsStore::saveProductSettings()
{
    if (auto* document = productDocument())
        return writeSettingsDocument (*document, getProductSettingsFile());

    return false;
}

juce::XmlElement* SettingsStore::makerDocument()
{
    if (makerSettings == nullptr)
        loadMakerSettings();

    return makerSettings.get();
}

juce::XmlElement* SettingsStore::productDocument()
{
    if (productSettings == nullptr)
        loadProductSettings();

    return productSettings.get();
}

//==============================================================================
bool SettingsStore::getMakerBool (const juce::String& key, bool defaultValue)
{
    auto* document = makerDocument();
    return document != nullptr ? document->getBoolAttribute (key, defaultValue) : defaultValue;
}

juce::String SettingsStore::getMakerString (const juce::String& key, const juce::String& defaultValue)
{
    auto* document = makerDocument();
    return document != nullptr ? document->getStringAttribute (key, defaultValue) : defaultValue;
}

void SettingsStore::setMakerInt (const juce::String& key, int value)
{
    if (auto* document = makerDocument())
        document->setAttribute (key, value);
}

void SettingsStore::setMakerString (const juce::String& key, const juce::String& value)
{
    if (auto* document = makerDocument())
        document->setAttribute (key, value);
}

bool SettingsStore::getProductBool (const juce::String& key, bool defaultValue)
{
    auto* document = productDocument();
    return document != nullptr ? document->getBoolAttribute (key, defaultValue) : defaultValue;
}

int SettingsStore::getProductInt (const juce::String& key, int defaultValue)
{
    auto* document = productDocument();
    return document != nullptr ? document->getIntAttribute (key, defaultValue) : defaultValue;
}

double SettingsStore::getProductDouble (const juce::String& key, double defaultValue)
{
    auto* document = productDocument();
    return document != nullptr ? NumberText::attributeAsDouble (*document, key, defaultValue) : defaultValue;
}

juce::String SettingsStore::getProductString (const juce::String& key, const juce::String& defaultValue)
{
    auto* document = productDocument();
    return document != nullptr ? document->getStringAttribute (key, defaultValue) : defaultValue;
}

void SettingsStore::setProductInt (const juce::String& key, int value)
{
    if (auto* document = productDocument())
        document->setAttribute (key, value);
}

void SettingsStore::setProductDouble (const juce::String& key, double value)
{
    if (auto* document = productDocument())
        document->setAttribute (key, value);
}

void SettingsStore::setProductString (const juce::String& key, const juce::String& value, bool save)
{
    auto* document = productDocument();

    if (document == nullptr)
        return;

    document->setAttribute (key, value);

    if (save)
        (void) saveProductSettings();
}

//==============================================================================
juce::String SettingsStore::getDataRootFolder() const
{
    return resolveFolder (juce::File (PlatformFolders::commonDocumentsFolder() + "/" + makerName), true);
}

juce::String SettingsStore::getSettingsFolder() const
{
    return resolveFolder (juce::File (getDataRootFolder() + "/Settings"), true);
}

juce::String SettingsStore::getTempFolder() const
{
    return resolveFolder (juce::File (getDataRootFolder() + "/Temp"), true);
}

juce::String SettingsStore::getNewsFolder() const
{
    return resolveFolder (juce::File (getTempFolder() + "/News"), true);
}

juce::String SettingsStore::getMakerSettingsFile() const
{
    return joined (getSettingsFolder(), "/" + makerName + ".qxs");
}

juce::String SettingsStore::getProductSettingsFile() const
{
    return joined (getSettingsFolder(), "/" + productName + ".qxs");
}

juce::String SettingsStore::getNotificationsCacheFile() const
{
    return joined (getNewsFolder(), "/" + productName + ".qxn");
}

juce::String SettingsStore::getDefaultSamplesFolder() const
{
    return joined (getDataRootFolder(), FixedTexts::samplesSegment() + productName);
}

juce::String SettingsStore::getPresetsFolder() const
{
    return resolveFolder (juce::File (getDataRootFolder() + FixedTexts::presetsSegment() + productName), true);
}

juce::String SettingsStore::getCustomSamplesPath()
{
    // Always the value on disk now: another program may have set it meanwhile.
    loadProductSettings();
    auto value = getProductString (customSamplesPathKey, {});

    // Whatever follows "||" is not ours; the folder is the part before it.
    if (value.contains ("||"))
    {
        value = value.upToFirstOccurrenceOf ("||", false, false);
        setProductString (customSamplesPathKey, value, true);
    }

    return value;
}

juce::String SettingsStore::getSamplesFolder()
{
    if (getCustomSamplesPath().isNotEmpty())
        return resolveFolder (fileFromSetting (getCustomSamplesPath()), false);

    return resolveFolder (juce::File (getDataRootFolder() + FixedTexts::samplesSegment() + productName), true);
}
