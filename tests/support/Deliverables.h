#pragma once

#include <string>

#include <gtest/gtest.h>

// The built deliverables that the hosting tests load: the format's name as the headless
// host reports it, and the built file. The paths come from the test target.
struct Deliverable
{
    const char* format;
    const char* path;
};

inline std::string deliverableName (const testing::TestParamInfo<Deliverable>& info) { return info.param.format; }

inline const Deliverable everyDeliverable[] = {
    { "VST3", VEMO_VST3_PATH },
    { "VST", VEMO_VST2_PATH },
#ifdef VEMO_CLAP_PATH
    { "CLAP", VEMO_CLAP_PATH },
#endif
};
