# Cross-compiling for 64-bit Windows with Debian's MinGW-w64 (posix threads flavour,
# which std::thread and std::mutex need).
#
#   cmake -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
#         -DJUCE_DIR=/usr/lib/x86_64-linux-gnu/cmake/JUCE-7.0.5 ...
#
# Libraries Debian does not ship for MinGW (libpng, libjpeg) come from a prefix of our
# own, built by tools/install-windows-deps.sh: VEMO_WIN_DEPS_PREFIX (or the
# environment's VEMO_WIN_DEPS), build/win-deps in the source tree by default.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(vemo_mingw_triplet x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${vemo_mingw_triplet}-gcc-posix)
set(CMAKE_CXX_COMPILER ${vemo_mingw_triplet}-g++-posix)
set(CMAKE_RC_COMPILER ${vemo_mingw_triplet}-windres)
# The GCC wrappers load the LTO plug-in; a plain ar would write archives whose LTO
# objects the linker cannot see.
set(CMAKE_AR ${vemo_mingw_triplet}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${vemo_mingw_triplet}-gcc-ranlib-posix CACHE FILEPATH "")

if(NOT VEMO_WIN_DEPS_PREFIX)
  if(DEFINED ENV{VEMO_WIN_DEPS})
    set(VEMO_WIN_DEPS_PREFIX $ENV{VEMO_WIN_DEPS})
  else()
    get_filename_component(VEMO_WIN_DEPS_PREFIX ${CMAKE_CURRENT_LIST_DIR}/../build/win-deps ABSOLUTE)
  endif()
endif()
# try_compile projects read this file again; they need the same prefix.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES VEMO_WIN_DEPS_PREFIX)

set(CMAKE_FIND_ROOT_PATH /usr/${vemo_mingw_triplet} ${VEMO_WIN_DEPS_PREFIX})
# Build tools (juceaide, the code generators) are the host's; everything linked into a
# deliverable comes from the Windows side only.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# No MinGW runtime DLLs next to the plug-ins: a host loads one DLL and nothing else.
# Set here rather than as link options of a target, which would not reach the final
# DLL link through JUCE's shared-code library.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
