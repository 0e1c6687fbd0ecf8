/*
 * Presents FST's header with the names, layouts and numbers that JUCE and VST2 hosts work with.
 * The preprocessor does it in a fixed order: macros rename chosen names while fst.h is read,
 * #undef gives the names back, and the guarded block at the end declares them anew. The three
 * lists belong together, so a name added to one needs its entry in the other two. Other FST
 * declarations, such as VstSpeakerProperties and AudioMasterOpcodesX, pass through under their own
 * names, and the block at the end builds on them.
 */
#pragma once
// Wraps FST's VST2 interface declarations and mends what hosts and plug-ins would
// otherwise disagree on.
//
// Two of FST's structures are shorter than the ones VST2 hosts and plug-ins exchange, and
// JUCE (plug-in and host side) writes to the full size:
// - VstSpeakerArrangement: FST has a flexible array; hosts pass eight embedded entries;
// - VstPinProperties: FST stops after the short label; hosts reserve 48 more bytes, and
//   JUCE writes the short label with its terminating zero one byte past FST's end.
// FST's declarations are renamed away and the full layouts declared in their place;
// the offsets of every field stay as FST has them.
//
// FST numbers the opcodes and constants it has no number for from 100000 up and gives
// the pin flags the value 0. JUCE's wrapper then never recognises a host's bypass, tail
// or MIDI channel-count request, sends display-update and I/O-changed calls no host
// understands, and describes a stereo output as two mono pins. Each such name is renamed
// away here and declared again with the number the hosts use.
#define FST2VST 1
// The macros must come before the #include, and that must be the first time the source file reads
// fst.h. Had it been read earlier under its own names, those would clash with the declarations
// further down. Inside fst.h the macro replaces each mention of the name, so whatever uses the
// struct there refers to the renamed one.
#define VstSpeakerArrangement VemoFstFlexibleSpeakerArrangement
// After the include both layouts exist side by side as unrelated types. C++ needs a cast to turn a
// pointer to one into a pointer to the other.
#define VstPinProperties VemoFstShortPinProperties
// From here on each macro moves one FST constant out of the way. Without it the name would be
// declared twice in the same scope, once by fst.h and once below, and compilation would stop.
#define audioMasterIdle VemoFstUnnumbered_audioMasterIdle
#define audioMasterPinConnected VemoFstUnnumbered_audioMasterPinConnected
#define audioMasterSetTime VemoFstUnnumbered_audioMasterSetTime
#define audioMasterGetNumAutomatableParameters VemoFstUnnumbered_audioMasterGetNumAutomatableParameters
#define audioMasterGetParameterQuantization VemoFstUnnumbered_audioMasterGetParameterQuantization
#define audioMasterIOChanged VemoFstUnnumbered_audioMasterIOChanged
#define audioMasterNeedIdle VemoFstUnnumbered_audioMasterNeedIdle
#define audioMasterGetInputLatency VemoFstUnnumbered_audioMasterGetInputLatency
#define audioMasterGetOutputLatency VemoFstUnnumbered_audioMasterGetOutputLatency
#define audioMasterGetPreviousPlug VemoFstUnnumbered_audioMasterGetPreviousPlug
#define audioMasterGetNextPlug VemoFstUnnumbered_audioMasterGetNextPlug
#define audioMasterWillReplaceOrAccumulate VemoFstUnnumbered_audioMasterWillReplaceOrAccumulate
#define audioMasterGetAutomationState VemoFstUnnumbered_audioMasterGetAutomationState
#define audioMasterOfflineStart VemoFstUnnumbered_audioMasterOfflineStart
#define audioMasterOfflineRead VemoFstUnnumbered_audioMasterOfflineRead
#define audioMasterOfflineWrite VemoFstUnnumbered_audioMasterOfflineWrite
#define audioMasterOfflineGetCurrentPass VemoFstUnnumbered_audioMasterOfflineGetCurrentPass
#define audioMasterOfflineGetCurrentMetaPass VemoFstUnnumbered_audioMasterOfflineGetCurrentMetaPass
#define audioMasterSetOutputSampleRate VemoFstUnnumbered_audioMasterSetOutputSampleRate
#define audioMasterGetOutputSpeakerArrangement VemoFstUnnumbered_audioMasterGetOutputSpeakerArrangement
#define audioMasterVendorSpecific VemoFstUnnumbered_audioMasterVendorSpecific
#define audioMasterSetIcon VemoFstUnnumbered_audioMasterSetIcon
#define audioMasterGetLanguage VemoFstUnnumbered_audioMasterGetLanguage
#define audioMasterOpenWindow VemoFstUnnumbered_audioMasterOpenWindow
#define audioMasterCloseWindow VemoFstUnnumbered_audioMasterCloseWindow
#define audioMasterGetDirectory VemoFstUnnumbered_audioMasterGetDirectory
#define audioMasterUpdateDisplay VemoFstUnnumbered_audioMasterUpdateDisplay
#define audioMasterOpenFileSelector VemoFstUnnumbered_audioMasterOpenFileSelector
#define audioMasterCloseFileSelector VemoFstUnnumbered_audioMasterCloseFileSelector
#define audioMasterEditFile VemoFstUnnumbered_audioMasterEditFile
#define audioMasterGetChunkFile VemoFstUnnumbered_audioMasterGetChunkFile
#define audioMasterGetInputSpeakerArrangement VemoFstUnnumbered_audioMasterGetInputSpeakerArrangement
// Opcodes a host sends to the plug-in; the ones above go from the plug-in to the host. The two
// sets are numbered separately, so 20 is effEditTop here and audioMasterGetPreviousPlug there.
#define effEditDraw VemoFstUnnumbered_effEditDraw
#define effEditMouse VemoFstUnnumbered_effEditMouse
#define effEditTop VemoFstUnnumbered_effEditTop
#define effEditSleep VemoFstUnnumbered_effEditSleep
#define effConnectInput VemoFstUnnumbered_effConnectInput
#define effConnectOutput VemoFstUnnumbered_effConnectOutput
#define effSetBypass VemoFstUnnumbered_effSetBypass
#define effGetTailSize VemoFstUnnumbered_effGetTailSize
#define effIdle VemoFstUnnumbered_effIdle
#define effKeysRequired VemoFstUnnumbered_effKeysRequired
#define effBeginSetProgram VemoFstUnnumbered_effBeginSetProgram
#define effEndSetProgram VemoFstUnnumbered_effEndSetProgram
#define effGetNumMidiInputChannels VemoFstUnnumbered_effGetNumMidiInputChannels
#define effGetNumMidiOutputChannels VemoFstUnnumbered_effGetNumMidiOutputChannels
// Values for the type field of a whole VstSpeakerArrangement. They are compared with what the
// other side of the interface sends, so a number private to FST would never match.
#define kSpeakerArrStereoSurround VemoFstUnnumbered_kSpeakerArrStereoSurround
#define kSpeakerArrStereoCenter VemoFstUnnumbered_kSpeakerArrStereoCenter
#define kSpeakerArrStereoSide VemoFstUnnumbered_kSpeakerArrStereoSide
#define kSpeakerArrStereoCLfe VemoFstUnnumbered_kSpeakerArrStereoCLfe
#define kSpeakerArr30Cine VemoFstUnnumbered_kSpeakerArr30Cine
#define kSpeakerArr30Music VemoFstUnnumbered_kSpeakerArr30Music
#define kSpeakerArr31Cine VemoFstUnnumbered_kSpeakerArr31Cine
#define kSpeakerArr31Music VemoFstUnnumbered_kSpeakerArr31Music
#define kSpeakerArr40Cine VemoFstUnnumbered_kSpeakerArr40Cine
#define kSpeakerArr40Music VemoFstUnnumbered_kSpeakerArr40Music
#define kSpeakerArr41Cine VemoFstUnnumbered_kSpeakerArr41Cine
#define kSpeakerArr41Music VemoFstUnnumbered_kSpeakerArr41Music
#define kSpeakerArr50 VemoFstUnnumbered_kSpeakerArr50
#define kSpeakerArr51 VemoFstUnnumbered_kSpeakerArr51
#define kSpeakerArr60Cine VemoFstUnnumbered_kSpeakerArr60Cine
#define kSpeakerArr60Music VemoFstUnnumbered_kSpeakerArr60Music
#define kSpeakerArr61Cine VemoFstUnnumbered_kSpeakerArr61Cine
#define kSpeakerArr61Music VemoFstUnnumbered_kSpeakerArr61Music
#define kSpeakerArr70Cine VemoFstUnnumbered_kSpeakerArr70Cine
#define kSpeakerArr70Music VemoFstUnnumbered_kSpeakerArr70Music
#define kSpeakerArr71Cine VemoFstUnnumbered_kSpeakerArr71Cine
#define kSpeakerArr71Music VemoFstUnnumbered_kSpeakerArr71Music
#define kSpeakerArr80Cine VemoFstUnnumbered_kSpeakerArr80Cine
#define kSpeakerArr80Music VemoFstUnnumbered_kSpeakerArr80Music
#define kSpeakerArr81Cine VemoFstUnnumbered_kSpeakerArr81Cine
#define kSpeakerArr81Music VemoFstUnnumbered_kSpeakerArr81Music
#define kSpeakerC VemoFstUnnumbered_kSpeakerC
// A macro replaces whole tokens only. This line leaves kSpeakerLfe2 untouched, which is why that
// name has a line of its own.
#define kSpeakerLfe VemoFstUnnumbered_kSpeakerLfe
#define kSpeakerLs VemoFstUnnumbered_kSpeakerLs
#define kSpeakerRs VemoFstUnnumbered_kSpeakerRs
#define kSpeakerLc VemoFstUnnumbered_kSpeakerLc
#define kSpeakerRc VemoFstUnnumbered_kSpeakerRc
#define kSpeakerS VemoFstUnnumbered_kSpeakerS
#define kSpeakerSl VemoFstUnnumbered_kSpeakerSl
#define kSpeakerSr VemoFstUnnumbered_kSpeakerSr
#define kSpeakerTm VemoFstUnnumbered_kSpeakerTm
#define kSpeakerTfl VemoFstUnnumbered_kSpeakerTfl
#define kSpeakerTfc VemoFstUnnumbered_kSpeakerTfc
#define kSpeakerTfr VemoFstUnnumbered_kSpeakerTfr
#define kSpeakerTrl VemoFstUnnumbered_kSpeakerTrl
#define kSpeakerTrc VemoFstUnnumbered_kSpeakerTrc
#define kSpeakerTrr VemoFstUnnumbered_kSpeakerTrr
#define kSpeakerLfe2 VemoFstUnnumbered_kSpeakerLfe2
#define kSpeakerUndefined VemoFstUnnumbered_kSpeakerUndefined
#define kVstAutomationWriting VemoFstUnnumbered_kVstAutomationWriting
#define kVstAutomationReading VemoFstUnnumbered_kVstAutomationReading
// A flag of value 0 can be neither set nor tested: flags | 0 changes nothing, and flags & 0 is
// false whatever the flags hold.
#define kVstPinIsActive VemoFstUnnumbered_kVstPinIsActive
#define kVstPinIsStereo VemoFstUnnumbered_kVstPinIsStereo
#define kVstPinUseSpeaker VemoFstUnnumbered_kVstPinUseSpeaker
#define kVstSmpte24fps VemoFstUnnumbered_kVstSmpte24fps
#define kVstSmpte25fps VemoFstUnnumbered_kVstSmpte25fps
#define kVstSmpte2997fps VemoFstUnnumbered_kVstSmpte2997fps
#define kVstSmpte30fps VemoFstUnnumbered_kVstSmpte30fps
#define kVstSmpte2997dfps VemoFstUnnumbered_kVstSmpte2997dfps
#define kVstSmpte30dfps VemoFstUnnumbered_kVstSmpte30dfps
#define kVstSmpteFilm16mm VemoFstUnnumbered_kVstSmpteFilm16mm
#define kVstSmpteFilm35mm VemoFstUnnumbered_kVstSmpteFilm35mm
#define kVstSmpte239fps VemoFstUnnumbered_kVstSmpte239fps
#define kVstSmpte249fps VemoFstUnnumbered_kVstSmpte249fps
#define kVstSmpte599fps VemoFstUnnumbered_kVstSmpte599fps
#define kVstSmpte60fps VemoFstUnnumbered_kVstSmpte60fps
#define kVstLangEnglish VemoFstUnnumbered_kVstLangEnglish
// Each macro up to here must be undefined again before the declarations below. Were one still
// active, effIdle = 53 would expand to VemoFstUnnumbered_effIdle = 53 and declare FST's own
// constant a second time.
#define kVstProcessLevelUser VemoFstUnnumbered_kVstProcessLevelUser
#include <pluginterfaces/fst/fst.h>
#undef VstSpeakerArrangement
#undef VstPinProperties
#undef audioMasterIdle
#undef audioMasterPinConnected
#undef audioMasterSetTime
#undef audioMasterGetNumAutomatableParameters
#undef audioMasterGetParameterQuantization
#undef audioMasterIOChanged
#undef audioMasterNeedIdle
#undef audioMasterGetInputLatency
#undef audioMasterGetOutputLatency
#undef audioMasterGetPreviousPlug
#undef audioMasterGetNextPlug
#undef audioMasterWillReplaceOrAccumulate
#undef audioMasterGetAutomationState
#undef audioMasterOfflineStart
#undef audioMasterOfflineRead
#undef audioMasterOfflineWrite
#undef audioMasterOfflineGetCurrentPass
#undef audioMasterOfflineGetCurrentMetaPass
#undef audioMasterSetOutputSampleRate
#undef audioMasterGetOutputSpeakerArrangement
#undef audioMasterVendorSpecific
#undef audioMasterSetIcon
#undef audioMasterGetLanguage
#undef audioMasterOpenWindow
#undef audioMasterCloseWindow
#undef audioMasterGetDirectory
#undef audioMasterUpdateDisplay
#undef audioMasterOpenFileSelector
#undef audioMasterCloseFileSelector
#undef audioMasterEditFile
#undef audioMasterGetChunkFile
#undef audioMasterGetInputSpeakerArrangement
#undef effEditDraw
#undef effEditMouse
#undef effEditTop
#undef effEditSleep
#undef effConnectInput
#undef effConnectOutput
#undef effSetBypass
#undef effGetTailSize
#undef effIdle
#undef effKeysRequired
#undef effBeginSetProgram
#undef effEndSetProgram
#undef effGetNumMidiInputChannels
#undef effGetNumMidiOutputChannels
#undef kSpeakerArrStereoSurround
#undef kSpeakerArrStereoCenter
#undef kSpeakerArrStereoSide
#undef kSpeakerArrStereoCLfe
#undef kSpeakerArr30Cine
#undef kSpeakerArr30Music
#undef kSpeakerArr31Cine
#undef kSpeakerArr31Music
#undef kSpeakerArr40Cine
#undef kSpeakerArr40Music
#undef kSpeakerArr41Cine
#undef kSpeakerArr41Music
#undef kSpeakerArr50
#undef kSpeakerArr51
#undef kSpeakerArr60Cine
#undef kSpeakerArr60Music
#undef kSpeakerArr61Cine
#undef kSpeakerArr61Music
#undef kSpeakerArr70Cine
#undef kSpeakerArr70Music
#undef kSpeakerArr71Cine
#undef kSpeakerArr71Music
#undef kSpeakerArr80Cine
#undef kSpeakerArr80Music
#undef kSpeakerArr81Cine
#undef kSpeakerArr81Music
#undef kSpeakerC
#undef kSpeakerLfe
#undef kSpeakerLs
#undef kSpeakerRs
#undef kSpeakerLc
#undef kSpeakerRc
#undef kSpeakerS
#undef kSpeakerSl
#undef kSpeakerSr
#undef kSpeakerTm
#undef kSpeakerTfl
#undef kSpeakerTfc
#undef kSpeakerTfr
#undef kSpeakerTrl
#undef kSpeakerTrc
#undef kSpeakerTrr
#undef kSpeakerLfe2
#undef kSpeakerUndefined
#undef kVstAutomationWriting
#undef kVstAutomationReading
#undef kVstPinIsActive
#undef kVstPinIsStereo
#undef kVstPinUseSpeaker
#undef kVstSmpte24fps
#undef kVstSmpte25fps
#undef kVstSmpte2997fps
#undef kVstSmpte30fps
#undef kVstSmpte2997dfps
#undef kVstSmpte30dfps
#undef kVstSmpteFilm16mm
#undef kVstSmpteFilm35mm
#undef kVstSmpte239fps
#undef kVstSmpte249fps
#undef kVstSmpte599fps
#undef kVstSmpte60fps
#undef kVstLangEnglish
#undef kVstProcessLevelUser

#ifndef VEMO_VST2_FULL_LAYOUTS_DECLARED
# define VEMO_VST2_FULL_LAYOUTS_DECLARED 1
// Shared as raw memory between host and plug-in, so the order, types and sizes of the fields are
// fixed. Adding or moving a field would make the two sides read different bytes.
typedef struct VemoVstSpeakerArrangement_
{
    int type;
    // The array below has eight entries whatever this says, so a loop over the speakers has to
    // stop at eight even when the count is larger.
    int numChannels;
    // Being a real array, the entries count towards sizeof. A local or copied arrangement
    // therefore has room for all eight, where a flexible array would add none.
    VstSpeakerProperties speakers[8];
} VstSpeakerArrangement;

// Has the same fixed-layout rule as the struct above. With 4-byte ints the fields start at 0, 64,
// 68, 72 and 80, and the whole takes 64 + 4 + 4 + 8 + 48 = 128 bytes.
typedef struct VemoVstPinProperties_
{
    char label[64];
    // Holds the kVstPin flags declared below, combined with a bitwise or.
    int flags;
    // Takes one of the kSpeakerArr values, not one of the single-speaker values.
    int arrangementType;
    // Covers bytes 72 to 79. Eight characters and a terminating zero need nine bytes, so the zero
    // lands on byte 80, the first byte of future.
    char shortLabel[8];
    // Must stay even though nothing here names its contents: it takes the overflow of the short
    // label and brings the struct up to the size that callers write.
    char future[48];
} VstPinProperties;

// The host opcodes FST leaves unnumbered, typed as FST types its numbered ones (JUCE
// keeps them in variables of that type).
static const AudioMasterOpcodesX audioMasterIdle = (AudioMasterOpcodesX) 3;
// The cast is needed because C++ does not turn an int into an enum by itself. As static constants
// they belong to each source file separately, so including the header in many files causes no
// clash at link time.
static const AudioMasterOpcodesX audioMasterPinConnected = (AudioMasterOpcodesX) 4;
// The numbers have gaps, here from 4 to 9, so each one is written out. Counting on from the
// previous entry would give a wrong opcode.
static const AudioMasterOpcodesX audioMasterSetTime = (AudioMasterOpcodesX) 9;
static const AudioMasterOpcodesX audioMasterGetNumAutomatableParameters = (AudioMasterOpcodesX) 11;
static const AudioMasterOpcodesX audioMasterGetParameterQuantization = (AudioMasterOpcodesX) 12;
// The number itself is what reaches the host: a call made with this name arrives as 13, and the
// host knows nothing of the name.
static const AudioMasterOpcodesX audioMasterIOChanged = (AudioMasterOpcodesX) 13;
static const AudioMasterOpcodesX audioMasterNeedIdle = (AudioMasterOpcodesX) 14;
static const AudioMasterOpcodesX audioMasterGetInputLatency = (AudioMasterOpcodesX) 18;
static const AudioMasterOpcodesX audioMasterGetOutputLatency = (AudioMasterOpcodesX) 19;
static const AudioMasterOpcodesX audioMasterGetPreviousPlug = (AudioMasterOpcodesX) 20;
static const AudioMasterOpcodesX audioMasterGetNextPlug = (AudioMasterOpcodesX) 21;
static const AudioMasterOpcodesX audioMasterWillReplaceOrAccumulate = (AudioMasterOpcodesX) 22;
static const AudioMasterOpcodesX audioMasterGetAutomationState = (AudioMasterOpcodesX) 24;
static const AudioMasterOpcodesX audioMasterOfflineStart = (AudioMasterOpcodesX) 25;
static const AudioMasterOpcodesX audioMasterOfflineRead = (AudioMasterOpcodesX) 26;
static const AudioMasterOpcodesX audioMasterOfflineWrite = (AudioMasterOpcodesX) 27;
static const AudioMasterOpcodesX audioMasterOfflineGetCurrentPass = (AudioMasterOpcodesX) 28;
static const AudioMasterOpcodesX audioMasterOfflineGetCurrentMetaPass = (AudioMasterOpcodesX) 29;
static const AudioMasterOpcodesX audioMasterSetOutputSampleRate = (AudioMasterOpcodesX) 30;
static const AudioMasterOpcodesX audioMasterGetOutputSpeakerArrangement = (AudioMasterOpcodesX) 31;
static const AudioMasterOpcodesX audioMasterVendorSpecific = (AudioMasterOpcodesX) 35;
static const AudioMasterOpcodesX audioMasterSetIcon = (AudioMasterOpcodesX) 36;
// The answer to this call is a language code, such as kVstLangEnglish at the end of the header.
static const AudioMasterOpcodesX audioMasterGetLanguage = (AudioMasterOpcodesX) 38;
static const AudioMasterOpcodesX audioMasterOpenWindow = (AudioMasterOpcodesX) 39;
static const AudioMasterOpcodesX audioMasterCloseWindow = (AudioMasterOpcodesX) 40;
static const AudioMasterOpcodesX audioMasterGetDirectory = (AudioMasterOpcodesX) 41;
static const AudioMasterOpcodesX audioMasterUpdateDisplay = (AudioMasterOpcodesX) 42;
static const AudioMasterOpcodesX audioMasterOpenFileSelector = (AudioMasterOpcodesX) 45;
static const AudioMasterOpcodesX audioMasterCloseFileSelector = (AudioMasterOpcodesX) 46;
static const AudioMasterOpcodesX audioMasterEditFile = (AudioMasterOpcodesX) 47;
static const AudioMasterOpcodesX audioMasterGetChunkFile = (AudioMasterOpcodesX) 48;
static const AudioMasterOpcodesX audioMasterGetInputSpeakerArrangement = (AudioMasterOpcodesX) 49;

// The plug-in opcodes FST leaves unnumbered.
enum
{
    // A plain enum will do for these, since the dispatcher receives its opcode as an integer and
    // an unscoped enumerator converts to one without a cast. They can also serve as case labels.
    effEditDraw = 16,
    effEditMouse = 17,
    effEditTop = 20,
    effEditSleep = 21,
    effConnectInput = 31,
    effConnectOutput = 32,
    // A host's bypass request arrives as 44, so a switch over the opcode reaches the effSetBypass
    // case only while the name has this value.
    effSetBypass = 44,
    // Sits right beside effIdle at 53; a slip by one would answer one request with the other's
    // reply.
    effGetTailSize = 52,
    effIdle = 53,
    effKeysRequired = 57,
    effBeginSetProgram = 67,
    effEndSetProgram = 68,
    // The input and output requests are separate opcodes, 78 and 79, and each is answered on its
    // own.
    effGetNumMidiInputChannels = 78,
    effGetNumMidiOutputChannels = 79,
};

// The speaker arrangements FST leaves unnumbered.
enum
{
    // The values run without a gap from 2 to 27. 0 and 1 are not declared here, so they must not
    // be reused for a new entry.
    kSpeakerArrStereoSurround = 2,
    kSpeakerArrStereoCenter = 3,
    kSpeakerArrStereoSide = 4,
    kSpeakerArrStereoCLfe = 5,
    // From here the names come in pairs, with Cine on the even number and Music on the odd one
    // after it: 6 and 7, 8 and 9, and so on.
    kSpeakerArr30Cine = 6,
    kSpeakerArr30Music = 7,
    kSpeakerArr31Cine = 8,
    kSpeakerArr31Music = 9,
    kSpeakerArr40Cine = 10,
    kSpeakerArr40Music = 11,
    kSpeakerArr41Cine = 12,
    kSpeakerArr41Music = 13,
    // 50 and 51 have no Cine and Music forms. Together they fill one pair, 14 and 15, so the even
    // and odd pattern carries on at 16.
    kSpeakerArr50 = 14,
    kSpeakerArr51 = 15,
    kSpeakerArr60Cine = 16,
    kSpeakerArr60Music = 17,
    kSpeakerArr61Cine = 18,
    kSpeakerArr61Music = 19,
    kSpeakerArr70Cine = 20,
    kSpeakerArr70Music = 21,
    kSpeakerArr71Cine = 22,
    kSpeakerArr71Music = 23,
    kSpeakerArr80Cine = 24,
    kSpeakerArr80Music = 25,
    kSpeakerArr81Cine = 26,
    kSpeakerArr81Music = 27,
};

// The speakers FST leaves unnumbered.
enum
{
    // Names one speaker, not a whole arrangement, and the two sets overlap: 3 is kSpeakerC here
    // but kSpeakerArrStereoCenter above. Which set applies depends on the field being read.
    kSpeakerC = 3,
    kSpeakerLfe = 4,
    kSpeakerLs = 5,
    kSpeakerRs = 6,
    kSpeakerLc = 7,
    kSpeakerRc = 8,
    kSpeakerS = 9,
    kSpeakerSl = 10,
    kSpeakerSr = 11,
    kSpeakerTm = 12,
    kSpeakerTfl = 13,
    kSpeakerTfc = 14,
    kSpeakerTfr = 15,
    kSpeakerTrl = 16,
    kSpeakerTrc = 17,
    kSpeakerTrr = 18,
    kSpeakerLfe2 = 19,
    // The largest value a 32-bit signed int can hold, far from the speaker numbers 3 to 19, so it
    // cannot be taken for one of them.
    kSpeakerUndefined = 0x7fffffff,
};

// The time-info flags FST leaves unnumbered.
enum
{
    // Bits 6 and 7, so 64 and 128. Each is a single bit because the flags share one word with the
    // other time-info flags and must be set and tested independently.
    kVstAutomationWriting = 1 << 6,
    kVstAutomationReading = 1 << 7,
};

// The pin flags FST leaves unnumbered.
enum
{
    // The three bits can be combined: an active pin that is also stereo has 1 | 2 = 3, and adding
    // kVstPinUseSpeaker makes 7.
    kVstPinIsActive = 1 << 0,
    kVstPinIsStereo = 1 << 1,
    kVstPinUseSpeaker = 1 << 2,
};

// The SMPTE frame rates FST leaves unnumbered.
enum
{
    // These are codes and not rates: 24 fps is 0 and 60 fps is 13. A frame-rate field left at zero
    // therefore reads as 24 fps, and arithmetic needs a table from code to rate.
    kVstSmpte24fps = 0,
    kVstSmpte25fps = 1,
    kVstSmpte2997fps = 2,
    kVstSmpte30fps = 3,
    // The dfps codes differ from the fps codes of the same rate, 4 against 2 and 5 against 3, so
    // the two kinds must not be merged when mapping codes.
    kVstSmpte2997dfps = 4,
    kVstSmpte30dfps = 5,
    kVstSmpteFilm16mm = 6,
    kVstSmpteFilm35mm = 7,
    // The codes jump from 7 to 10, so a table indexed by them needs entries for 8 and 9 as well.
    kVstSmpte239fps = 10,
    kVstSmpte249fps = 11,
    kVstSmpte599fps = 12,
    kVstSmpte60fps = 13,
};

// The host answers FST leaves unnumbered.
enum
{
    kVstLangEnglish = 1,
    // Shares the value 1 with kVstLangEnglish without harm, as the two answer different host calls
    // and are never compared with each other.
    kVstProcessLevelUser = 1,
};

#endif
