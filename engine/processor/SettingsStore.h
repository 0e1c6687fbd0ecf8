#pragma once

#include <memory>

#include <juce_core/juce_core.h>

// The settings documents and the data folders of the maker's products.
//
// Two flat XML files live in the data root's "Settings" folder: one shared by all of
// the maker's products and one for this product. Each setting is an attribute of the
// file's root element. A store holds one copy of each document in memory; several
// stores (and other processes) use the same files without a lock, so every writer
// reloads the document right before it changes and saves it.
//
// The document operations belong to the owner's thread; the path operations read only
// the two names and may run anywhere.
class SettingsStore
{
public:
    SettingsStore();
    ~SettingsStore();

    // (Re)read a settings file, replacing the document held before. A file that is
    // missing is created empty; one that is empty, unreadable, not XML or too large
    // gives a fresh root without attributes. Never returns null.
    juce::XmlElement* loadMakerSettings();
    juce::XmlElement* loadProductSettings();

    // Write a document to its file, replacing the old file in one step; a failed save
    // leaves the old file as it was. Nothing is reported to the user either way.
    void saveMakerSettings();
    bool saveProductSettings();

    // The getters and setters load their document first when it is still null. Setters
    // change memory only, except setProductString with `save` set.
    bool getMakerBool (const juce::String& key, bool defaultValue);
    juce::String getMakerString (const juce::String& key, const juce::String& defaultValue);
    void setMakerInt (const juce::String& key, int value);
    void setMakerString (const juce::String& key, const juce::String& value);

    bool getProductBool (const juce::String& key, bool defaultValue);
    int getProductInt (const juce::String& key, int defaultValue);
    double getProductDouble (const juce::String& key, double defaultValue);
    juce::String getProductString (const juce::String& key, const juce::String& defaultValue);
    void setProductInt (const juce::String& key, int value);
    void setProductDouble (const juce::String& key, double value);
    void setProductString (const juce::String& key, const juce::String& value, bool save);

    // Data folders and files, computed afresh at every call. Folders are followed
    // through links and created when missing, except where noted.
    juce::String getDataRootFolder() const;
    juce::String getSettingsFolder() const;
    juce::String getTempFolder() const;
    juce::String getNewsFolder() const;
    juce::String getMakerSettingsFile() const;
    juce::String getProductSettingsFile() const;
    juce::String getNotificationsCacheFile() const; // not created
    juce::String getDefaultSamplesFolder() const;   // neither followed nor created
    juce::String getPresetsFolder() const;

    // The externally supplied samples folder ("CustomSamplesPath" of the product file,
    // as it is on disk now), cut at "||"; a cut value is saved at once.
    juce::String getCustomSamplesPath();

    // The custom samples folder when there is one (followed, not created), else the
    // default samples folder (followed and created).
    juce::String getSamplesFolder();

    const juce::String& getProductName() const noexcept { return productName; }
    const juce::String& getMakerName() const noexcept { return makerName; }

    // The documents as held in memory, null until first loaded.
    juce::XmlElement* getProductDocument() const noexcept { return productSettings.get(); }
    juce::XmlElement* getMakerDocument() const noexcept { return makerSettings.get(); }

    // A settings file larger than this is not read (it is treated as unreadable).
    static constexpr juce::int64 maximumFileBytes = 4 * 1024 * 1024;

private:
    juce::XmlElement* makerDocument();
    juce::XmlElement* productDocument();

    juce::String productName;
    juce::String makerName;
    std::unique_ptr<juce::XmlElement> productSettings;
    std::unique_ptr<juce::XmlElement> makerSettings;

    JUCE_DECLARE_NON_COPYABLE (SettingsStore)
};

// The full path of the folder to use for `folder`: its target when it is a link, and
// created (with missing parents) when `create` is set and it does not exist yet.
juce::String resolveFolder (const juce::File& folder, bool create);

// A new element with the same tag and the same attributes, sorted by name ignoring
// case; names that differ only in case keep their document order. Child elements are
// not copied, and the given element is not changed. When a name occurs more than once,
// the first value is kept.
std::unique_ptr<juce::XmlElement> sortXmlAttributes (const juce::XmlElement& element);
