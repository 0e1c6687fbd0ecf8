// vemo-host: drives a built plug-in with no display, for the tests and the demo.
//
//   vemo-host PLUGIN [options]
//     --list                 print every parameter: index, name, value, text
//     --set NAME=VALUE       set a parameter to a normalised value (NAME or index)
//     --set-text NAME=TEXT   set a parameter through the plug-in's own text parser
//     --pattern              play the built-in hi-hat groove
//     --note N[:VEL[:START[:LENGTH]]]  play one note (velocity 0..1, times in seconds)
//     --midi FILE            play a standard MIDI file (all tracks merged)
//     --seconds S            length of the render (default 4)
//     --rate HZ --block N    sample rate and block size (default 44100 and 512)
//     --blocks N,N,...       blocks of these sizes, over and over (uneven host blocks)
//     --mono                 render through a mono output bus
//     --out FILE.wav         write the render and print its length, peak and RMS (a render
//                            holding NaN or infinity is an error: nothing is written)
//     --load-state FILE      restore a state saved by --save-state before playing
//     --save-state FILE      save the plug-in's state after playing
//     --load-preset FILE     load a preset file (.qxp) before playing
//     --save-preset FILE     save the instance as a preset file after playing
//     --editor-snapshot FILE.png  open the editor off screen and write its picture
//     --scale S              the editor's scale for the snapshot (0.5 to 2, default 1)
#include <algorithm>
#include <cstdio>
#include <vector>

#include "EditorSnapshot.h"
#include "HeadlessHost.h"
#include "HitPattern.h"
#include "WavSummary.h"

namespace
{
int fail (const juce::String& message)
{
    std::fprintf (stderr, "vemo-host: %s\n", message.toRawUTF8());
    return 1;
}

bool splitAssignment (const juce::String& text, juce::String& name, juce::String& value)
{
    const int equals = text.indexOfChar ('=');
    if (equals <= 0)
        return false;
    name = text.substring (0, equals).trim();
    value = text.substring (equals + 1);
    return true;
}

juce::MidiMessageSequence noteFromText (const juce::String& text)
{
    juce::StringArray parts;
    parts.addTokens (text, ":", "");
    const int note = juce::jlimit (0, 127, parts[0].getIntValue());
    const float velocity = parts.size() > 1 ? (float) parts[1].getDoubleValue() : 1.0f;
    const double start = parts.size() > 2 ? parts[2].getDoubleValue() : 0.0;
    const double length = parts.size() > 3 ? parts[3].getDoubleValue() : 0.1;
    return HitPattern::singleNote (note, velocity, start, length);
}

// "100,37,375": the sizes in order; anything that is not a whole number of at most seven
// digits reads as 0.
std::vector<int> blockSizesFromText (const juce::String& text)
{
    juce::StringArray parts;
    parts.addTokens (text, ",", "");
    std::vector<int> sizes;
    for (const auto& part : parts)
    {
        const auto digits = part.trim();
        const bool readable = digits.isNotEmpty() && digits.length() <= 7 && digits.containsOnly ("0123456789");
        sizes.push_back (readable ? digits.getIntValue() : 0);
    }
    if (sizes.empty())
        sizes.push_back (0);
    return sizes;
}

bool readMidiFile (const juce::File& file, juce::MidiMessageSequence& events)
{
    juce::FileInputStream stream (file);
    juce::MidiFile midi;
    if (! stream.openedOk() || ! midi.readFrom (stream))
        return false;
    midi.convertTimestampTicksToSeconds();
    for (int track = 0; track < midi.getNumTracks(); ++track)
        events.addSequence (*midi.getTrack (track), 0.0);
    events.sort();
    return true;
}
} // namespace

int main (int argc, char* argv[])
{
    juce::ScopedJuceInitialiser_GUI juceInitialiser;

    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    if (args.isEmpty() || args[0].startsWith ("-"))
        return fail ("usage: vemo-host PLUGIN [--list] [--set NAME=VALUE] [--set-text NAME=TEXT] [--pattern] "
                     "[--note N[:VEL[:START[:LEN]]]] [--midi FILE] [--seconds S] [--rate HZ] [--block N] [--blocks N,N,...] [--mono] "
                     "[--out FILE.wav] [--load-state FILE] [--save-state FILE] [--load-preset FILE] [--save-preset FILE] "
                     "[--editor-snapshot FILE.png [--scale S]]");

    const juce::File pluginFile = juce::File::getCurrentWorkingDirectory().getChildFile (args[0]);
    double rate = 44100.0, seconds = 4.0;
    int block = 512;
    std::vector<int> blockSizes;
    for (int i = 1; i + 1 < args.size(); ++i)
    {
        if (args[i] == "--rate")
            rate = args[i + 1].getDoubleValue();
        if (args[i] == "--block")
            block = args[i + 1].getIntValue();
        if (args[i] == "--blocks")
            blockSizes = blockSizesFromText (args[i + 1]);
        if (args[i] == "--seconds")
            seconds = args[i + 1].getDoubleValue();
    }
    if (rate <= 0.0 || block <= 0 || seconds < 0.0)
        return fail ("rate, block and seconds must be positive");
    for (int size : blockSizes)
        if (size <= 0)
            return fail ("every size after --blocks must be a positive whole number");

    HeadlessHost host;
    if (const auto error = host.load (pluginFile, rate, blockSizes.empty() ? block : *std::max_element (blockSizes.begin(), blockSizes.end()));
        error.isNotEmpty())
        return fail (error);
    host.setBlockSizes (blockSizes);

    juce::MidiMessageSequence events;
    bool play = false, list = false, mono = false;
    juce::File outFile, saveStateFile, savePresetFile, snapshotFile;
    double snapshotScale = 1.0;

    for (int i = 1; i < args.size(); ++i)
    {
        const auto& option = args[i];
        const auto next = i + 1 < args.size() ? args[i + 1] : juce::String();
        juce::String name, value;

        if (option == "--list")
            list = true;
        else if (option == "--mono")
            mono = true;
        else if (option == "--pattern")
        {
            events.addSequence (HitPattern::hiHatGroove (seconds), 0.0);
            play = true;
        }
        else if (option == "--rate" || option == "--block" || option == "--blocks" || option == "--seconds")
            ++i;
        else if (option == "--note")
        {
            events.addSequence (noteFromText (next), 0.0);
            play = true;
            ++i;
        }
        else if (option == "--midi")
        {
            if (! readMidiFile (juce::File::getCurrentWorkingDirectory().getChildFile (next), events))
                return fail ("cannot read the MIDI file " + next);
            play = true;
            ++i;
        }
        else if (option == "--set" || option == "--set-text")
        {
            if (! splitAssignment (next, name, value))
                return fail ("expected NAME=VALUE after " + option);
            const bool found = option == "--set" ? host.setParameter (name, (float) value.getDoubleValue())
                                                 : host.setParameterFromText (name, value);
            if (! found)
                return fail ("no parameter named " + name);
            ++i;
        }
        else if (option == "--load-state")
        {
            juce::MemoryBlock state;
            if (! juce::File::getCurrentWorkingDirectory().getChildFile (next).loadFileAsData (state))
                return fail ("cannot read the state file " + next);
            host.restoreState (state);
            ++i;
        }
        else if (option == "--save-state")
        {
            saveStateFile = juce::File::getCurrentWorkingDirectory().getChildFile (next);
            ++i;
        }
        else if (option == "--save-preset")
        {
            savePresetFile = juce::File::getCurrentWorkingDirectory().getChildFile (next);
            ++i;
        }
        else if (option == "--load-preset")
        {
            if (const auto error = host.loadPresetFile (juce::File::getCurrentWorkingDirectory().getChildFile (next)); error.isNotEmpty())
                return fail (error);
            ++i;
        }
        else if (option == "--editor-snapshot")
        {
            snapshotFile = juce::File::getCurrentWorkingDirectory().getChildFile (next);
            ++i;
        }
        else if (option == "--scale")
        {
            snapshotScale = next.getDoubleValue();
            if (! (snapshotScale >= 0.5 && snapshotScale <= 2.0))
                return fail ("the scale must lie between 0.5 and 2");
            ++i;
        }
        else if (option == "--out")
        {
            outFile = juce::File::getCurrentWorkingDirectory().getChildFile (next);
            play = true;
            ++i;
        }
        else
            return fail ("unknown option " + option);
    }
    events.sort();

    if (play || outFile != juce::File())
    {
        const auto audio = host.render (events, (int) std::llround (seconds * rate), mono ? 1 : 2);
        const auto levels = WavSummary::measure (audio, rate);
        // A file would show such a render as silence; it is an error of the plug-in.
        if (const auto fault = WavSummary::faultOf (levels, rate); fault.isNotEmpty())
            return fail (fault);
        if (outFile != juce::File())
        {
            juce::String error;
            if (! WavSummary::writeWav (outFile, audio, rate, error))
                return fail (error);
            std::printf ("%s: %s\n", outFile.getFullPathName().toRawUTF8(), WavSummary::describe (levels, rate).toRawUTF8());
        }
    }

    if (list)
        for (const auto& row : host.listParameters())
            std::printf ("%d\t%s\t%.6f\t%s\n", row.index, row.name.toRawUTF8(), (double) row.value, row.text.toRawUTF8());

    if (saveStateFile != juce::File() && ! saveStateFile.replaceWithData (host.saveState().getData(), host.saveState().getSize()))
        return fail ("cannot write the state file " + saveStateFile.getFullPathName());

    if (savePresetFile != juce::File())
        if (const auto error = host.savePresetFile (savePresetFile); error.isNotEmpty())
            return fail (error);

    if (snapshotFile != juce::File())
    {
        juce::String error;
        const auto picture = EditorSnapshot::take (*host.getInstance(), snapshotScale, error);
        if (! picture.isValid())
            return fail ("no editor snapshot: " + error);
        snapshotFile.deleteFile();
        juce::FileOutputStream out (snapshotFile);
        juce::PNGImageFormat png;
        if (! out.openedOk() || ! png.writeImageToStream (picture, out))
            return fail ("cannot write the picture " + snapshotFile.getFullPathName());
        std::printf ("%s: %d x %d\n", snapshotFile.getFullPathName().toRawUTF8(), picture.getWidth(), picture.getHeight());
    }

    return 0;
}
