#include "engine/processor/SafeFileWriter.h"

#include <cstring>

#include "engine/processor/PlatformFolders.h"

namespace SafeFileWriter
{
namespace
{
// Removes the temporary file unless it was moved into place.
struct TemporaryFileRemover
{
    juce::File file;

    ~TemporaryFileRemover()
    {
        if (file.existsAsFile())
            (void) file.deleteFile();
    }
};

// A hidden name beside the target that no other file holds, so that two writers of the
// same target never share a temporary file.
juce::File temporarySibling (const juce::File& target)
{
    const auto name = "." + target.getFileName() + "-" + juce::String::toHexString (juce::Random().nextInt()) + ".tmp";
    return target.getSiblingFile (name).getNonexistentSibling (false);
}

bool writeAndFlush (const juce::File& file, const void* data, size_t size)
{
    juce::FileOutputStream out (file);

    if (! out.openedOk())
        return false;

    if (size > 0 && ! out.write (data, size))
        return false;

    // The flush writes what the stream still buffers and asks the system to put it on
    // the disk; a full disk shows here at the latest.
    out.flush();
    return out.getStatus().wasOk();
}

// The framework reports some short writes as success, so what counts is what a reader
// of the file would get: exactly these bytes, no more and no fewer.
bool holdsExactly (const juce::File& file, const void* data, size_t size)
{
    if (! PlatformFolders::isPlainFile (file) || file.getSize() != (juce::int64) size)
        return false;

    juce::FileInputStream in (file);

    if (! in.openedOk())
        return false;

    juce::MemoryBlock stored;
    in.readIntoMemoryBlock (stored, (ssize_t) size + 1);
    return stored.getSize() == size && (size == 0 || std::memcmp (stored.getData(), data, size) == 0);
}
} // namespace

bool replaceFileContents (const juce::File& target, const void* data, size_t size)
{
    if (target == juce::File() || (data == nullptr && size > 0))
        return false;

    const TemporaryFileRemover temporary { temporarySibling (target) };

    if (! writeAndFlush (temporary.file, data, size) || ! holdsExactly (temporary.file, data, size))
        return false;

    return PlatformFolders::replaceFile (temporary.file, target);
}

bool replaceFileContents (const juce::File& target, const juce::MemoryBlock& bytes)
{
    return replaceFileContents (target, bytes.getData(), bytes.getSize());
}
} // namespace SafeFileWriter
