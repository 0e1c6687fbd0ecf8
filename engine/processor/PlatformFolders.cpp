#include "engine/processor/PlatformFolders.h"

#if JUCE_WINDOWS
# ifndef NOMINMAX
#  define NOMINMAX
# endif
# include <windows.h>
# include <shlobj.h>
# include <vector>
# ifdef _MSC_VER
#  pragma comment(lib, "shell32.lib")
# endif
#else
# include <fcntl.h>
# include <sys/stat.h>
# include <unistd.h>
# include <cstdio>
#endif

namespace PlatformFolders
{
namespace
{
bool isFileSystemRoot (const juce::File& folder)
{
    return folder.getParentDirectory() == folder;
}

bool isUsableBase (const juce::File& folder)
{
    return folder.getFullPathName().isNotEmpty() && ! isFileSystemRoot (folder);
}
} // namespace

juce::String userDocumentsOrHomeFolder()
{
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    const auto documents = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);

    // Without a home the framework still offers "<home>/Documents", which then points
    // at the file-system root; only a folder that really exists is worth taking then.
    if (isUsableBase (documents) && (documents.isDirectory() || isUsableBase (home)))
    {
        const auto followed = isLinkedFolder (documents) ? linkTarget (documents) : documents;
        return followed.getFullPathName();
    }

    if (isUsableBase (home))
        return home.getFullPathName();

    return juce::File::getSpecialLocation (juce::File::tempDirectory).getFullPathName();
}

#if JUCE_WINDOWS

namespace
{
DWORD attributesOf (const juce::File& file)
{
    return GetFileAttributesW (file.getFullPathName().toWideCharPointer());
}
} // namespace

juce::String commonDocumentsFolder()
{
    // The shared Documents folder, as the shell names it; it is not created here.
    constexpr int commonDocumentsId = 0x2e;
    WCHAR buffer[MAX_PATH + 1] = {};

    if (SHGetSpecialFolderPathW (nullptr, buffer, commonDocumentsId, FALSE) && buffer[0] != 0)
        return juce::File (juce::String (buffer)).getFullPathName();

    // Without it the data root would become the drive's root; the user's own folders
    // are the next best place.
    return userDocumentsOrHomeFolder();
}

bool isLinkedFolder (const juce::File& folder)
{
    if (folder.getFullPathName().isEmpty())
        return false;

    const auto attributes = attributesOf (folder);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

juce::File linkTarget (const juce::File& folder)
{
    if (! isLinkedFolder (folder))
        return folder;

    // Opening the link makes the system follow the whole chain; the open handle's final
    // path is where it ends. (The framework's getLinkedTarget() cannot do this here: it
    // looks GetFinalPathNameByHandle up in user32, which has no such function, and so
    // hands back the link itself.) A link that cannot be opened, one whose target is
    // missing or a loop, is used as it is.
    const HANDLE handle = CreateFileW (folder.getFullPathName().toWideCharPointer(), 0,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                       OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return folder;

    std::vector<WCHAR> buffer (MAX_PATH + 1);
    auto length = GetFinalPathNameByHandleW (handle, buffer.data(), (DWORD) buffer.size(), FILE_NAME_NORMALIZED);
    if (length >= buffer.size())
    {
        buffer.resize (length + 1);
        length = GetFinalPathNameByHandleW (handle, buffer.data(), (DWORD) buffer.size(), FILE_NAME_NORMALIZED);
    }
    CloseHandle (handle);

    if (length == 0 || length >= buffer.size())
        return folder;

    // The final path comes in its long form: \\?\C:\... or \\?\UNC\server\share\...
    juce::String path (buffer.data(), (size_t) length);
    if (path.startsWith ("\\\\?\\UNC\\"))
        path = "\\\\" + path.substring (8);
    else if (path.startsWith ("\\\\?\\"))
        path = path.substring (4);

    return juce::File (path);
}

bool isPlainFile (const juce::File& file)
{
    if (file.getFullPathName().isEmpty())
        return false;

    const auto attributes = attributesOf (file);
    return attributes != INVALID_FILE_ATTRIBUTES
           && (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) == 0;
}

bool isWriteProtected (const juce::File& file)
{
    const auto attributes = attributesOf (file);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
}

bool replaceFile (const juce::File& source, const juce::File& target)
{
    // Another program (a scanner, a second instance reading the file) may hold the
    // target open for a moment, so a failed attempt is worth repeating briefly.
    for (int attempt = 0; attempt < 5; ++attempt)
    {
        if (MoveFileExW (source.getFullPathName().toWideCharPointer(),
                         target.getFullPathName().toWideCharPointer(),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return true;

        juce::Thread::sleep (50);
    }

    return false;
}

#else

juce::String commonDocumentsFolder()
{
    // The framework's shared documents folder here is /opt, which users cannot write
    // to, so the data lives in the user's own documents folder instead.
    return userDocumentsOrHomeFolder();
}

bool isLinkedFolder (const juce::File& folder)
{
    return folder.getFullPathName().isNotEmpty() && folder.isSymbolicLink();
}

juce::File linkTarget (const juce::File& folder)
{
    // The framework follows one link at a time; a chain is walked to its end, and a
    // loop (or a chain longer than the system itself would follow) gives up.
    constexpr int maximumHops = 40;
    auto current = folder;

    for (int hop = 0; hop < maximumHops && current.isSymbolicLink(); ++hop)
    {
        const auto next = current.getLinkedTarget();

        if (next == current || next.getFullPathName().isEmpty())
            return folder;

        current = next;
    }

    return current.isSymbolicLink() ? folder : current;
}

bool isPlainFile (const juce::File& file)
{
    struct stat info
    {};
    return file.getFullPathName().isNotEmpty()
           && stat (file.getFullPathName().toRawUTF8(), &info) == 0
           && S_ISREG (info.st_mode);
}

bool isWriteProtected (const juce::File& file)
{
    const auto path = file.getFullPathName();
    struct stat info
    {};

    if (path.isEmpty() || stat (path.toRawUTF8(), &info) != 0)
        return false;

    // The mode bits count even for a user whom the system would let write anyway.
    return (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0
           || access (path.toRawUTF8(), W_OK) != 0;
}

bool replaceFile (const juce::File& source, const juce::File& target)
{
    const auto sourcePath = source.getFullPathName();
    const auto targetPath = target.getFullPathName();

    if (sourcePath.isEmpty() || targetPath.isEmpty())
        return false;

    struct stat info
    {};

    if (stat (targetPath.toRawUTF8(), &info) == 0)
        (void) chmod (sourcePath.toRawUTF8(), info.st_mode & 07777);

    if (std::rename (sourcePath.toRawUTF8(), targetPath.toRawUTF8()) != 0)
        return false;

    // Make the new name itself durable, not only the file's content.
    const auto folderPath = target.getParentDirectory().getFullPathName();
    const int folder = open (folderPath.toRawUTF8(), O_RDONLY | O_DIRECTORY);

    if (folder >= 0)
    {
        (void) fsync (folder);
        close (folder);
    }

    return true;
}

#endif
} // namespace PlatformFolders
