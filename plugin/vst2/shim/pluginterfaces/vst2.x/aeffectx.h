#pragma once
// Wraps FST's VST2 interface declarations. FST declares VstSpeakerArrangement with a
// flexible array; JUCE (plug-in and host side) relies on the classic layout of eight
// embedded speaker entries, so FST's declaration is renamed away and the classic one
// declared in its place.
#define FST2VST 1
#define VstSpeakerArrangement VemoFstFlexibleSpeakerArrangement
#include <pluginterfaces/fst/fst.h>
#undef VstSpeakerArrangement

#ifndef VEMO_VST2_SPEAKER_ARRANGEMENT_DECLARED
#define VEMO_VST2_SPEAKER_ARRANGEMENT_DECLARED 1
typedef struct VemoVstSpeakerArrangement_
{
    int type;
    int numChannels;
    VstSpeakerProperties speakers[8];
} VstSpeakerArrangement;
#endif
