# The product's artwork: drawn by tools/artwork at build time and embedded in the
# shared code as the binary-data library vemo_artwork_data.
#
# The generator must run on the build machine, as an ordinary program. A plain native
# build makes it as one of its own targets. A cross build, and a sanitizer or fuzzing
# build (whose flags would reach the generator and its run at build time), either use
# the generator given by the cache variable VEMO_ARTWORK_GENERATOR or build one
# themselves, as a separate host project.
include(${CMAKE_SOURCE_DIR}/tools/artwork/ArtworkFiles.cmake)
set(VEMO_ARTWORK_GENERATOR "" CACHE FILEPATH "A native vemo_artwork_generator program (empty: build one)")

if(NOT CMAKE_CROSSCOMPILING AND NOT VEMO_SANITIZE AND NOT VEMO_FUZZ AND NOT VEMO_ARTWORK_GENERATOR)
  add_subdirectory(${CMAKE_SOURCE_DIR}/tools/artwork ${CMAKE_BINARY_DIR}/tools/artwork)
  set(vemo_artwork_program $<TARGET_FILE:vemo_artwork_generator>)
  set(vemo_artwork_depends vemo_artwork_generator)
elseif(VEMO_ARTWORK_GENERATOR)
  set(vemo_artwork_program ${VEMO_ARTWORK_GENERATOR})
  set(vemo_artwork_depends ${VEMO_ARTWORK_GENERATOR})
else()
  include(ExternalProject)
  set(vemo_artwork_host_dir ${CMAKE_BINARY_DIR}/artwork-host)
  set(vemo_artwork_program ${vemo_artwork_host_dir}/vemo_artwork_generator_artefacts/Release/vemo_artwork_generator)
  # The host project sees neither the cross toolchain nor the sanitizer flags; it gets
  # the launcher (ccache) of this build, if any.
  ExternalProject_Add(vemo_artwork_host
    SOURCE_DIR ${CMAKE_SOURCE_DIR}/tools/artwork
    BINARY_DIR ${vemo_artwork_host_dir}
    CMAKE_GENERATOR ${CMAKE_GENERATOR}
    CMAKE_ARGS
      -DCMAKE_BUILD_TYPE=Release
      -DCMAKE_C_COMPILER=cc
      -DCMAKE_CXX_COMPILER=c++
      -DCMAKE_CXX_COMPILER_LAUNCHER=${CMAKE_CXX_COMPILER_LAUNCHER}
      -DCMAKE_C_COMPILER_LAUNCHER=${CMAKE_C_COMPILER_LAUNCHER}
    BUILD_BYPRODUCTS ${vemo_artwork_program}
    INSTALL_COMMAND ""
    BUILD_ALWAYS TRUE)
  # The program file as well as the project: a target name only orders the steps, and
  # a rebuilt generator must redraw the artwork.
  set(vemo_artwork_depends vemo_artwork_host ${vemo_artwork_program})
endif()

set(vemo_artwork_dir ${CMAKE_BINARY_DIR}/artwork)
set(vemo_artwork_outputs ${VEMO_ARTWORK_FILES})
list(TRANSFORM vemo_artwork_outputs PREPEND ${vemo_artwork_dir}/)
add_custom_command(OUTPUT ${vemo_artwork_outputs}
  COMMAND ${vemo_artwork_program} ${vemo_artwork_dir} ${VEMO_ARTWORK_FILES}
  DEPENDS ${vemo_artwork_depends}
  COMMENT "Drawing the artwork"
  VERBATIM)
add_custom_target(vemo_artwork DEPENDS ${vemo_artwork_outputs})

# The framework's binary-data step, as juce_add_binary_data runs it, but over files
# that only exist once the generator has run, and rerun whenever one of them changes
# (juce_add_binary_data wants the files at configure time and watches only their list).
list(LENGTH VEMO_ARTWORK_FILES vemo_artwork_count)
set(vemo_artwork_code_dir ${CMAKE_BINARY_DIR}/artwork-code)
set(vemo_artwork_sources)
foreach(index RANGE 1 ${vemo_artwork_count})
  list(APPEND vemo_artwork_sources ${vemo_artwork_code_dir}/BinaryData${index}.cpp)
endforeach()
string(REPLACE ";" "\n" vemo_artwork_list "${vemo_artwork_outputs}")
file(MAKE_DIRECTORY ${vemo_artwork_code_dir})
file(WRITE ${vemo_artwork_code_dir}/input_file_list "${vemo_artwork_list}\n")
add_custom_command(OUTPUT ${vemo_artwork_sources} ${vemo_artwork_code_dir}/VemoArtworkData.h
  COMMAND juce::juceaide binarydata VemoArtworkData VemoArtworkData.h ${vemo_artwork_code_dir}
    ${vemo_artwork_code_dir}/input_file_list
  DEPENDS ${vemo_artwork_outputs} ${vemo_artwork_code_dir}/input_file_list
  COMMENT "Embedding the artwork"
  VERBATIM)
add_library(vemo_artwork_data STATIC ${vemo_artwork_sources} ${vemo_artwork_code_dir}/VemoArtworkData.h)
target_include_directories(vemo_artwork_data INTERFACE ${vemo_artwork_code_dir})
target_compile_features(vemo_artwork_data PRIVATE cxx_std_17)
