#pragma once

#include <juce_core/juce_core.h>

// The one way the instrument writes a file: settings, presets, the notification cache
// and anything else it keeps on disk.
//
// The bytes go to a temporary file beside the target, are flushed to the disk and read
// back; only when the temporary file holds exactly these bytes does it replace the
// target, in one step. The framework's own file writing does not notice a write that
// stops short (a full disk, a quota, a file size limit), and would move the cut file
// over the good one. Here a failed write leaves the target byte for byte as it was
// (or absent), removes the temporary file and reports the failure to the caller.
namespace SafeFileWriter
{
// Writes `size` bytes to `target`, replacing whatever file is there. Returns false,
// with the target unchanged, when anything fails: the folder cannot be written, the
// disk is full, the bytes read back differ, or the replacement itself fails.
bool replaceFileContents (const juce::File& target, const void* data, size_t size);

bool replaceFileContents (const juce::File& target, const juce::MemoryBlock& bytes);
} // namespace SafeFileWriter
