# What the Windows build (MinGW-w64, cross-compiled from Linux with
# cmake/mingw-w64-x86_64.cmake) does differently. Included from the top level only
# when building for Windows; the Linux build never reads this file.

option(VEMO_WINDOWS_CLAP "Build the CLAP deliverable in the Windows build" ON)
option(VEMO_BUILD_WINE_TESTS "Build the Windows test programs run under Wine (tests/windows)" ON)
# The headless host loads CLAP plug-ins whether or not the CLAP deliverable is built;
# it finds the CLAP headers where plugin/clap would have set them.
if(NOT VEMO_WINDOWS_CLAP)
  set(VEMO_CLAP_INCLUDE_DIR /usr/share/dpf/distrho/src CACHE PATH "Folder holding the clap/ interface headers")
endif()

# Debian has no MinGW FLAC or Vorbis, and the product reads only WAV and AIFF, so the
# framework's FLAC reader is left out of the Windows build.
list(REMOVE_ITEM VEMO_JUCE_DEFINITIONS JUCE_USE_FLAC=1 JUCE_USE_OGGVORBIS=1)
list(APPEND VEMO_JUCE_DEFINITIONS JUCE_USE_FLAC=0 JUCE_USE_OGGVORBIS=0)

# Debian's JUCE never compiles its bundled image libraries and links the system ones
# through pkg-config on Linux only. For Windows they are static MinGW builds made by
# tools/install-windows-deps.sh, found through the toolchain's find root.
find_path(VEMO_PNG_INCLUDE_DIR png.h REQUIRED)
find_path(VEMO_JPEG_INCLUDE_DIR jpeglib.h REQUIRED)
find_library(VEMO_PNG_LIBRARY NAMES libpng.a libpng16.a REQUIRED)
find_library(VEMO_JPEG_LIBRARY NAMES libjpeg.a REQUIRED)
find_library(VEMO_ZLIB_LIBRARY NAMES libz.a REQUIRED)
if(NOT EXISTS ${VEMO_JPEG_INCLUDE_DIR}/jpegint.h)
  message(FATAL_ERROR "jpegint.h missing beside ${VEMO_JPEG_INCLUDE_DIR}/jpeglib.h: run tools/install-windows-deps.sh")
endif()
target_include_directories(vemo_codec_libs INTERFACE ${VEMO_PNG_INCLUDE_DIR} ${VEMO_JPEG_INCLUDE_DIR})
# zlib after libpng: static archives are searched in order.
target_link_libraries(vemo_codec_libs INTERFACE ${VEMO_PNG_LIBRARY} ${VEMO_JPEG_LIBRARY} ${VEMO_ZLIB_LIBRARY})

# A Release DLL ships without its symbol table (it would double the size).
add_link_options($<$<CONFIG:Release>:-s>)

# Adjustments to targets defined in plugin/ and tools/, once they exist.
function(vemo_windows_adjust_targets)
  # The common Documents folder comes from the shell (SHGetSpecialFolderPathW).
  target_link_libraries(Vemo PRIVATE shell32)

  # MinGW names modules lib<name>.dll; a Windows host expects Vemo.dll.
  set_target_properties(Vemo_VST PROPERTIES PREFIX "")

  # The headless host's CLAP loader is written against dlopen; the compatibility
  # header maps it onto LoadLibrary so the same host runs under Wine and Windows.
  if(TARGET vemo_headless_host)
    target_include_directories(vemo_headless_host PRIVATE ${CMAKE_SOURCE_DIR}/tools/windows/compat)
  endif()
endfunction()
