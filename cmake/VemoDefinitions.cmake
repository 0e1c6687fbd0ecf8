# Compile definitions every JUCE target of this project shares.
set(VEMO_JUCE_DEFINITIONS
  JUCE_WEB_BROWSER=0
  JUCE_USE_CURL=1
  JUCE_LOAD_CURL_SYMBOLS_LAZILY=1
  JUCE_VST3_CAN_REPLACE_VST2=0
  JUCE_VST3_EMULATE_MIDI_CC_WITH_PARAMETERS=0
  JUCE_DISPLAY_SPLASH_SCREEN=0
  JUCE_REPORT_APP_USAGE=0
  JUCE_USE_FLAC=1
  JUCE_USE_OGGVORBIS=0
  JUCE_STRICT_REFCOUNTEDPOINTER=1
  JUCE_MODAL_LOOPS_PERMITTED=0
  FST_DONT_DEPRECATE_UNKNOWN=1
  # The product's name and version as the project() call gives them, for the code's
  # own texts (the About window, the state, the update check).
  VEMO_PRODUCT_NAME="${PROJECT_NAME}"
  VEMO_VERSION_TEXT="${PROJECT_VERSION}")

# The product's own sources, compiled once into the plug-in's shared code.
file(GLOB VEMO_PRODUCT_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/engine/*.cpp
  ${CMAKE_SOURCE_DIR}/state/*.cpp
  ${CMAKE_SOURCE_DIR}/vornik/*.cpp
  ${CMAKE_SOURCE_DIR}/editor/*.cpp
  ${CMAKE_SOURCE_DIR}/notifications/*.cpp)

# Sources still being written elsewhere stay out of the build until they land.
if(VEMO_EXCLUDED_SOURCES)
  foreach(excluded IN LISTS VEMO_EXCLUDED_SOURCES)
    list(FILTER VEMO_PRODUCT_SOURCES EXCLUDE REGEX "/${excluded}$")
  endforeach()
endif()
