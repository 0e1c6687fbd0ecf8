# JUCE compiles its module sources into the target that links the modules, and links
# them privately. A target that links such a library (the tests, the command-line
# host) needs the library's include directories and compile definitions as well.
function(vemo_export_juce_usage library)
  set(definitions $<TARGET_PROPERTY:${library},COMPILE_DEFINITIONS>)
  if(WIN32)
    # Each format wrapper sets its own JucePlugin_Build_<format>. Passing on the shared
    # code's (every format on) would compile every wrapper into every DLL, and on
    # Windows their DllMain functions collide at link time.
    set(definitions $<FILTER:$<TARGET_GENEX_EVAL:${library},${definitions}>,EXCLUDE,JucePlugin_Build_|JUCE_SHARED_CODE>)
  endif()
  target_include_directories(${library} INTERFACE
    $<TARGET_PROPERTY:${library},INCLUDE_DIRECTORIES>
    /usr/share/juce/modules)
  target_compile_definitions(${library} INTERFACE ${definitions})
endfunction()
