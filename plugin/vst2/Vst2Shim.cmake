# The VST2 interface headers come from Debian's fst-dev. JUCE expects the original
# fixed-size VstSpeakerArrangement, so a shim of ours wraps FST's headers; the shim
# reaches FST's folder through a link of its own so no system include path leaks in.
# FST is plain header text, the same for every target platform: a cross build takes it
# from the build machine, outside the toolchain's find root.
find_path(VEMO_FST_DIR fst.h PATHS /usr/include/pluginterfaces/vst2.x NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
set(VEMO_VST2_SHIM_ROOT ${CMAKE_BINARY_DIR}/vst2shim)
file(MAKE_DIRECTORY ${VEMO_VST2_SHIM_ROOT}/pluginterfaces/vst2.x)
foreach(header aeffect.h aeffectx.h)
  configure_file(${CMAKE_SOURCE_DIR}/plugin/vst2/shim/pluginterfaces/vst2.x/${header}
                 ${VEMO_VST2_SHIM_ROOT}/pluginterfaces/vst2.x/${header} COPYONLY)
endforeach()
file(CREATE_LINK ${VEMO_FST_DIR} ${VEMO_VST2_SHIM_ROOT}/pluginterfaces/fst SYMBOLIC)
juce_set_vst2_sdk_path(${VEMO_VST2_SHIM_ROOT})
