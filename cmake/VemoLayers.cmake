# The product's code is built in layers, one object library per folder, each linking
# only the layers below it (see docs/layout.md):
#   vemo_dsp -> vemo_voices -> vemo_processor -> vemo_state -> vemo_vornik
#     -> vemo_notifications -> vemo_editor -> the plug-in's shared code (Vemo)
# The framework's module sources compile once, inside Vemo (juce_add_plugin's shared
# code target), with its definitions. Every layer compiles with exactly Vemo's include
# folders, definitions and options, so the framework's headers mean the same in every
# object; the objects are linked into Vemo, which the format targets wrap.
add_library(vemo_juce_usage INTERFACE)
target_include_directories(vemo_juce_usage INTERFACE $<TARGET_PROPERTY:Vemo,INCLUDE_DIRECTORIES>)
target_compile_definitions(vemo_juce_usage INTERFACE $<TARGET_PROPERTY:Vemo,COMPILE_DEFINITIONS>)
target_compile_options(vemo_juce_usage INTERFACE $<TARGET_PROPERTY:Vemo,COMPILE_OPTIONS>)

# Our own code builds warning-free; the framework's module sources (compiled in Vemo)
# keep the framework's own flags, as GCC warns inside the framework itself.
set(VEMO_OWN_WARNINGS -Wall -Wextra -Werror)

function(vemo_add_layer layer)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;BELOW")
  add_library(${layer} OBJECT ${arg_SOURCES})
  target_link_libraries(${layer} PUBLIC vemo_juce_usage ${arg_BELOW})
  target_compile_options(${layer} PRIVATE ${VEMO_OWN_WARNINGS})
  # As the shared code compiles: its symbols stay inside each plug-in binary, so two
  # formats loaded into one host never bind to each other's code.
  set_target_properties(${layer} PROPERTIES
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
  set_property(GLOBAL APPEND PROPERTY VEMO_LAYERS ${layer})
endfunction()

# Links every layer's objects into the shared code.
function(vemo_link_layers target)
  get_property(layers GLOBAL PROPERTY VEMO_LAYERS)
  foreach(layer IN LISTS layers)
    target_sources(${target} PRIVATE $<TARGET_OBJECTS:${layer}>)
  endforeach()
endfunction()

# A wrong include fails the build: the shared code waits for the layer check.
add_custom_target(vemo_layer_check ALL
  COMMAND ${CMAKE_SOURCE_DIR}/tools/check-layers.sh ${CMAKE_SOURCE_DIR}
  COMMENT "Checking that every product include follows the layer order"
  VERBATIM)
