#pragma once
// Wraps FST's VST2 interface declarations. Two of FST's structures are shorter than the
// ones VST2 hosts and plug-ins exchange, and JUCE (plug-in and host side) writes to the
// full size:
// - VstSpeakerArrangement: FST has a flexible array; hosts pass eight embedded entries;
// - VstPinProperties: FST stops after the short label; hosts reserve 48 more bytes, and
//   JUCE writes the short label with its terminating zero one byte past FST's end.
// FST's declarations are renamed away and the full layouts declared in their place;
// the offsets of every field stay as FST has them.
#define FST2VST 1
#define VstSpeakerArrangement VemoFstFlexibleSpeakerArrangement
#define VstPinProperties VemoFstShortPinProperties
#include <pluginterfaces/fst/fst.h>
#undef VstSpeakerArrangement
#undef VstPinProperties

#ifndef VEMO_VST2_FULL_LAYOUTS_DECLARED
#define VEMO_VST2_FULL_LAYOUTS_DECLARED 1
typedef struct VemoVstSpeakerArrangement_
{
    int type;
    int numChannels;
    VstSpeakerProperties speakers[8];
} VstSpeakerArrangement;

typedef struct VemoVstPinProperties_
{
    char label[64];
    int flags;
    int arrangementType;
    char shortLabel[8];
    char future[48];
} VstPinProperties;
#endif
