// Opening folders and web addresses: the opener gets the name as one argument, never
// through a shell, whatever characters the name holds.
#include <gtest/gtest.h>

#include "vornik/DesktopLauncher.h"
#include "FakeOpener.h"
#include "editor/SampleDisplayName.h"
#include "TestSamples.h"

TEST (DesktopLauncher, AFolderNameWithShellCharactersIsPassedAsOneArgument)
{
    FakeOpener opener;
    const auto trap = opener.folder.getChildFile ("ran");
    // Under a shell, the quote, the $(), the backticks and the semicolon would each give touch a
    // chance to create the trap file. The trap's path contains slashes, so this is a chain of
    // nested folders, and createDirectory makes the parents as well.
    const auto hostile = opener.folder.getChildFile ("samples \"$(touch " + trap.getFullPathName() + ")\" `touch "
                                                     + trap.getFullPathName() + "`; touch " + trap.getFullPathName());
    ASSERT_TRUE (hostile.createDirectory());

    ASSERT_TRUE (DesktopLauncher::revealFolder (hostile));
    EXPECT_EQ (opener.recorded(), hostile.getFullPathName() + "\n");
    // A command started by mistake would run on its own time; without the pause the check could
    // come before it had created the file.
    juce::Thread::sleep (100);
    EXPECT_FALSE (trap.exists()) << "no part of the name ran as a command";
}

TEST (DesktopLauncher, OnlyExistingFoldersAndWebAddressesAreOpened)
{
    juce::StringArray seen;
    // Records the command instead of starting a program, so seen stays empty for as long as every
    // request is refused.
    DesktopLauncher::setProgramStarter ([&] (const juce::StringArray& command) {
        seen = command;
        return true;
    });
    const auto folder = TestSamples::freshFolder ("DesktopLauncherFolders");

    EXPECT_FALSE (DesktopLauncher::revealFolder (folder.getChildFile ("missing")));
    EXPECT_FALSE (DesktopLauncher::revealFolder (juce::File()));
    EXPECT_FALSE (DesktopLauncher::openAddress ("file:///etc/passwd"));
    EXPECT_FALSE (DesktopLauncher::openAddress ("/usr/bin/xterm"));
    EXPECT_TRUE (seen.isEmpty());

    EXPECT_TRUE (DesktopLauncher::openAddress ("https://example.org/a?b=$(c)"));
    EXPECT_EQ (seen, juce::StringArray ({ "xdg-open", "https://example.org/a?b=$(c)" }));
    EXPECT_TRUE (DesktopLauncher::revealFolder (folder));
    EXPECT_EQ (seen.joinIntoString ("|"), "xdg-open|" + folder.getFullPathName());
    // The starter refers to the local seen, so it must not outlive this test.
    DesktopLauncher::resetProgramStarter();
}

TEST (SampleDisplayName, TheNameAfterTheLastSeparatorWithoutItsEnding)
{
    struct Case
    {
        const char* path;
        const char* shown;
    };
    // Only the last ending goes, a dot in a folder name is no ending, and a name whose only dot
    // comes first leaves nothing.
    const Case cases[] = {
        { "/home/u/Samples/hat.long.wav", "hat.long" },
        { "/home/u/Samples/hat", "hat" },
        { "/home/u/Sam.ples/hat", "hat" },
        { "hat.wav", "hat" },
        { "plain", "plain" },
        { "", "" },
        { "/home/u/.hidden", "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (sampleDisplayName (c.path), juce::String (c.shown)) << c.path;
}

TEST (SampleDisplayName, SampleEndingsInAnyCase)
{
    for (const char* yes : { "a.wav", "b.WAV", "c.aif", "d.AIFF", "e.Aiff" })
        EXPECT_TRUE (hasSampleFileEnding (yes)) << yes;
    // The dot is required and the whole ending must match: "b.wave" and "c.aifc" merely begin like
    // accepted ones.
    for (const char* no : { "a.txt", "wav", "b.wave", "c.aifc", "" })
        EXPECT_FALSE (hasSampleFileEnding (no)) << no;
}
