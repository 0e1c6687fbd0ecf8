#pragma once

#include <juce_core/juce_core.h>

// Moves a file to the user's trash and says whether it got there. On Linux the trash
// is the freedesktop one of the user ($XDG_DATA_HOME/Trash, else ~/.local/share/Trash)
// when that folder exists: the file goes to its "files" folder with a matching
// ".trashinfo" record, so file managers can put it back. Without a trash, or when the
// move fails, the file stays where it was and the answer is false.
namespace UserTrash
{
bool moveToTrash (const juce::File& file);

// The freedesktop trash folder of the user, whether or not it exists (Linux).
juce::File freedesktopTrashFolder();
} // namespace UserTrash
