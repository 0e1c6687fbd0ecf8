#include "engine/processor/VemoProcessor.h"

#include "engine/processor/CallbackLockFromOutside.h"
#include "state/StoredPaths.h"

#include <cmath>

namespace
{
constexpr double longestPlayedSeconds = 10.0;
// Beyond the highest rate any interface runs at, a header is not believable.
constexpr double highestSampleRate = 768000.0;
// The framework's readers copy whole frames through a buffer of 5760 bytes: a frame wider
// than that (1441 channels of 32 bits) is never copied and the read never ends. Files with
// more channels than this are not sounds anyone records.
constexpr unsigned int mostChannels = 64;

int chunkName (const char* name) noexcept { return (int) juce::ByteOrder::littleEndianInt (name); }

// The framework's AIFF reader takes a file without a sound-data chunk for one whose sound
// starts at a position it never set, and plays a data offset outside the file as silence.
// Such files are refused here, before it reads them: the first SSND chunk (the one it
// uses) must exist, and its sound must start inside both the chunk and the file.
bool aiffSoundDataIsInTheFile (juce::InputStream& in)
{
    const auto fileSize = in.getTotalLength();
    if (in.readInt() != chunkName ("FORM"))
        return false;
    const auto formEnd = 8 + (juce::int64) (juce::uint32) in.readIntBigEndian();
    const auto type = in.readInt();
    if (type != chunkName ("AIFF") && type != chunkName ("AIFC"))
        return false;

    for (int chunk = 0; chunk < 256 && in.getPosition() + 8 <= juce::jmin (formEnd, fileSize); ++chunk)
    {
        const auto id = in.readInt();
        const auto size = (juce::int64) (juce::uint32) in.readIntBigEndian();
        const auto body = in.getPosition();
        if (id == chunkName ("SSND"))
        {
            const auto offset = (juce::int64) (juce::uint32) in.readIntBigEndian();
            return size >= 8 && offset <= size - 8 && body + 8 + offset < fileSize;
        }
        if (! in.setPosition (body + size + (size & 1)))
            return false;
    }
    return false;
}

} // namespace

//==============================================================================
void VemoProcessor::holdProcessing()
{
    const CallbackLockFromOutside sl (getCallbackLock());
    if (processingHolds++ == 0)
        suspendProcessing (true);
}

void VemoProcessor::releaseProcessing()
{
    const CallbackLockFromOutside sl (getCallbackLock());
    if (processingHolds > 0 && --processingHolds == 0)
        suspendProcessing (false);
}

//==============================================================================
std::unique_ptr<juce::AudioFormatReader> VemoProcessor::openSampleReader (const juce::File& file)
{
    const auto path = file.getFullPathName().toLowerCase();
    juce::AudioFormat* format = nullptr;
    if (path.endsWith (".wav"))
        format = &wavFormat;
    else if (path.endsWith (".aiff") || path.endsWith (".aif"))
        format = &aiffFormat;
    if (format == nullptr)
        return nullptr;

    auto stream = std::make_unique<juce::FileInputStream> (file);
    if (! stream->openedOk())
        return nullptr;
    if (format == &aiffFormat && ! (aiffSoundDataIsInTheFile (*stream) && stream->setPosition (0)))
        return nullptr;
    std::unique_ptr<juce::AudioFormatReader> reader (format->createReaderFor (stream.release(), true));
    return reader;
}

bool VemoProcessor::readerLooksPlayable (const juce::AudioFormatReader& reader) noexcept
{
    // Other sample sizes are read as silence, not refused, by the framework.
    const auto bits = reader.bitsPerSample;
    return std::isfinite (reader.sampleRate) && reader.sampleRate > 0.0 && reader.sampleRate <= highestSampleRate
           && reader.lengthInSamples > 0 && reader.numChannels > 0 && reader.numChannels <= mostChannels
           && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
}

int VemoProcessor::selectedSlotMask() const noexcept
{
    switch (sampleMode.load())
    {
        case SampleMode::shortSlot: return 1;
        case SampleMode::longSlot: return 2;
        default: return 3;
    }
}

void VemoProcessor::stopAllNotes()
{
    for (int section = 0; section < 2; ++section)
    {
        if (auto* synth = noiseSynths[(size_t) section].get())
            synth->allNotesOff (0, false);
        if (auto* synth = sampleSynths[(size_t) section].get())
            synth->allNotesOff (0, false);
    }
}

VemoProcessor::DecodedSample VemoProcessor::decodeSample (const juce::String& path, int slot, bool checkLength)
{
    DecodedSample decoded;
    if (! StoredPaths::namesAFile (path))
        return decoded;
    auto reader = openSampleReader (juce::File (path));
    if (reader == nullptr || ! readerLooksPlayable (*reader))
        return decoded;
    if (checkLength && (double) reader->lengthInSamples / reader->sampleRate > longestLoadableSeconds)
    {
        decoded.tooLong = true;
        return decoded;
    }

    decoded.sound = new vornik::SampleSound ("sound", *reader, sectionKeys (slot, noteSplit), slot == 0 ? noteShort : noteLong,
                                             0.0001, 0.0001, longestPlayedSeconds);
    decoded.reader = std::move (reader);
    return decoded;
}

void VemoProcessor::installDecodedSample (int slot, DecodedSample decoded)
{
    sampleReaders[(size_t) slot] = std::move (decoded.reader);
    auto* synth = sampleSynths[(size_t) slot].get();
    if (synth == nullptr || decoded.sound == nullptr)
        return;

    // The split may have moved since the file was read.
    if (auto* sound = dynamic_cast<vornik::SectionSound*> (decoded.sound.get()))
        sound->setNotes (sectionKeys (slot, noteSplit));
    retiredSounds.retireAllSoundsOf (*synth);
    synth->addSound (decoded.sound);
}

//==============================================================================
juce::String VemoProcessor::getSamplePath (int slot) const
{
    if (slot != 0 && slot != 1)
        return {};
    const juce::SpinLock::ScopedLockType sl (samplePathGuard);
    return samplePaths[(size_t) slot];
}

void VemoProcessor::setSamplePath (int slot, const juce::String& path)
{
    if (slot != 0 && slot != 1)
        return;
    auto copy = path;
    const juce::SpinLock::ScopedLockType sl (samplePathGuard);
    samplePaths[(size_t) slot].swapWith (copy);
}

VemoProcessor::SampleRefusal VemoProcessor::checkSampleFile (const juce::String& path)
{
    if (! StoredPaths::namesAFile (path))
        return StoredPaths::namesSomethingElse (path) ? SampleRefusal::unreadable : SampleRefusal::notAFile;
    const juce::File file (path);
    const auto lowerName = file.getFileName().toLowerCase();
    if (! (lowerName.endsWith (".wav") || lowerName.endsWith (".aiff") || lowerName.endsWith (".aif")))
        return SampleRefusal::unknownFormat;

    const auto reader = openSampleReader (file);
    if (reader == nullptr || ! readerLooksPlayable (*reader))
        return SampleRefusal::unreadable;
    if ((double) reader->lengthInSamples / reader->sampleRate > longestLoadableSeconds)
        return SampleRefusal::tooLong;
    return SampleRefusal::none;
}

juce::String VemoProcessor::sampleRefusalMessage (SampleRefusal refusal)
{
    const auto start = juce::translate ("Error loading the file!") + "\n";
    switch (refusal)
    {
        case SampleRefusal::tooLong: return start + juce::translate ("Please select a WAV file shorter than 20 seconds");
        case SampleRefusal::unknownFormat: return start + juce::translate ("Please select a WAV or AIFF file");
        case SampleRefusal::notAFile: return start + juce::translate ("The file does not exist");
        case SampleRefusal::unreadable:
        case SampleRefusal::none:
        default: return start + juce::translate ("The file could not be read as a sound");
    }
}

void VemoProcessor::postSampleRefusal (SampleRefusal refusal)
{
    postWarning (juce::translate ("Load external WAV file"), sampleRefusalMessage (refusal));
}

void VemoProcessor::postWarning (const juce::String& title, const juce::String& message)
{
    AlertQueue::Alert alert;
    alert.icon = juce::MessageBoxIconType::WarningIcon;
    alert.title = title;
    alert.message = message;
    // A restore repeated while its refusal is open, or the same file dropped again,
    // asks nothing new.
    alert.key = "warning " + title + "\n" + message;
    alerts.post (std::move (alert));
}

VemoProcessor::SampleRefusal VemoProcessor::loadSampleKeepingPrevious (const juce::String& path, int slot)
{
    const auto refusal = checkSampleFile (path);
    if (refusal != SampleRefusal::none)
        return refusal;
    // The file may still change between the check and the load.
    return loadSampleIntoSlot (path, slot) ? SampleRefusal::none : SampleRefusal::unreadable;
}

bool VemoProcessor::loadSampleIntoSlot (const juce::String& path, int slot)
{
    if (slot != 0 && slot != 1)
        return false;

    // The file is read and decoded while the audio plays on; the audio thread is held
    // off only while the decoded sound is swapped in.
    const juce::ScopedLock sl (slotLock);
    return loadDecodedIntoSlot (path, slot, decodeSample (path, slot, true));
}

bool VemoProcessor::loadDecodedIntoSlot (const juce::String& path, int slot, DecodedSample decoded)
{
    if (slot != 0 && slot != 1)
        return false;

    const juce::ScopedLock sl (slotLock);
    setSamplePath (slot, path);

    if (! StoredPaths::namesAFile (path))
    {
        clearSampleSlot (slot);
        return false;
    }

    ProcessingHold hold (*this);
    if (decoded.sound == nullptr)
    {
        // A file the loader cannot read is refused; the previous file's reader must not
        // stay behind to play in its place.
        sampleReaders[(size_t) slot].reset();
        clearSampleSlot (slot);
        return false;
    }

    stopAllNotes();
    installDecodedSample (slot, std::move (decoded));
    return true;
}

void VemoProcessor::clearSampleSlot (int slot)
{
    if (slot != 0 && slot != 1)
        return;

    const juce::ScopedLock sl (slotLock);
    ProcessingHold hold (*this);
    setSamplePath (slot, {});
    if (auto* synth = sampleSynths[(size_t) slot].get())
        retiredSounds.retireAllSoundsOf (*synth);
}

void VemoProcessor::setSlotParameter (int index, float value)
{
    if (auto* parameter = getParameterByIndex (index))
    {
        parameter->setValue (value);
        parameter->sendValueChangedMessageToListeners (value);
    }
}

bool VemoProcessor::linkSampleSlots()
{
    const juce::ScopedLock sl (slotLock);
    linkBackup.pitch = getParameterValue (ParameterIndex::samplePitch2);
    linkBackup.gain = getParameterValue (ParameterIndex::sampleGain2);
    linkBackup.start = getParameterValue (ParameterIndex::sampleStart2);
    linkBackup.loop = loopSlot2;
    linkBackup.path = getSamplePath (1);

    setSamplePath (1, getSamplePath (0));
    setSlotParameter (ParameterIndex::samplePitch2, getParameterValue (ParameterIndex::samplePitch));
    setSlotParameter (ParameterIndex::sampleGain2, getParameterValue (ParameterIndex::sampleGain));
    setSlotParameter (ParameterIndex::sampleStart2, getParameterValue (ParameterIndex::sampleStart));
    setSampleLoop (loopSlot1, 1);
    return loadSampleIntoSlot (getSamplePath (0), 1);
}

void VemoProcessor::unlinkSampleSlots()
{
    const juce::ScopedLock sl (slotLock);
    setSlotParameter (ParameterIndex::samplePitch2, linkBackup.pitch);
    setSlotParameter (ParameterIndex::sampleGain2, linkBackup.gain);
    setSlotParameter (ParameterIndex::sampleStart2, linkBackup.start);
    setSampleLoop (linkBackup.loop, 1);
    setSamplePath (1, linkBackup.path);
    reloadSampleSlots (2);
}

void VemoProcessor::reloadSampleSlots (int slotMask, const std::function<bool()>& shouldStop)
{
    const juce::ScopedLock sl (slotLock);
    if (shouldStop && shouldStop())
        return;

    // Both files are read first; the audio thread is held off only for the swap.
    std::array<DecodedSample, 2> decoded;
    for (int slot = 0; slot < 2; ++slot)
        if ((slotMask & (1 << slot)) != 0)
            decoded[(size_t) slot] = decodeSample (getSamplePath (slot), slot, false);

    ProcessingHold hold (*this);
    stopAllNotes();

    for (int slot = 0; slot < 2; ++slot)
    {
        if ((slotMask & (1 << slot)) == 0)
            continue;

        // A slot that cannot be opened keeps its previous sound, and the next slot waits.
        if (decoded[(size_t) slot].sound == nullptr || sampleSynths[(size_t) slot] == nullptr)
        {
            sampleReaders[(size_t) slot].reset();
            break;
        }
        installDecodedSample (slot, std::move (decoded[(size_t) slot]));
    }
}

void VemoProcessor::startBackgroundReload (int slotMask)
{
    sampleLoader.requestReload (slotMask < 0 ? selectedSlotMask() : slotMask);
}

//==============================================================================
void VemoProcessor::askToLocateMissingSample (int slot, const juce::String& missingPath)
{
    const auto name = StoredPaths::fileNameOf (missingPath);
    const auto fullPath = juce::File::isAbsolutePath (missingPath) ? juce::File (missingPath).getFullPathName() : missingPath;

    // The box may be asked for from the host's thread or during construction; it is
    // always shown on the message thread, and only while this processor lives.
    juce::WeakReference<VemoProcessor> weakThis (this);
    juce::MessageManager::callAsync ([weakThis, slot, name, fullPath] {
        auto* processor = weakThis.get();
        if (processor == nullptr)
            return;

        if (processor->showMissingSampleBox)
        {
            processor->showMissingSampleBox (slot, name, fullPath);
            return;
        }

        AlertQueue::Alert alert;
        alert.icon = juce::MessageBoxIconType::WarningIcon;
        alert.title = juce::translate ("Sample not found");
        alert.message = juce::translate ("The sample") + " \"" + name + "\" " + juce::translate ("doesn't exists.") + "\n\n"
                        + juce::translate ("Original path:") + " " + fullPath + "\n\n" + juce::translate ("Do you want to locate it?");
        alert.buttons = { juce::translate ("OK"), juce::translate ("Cancel") };
        // Restoring the same state again while its question is open asks nothing new.
        alert.key = "missing sample " + juce::String (slot) + " " + fullPath;
        alert.onResult = [weakThis, slot, name] (int result) {
            if (slot == 0)
                onSampleNotFoundSlot0 (result, weakThis.get(), name);
            else
                onSampleNotFoundSlot1 (result, weakThis.get(), name);
        };
        processor->alerts.post (std::move (alert));
    });
}

void VemoProcessor::onSampleNotFoundSlot0 (int result, VemoProcessor* processor, const juce::String& fileName)
{
    onSampleNotFound (result, processor, 0, fileName);
}

void VemoProcessor::onSampleNotFoundSlot1 (int result, VemoProcessor* processor, const juce::String& fileName)
{
    onSampleNotFound (result, processor, 1, fileName);
}

void VemoProcessor::onSampleNotFound (int result, VemoProcessor* processor, int slot, const juce::String& fileName)
{
    if (result != 0 && processor != nullptr)
        processor->requestLocate (slot, fileName);
}

void VemoProcessor::requestLocate (int slot, const juce::String& fileName)
{
    const auto slot0Path = getSamplePath (0);
    const auto startFolder = juce::File::isAbsolutePath (slot0Path) ? juce::File (slot0Path).getParentDirectory() : juce::File();

    // Both formats load, so both are offered.
    locateChooser = std::make_unique<juce::FileChooser> (juce::translate ("Locate") + " " + fileName + "...", startFolder,
                                                         "*.wav;*.aif;*.aiff");
    juce::WeakReference<VemoProcessor> weakThis (this);
    locateChooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                                [weakThis, slot] (const juce::FileChooser& chooser) {
                                    if (auto* processor = weakThis.get())
                                        processor->onLocateResult (slot, chooser.getResult());
                                });
}

void VemoProcessor::onLocateResult (int slot, const juce::File& chosen)
{
    if (slot != 0 && slot != 1)
        return;

    if (chosen != juce::File() && chosen.existsAsFile())
    {
        // The located file passes the same check as a dropped one; a refused one leaves
        // the slot as the restore left it.
        if (const auto refusal = checkSampleFile (chosen.getFullPathName()); refusal != SampleRefusal::none)
        {
            postSampleRefusal (refusal);
            return;
        }
        {
            const juce::ScopedLock sl (slotLock);
            setSamplePath (slot, chosen.getFullPathName());
        }
        // The located slot is reloaded whichever slots the sample mode selects: a
        // located file that never loads would be the user's work lost.
        startBackgroundReload (1 << slot);
    }
    else
    {
        clearSampleSlot (slot);
    }
}
