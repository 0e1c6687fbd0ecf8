/*
 * Puts a file into the freedesktop trash by writing a record that claims a free name, then moving
 * the file under that name; a failed move takes the record back. Outside Linux and BSD the
 * framework's own trash call does the work, and the result is checked on disk.
 */
#include "editor/UserTrash.h"

#include "engine/processor/SafeFileWriter.h"

namespace UserTrash
{
juce::File freedesktopTrashFolder()
{
    const auto dataHome = juce::SystemStats::getEnvironmentVariable ("XDG_DATA_HOME", {});
    // The XDG rules have a relative path ignored, so such a value falls through to the default in
    // the home folder.
    if (dataHome.isNotEmpty() && juce::File::isAbsolutePath (dataHome))
        return juce::File (dataHome).getChildFile ("Trash");
    return juce::File ("~/.local/share/Trash");
}

#if JUCE_LINUX || JUCE_BSD
namespace
{
// The record's path: an absolute path with every byte outside the unreserved set and
// "/" percent-encoded, as the trash format asks.
juce::String encodedPath (const juce::File& file)
{
    const auto utf8 = file.getFullPathName().toStdString();
    juce::String encoded;
    for (const char character : utf8)
    {
        // As a signed char the byte 0xC3 would be negative and print as FFFFFFC3; unsigned it
        // gives "%C3".
        const auto c = static_cast<unsigned char> (character);
        if (juce::CharacterFunctions::isLetterOrDigit ((char) c) || c == '/' || c == '-' || c == '_'
            || c == '.' || c == '~')
            encoded += (char) c;
        else
            encoded += "%" + juce::String::toHexString ((int) c).paddedLeft ('0', 2).toUpperCase();
    }
    return encoded;
}

juce::String trashInfoText (const juce::File& file)
{
    return "[Trash Info]\nPath=" + encodedPath (file) + "\nDeletionDate="
           + juce::Time::getCurrentTime().formatted ("%Y-%m-%dT%H:%M:%S") + "\n";
}
} // namespace

bool moveToTrash (const juce::File& file)
{
    const auto trash = freedesktopTrashFolder();
    if (! file.existsAsFile() || ! trash.isDirectory())
        return false;

    const auto files = trash.getChildFile ("files");
    const auto info = trash.getChildFile ("info");
    if (! files.createDirectory() || ! info.createDirectory())
        return false;

    // The record is made first and under a name nobody else holds: its name claims the
    // file's name in the trash.
    auto name = file.getFileName();
    juce::File record = info.getChildFile (name + ".trashinfo");
    // The name must be free in both folders: with "kick.wav" taken the file becomes "kick 2.wav",
    // then "kick 3.wav".
    for (int attempt = 2; record.exists() || files.getChildFile (name).exists(); ++attempt)
    {
        name = file.getFileNameWithoutExtension() + " " + juce::String (attempt) + file.getFileExtension();
        record = info.getChildFile (name + ".trashinfo");
    }

    const auto recordText = trashInfoText (file).toStdString();
    if (! SafeFileWriter::replaceFileContents (record, recordText.data(), recordText.size()))
        return false;
    if (! file.moveFileTo (files.getChildFile (name)) || file.exists())
    {
        // Left in place, the record would keep the name claimed after a failed move.
        record.deleteFile();
        return false;
    }
    return true;
}
#else
bool moveToTrash (const juce::File& file)
{
    return file.existsAsFile() && file.moveToTrash() && ! file.exists();
}
#endif
} // namespace UserTrash
