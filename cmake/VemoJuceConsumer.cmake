# JUCE compiles its module sources into the target that links the modules, and links
# them privately. A target that links such a library (the tests, the command-line
# host) needs the library's include directories and compile definitions as well.
function(vemo_export_juce_usage library)
  target_include_directories(${library} INTERFACE
    $<TARGET_PROPERTY:${library},INCLUDE_DIRECTORIES>
    /usr/share/juce/modules)
  target_compile_definitions(${library} INTERFACE
    $<TARGET_PROPERTY:${library},COMPILE_DEFINITIONS>)
endfunction()
