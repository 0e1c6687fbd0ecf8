#pragma once

#include <juce_core/juce_core.h>

// The few file-system questions whose answers differ between platforms: where the
// shared data folders live, how links are recognised and followed, and how a file is
// replaced in one step. Everything above this layer is plain framework code.
namespace PlatformFolders
{
// The folder under which the maker's data folder lives. On Windows this is the
// common (all users) Documents folder. Elsewhere the framework's common documents
// folder is not writable by users, so this is userDocumentsOrHomeFolder(), which is
// also the answer on Windows when the shell cannot give its folder. Never empty.
juce::String commonDocumentsFolder();

// The user's documents folder (followed through links), falling back to the home
// folder and, failing that, the temporary folder: never a file-system root.
juce::String userDocumentsOrHomeFolder();

// True when the path is a link the program should look through: a reparse point
// (symbolic link or junction) on Windows, a symbolic link elsewhere.
bool isLinkedFolder (const juce::File& folder);

// The final path a link leads to, following chains of links; the given path itself
// when it is no link or when the target cannot be determined (for example a loop).
juce::File linkTarget (const juce::File& folder);

// True only for an ordinary file (after following links): false for folders, pipes,
// devices and missing paths, none of which a settings file may be read from.
bool isPlainFile (const juce::File& file);

// True when an existing file is marked read-only (or cannot be written by this user),
// so a save must leave it alone even though its folder would allow a replacement.
bool isWriteProtected (const juce::File& file);

// Moves `source` over `target` in one step, so that a reader sees either the old file
// or the new one and never a partial one. Both must be in the same folder. The new file
// takes over the old one's permission bits where the platform has them. Returns false,
// leaving `target` untouched, when the replacement fails.
bool replaceFile (const juce::File& source, const juce::File& target);
} // namespace PlatformFolders
