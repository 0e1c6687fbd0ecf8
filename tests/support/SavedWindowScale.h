#pragma once

#include <juce_core/juce_core.h>

#include "NotificationsSwitch.h"

// Saves a window scale where the product keeps it (the product-wide settings file beside
// the maker-wide one) for the holder's length, and puts back what the file held before.
// A VST2 host cannot size the plug-in's view: an editor opens at this scale.
class SavedWindowScale
{
public:
    explicit SavedWindowScale (double scale)
    {
        existed = file.existsAsFile();
        before = file.loadFileAsString();
        file.getParentDirectory().createDirectory();
        file.replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Vemo_GLOBAL_SETTINGS WindowSize=\""
                              + juce::String (scale, 2) + "\"/>\r\n");
    }
    ~SavedWindowScale()
    {
        if (existed)
            file.replaceWithText (before);
        else
            file.deleteFile();
    }

private:
    juce::File file = NotificationsSwitch::makerSettingsFile().getSiblingFile ("Vemo.qxs");
    bool existed = false;
    juce::String before;
};
