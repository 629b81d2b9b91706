# Framework settings shared by every JUCE target of the project.
#
# Debian's JUCE bundles neither FLAC nor Ogg Vorbis, the web view is our own
# layer (not the framework's), and nothing talks to the network.
set(TORVEL_JUCE_DEFINITIONS
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0
    JUCE_USE_FLAC=0
    JUCE_USE_OGGVORBIS=0
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_REPORT_APP_USAGE=0
    JUCE_VST3_CAN_REPLACE_VST2=0
    JUCE_STRICT_REFCOUNTEDPOINTER=1
    # Tests pump the message loop to let timers run.
    JUCE_MODAL_LOOPS_PERMITTED=1)

# Lets a non-framework target (tests, benchmarks) compile against a JUCE static
# target the same way the framework's own wrapper targets do.
function(torvel_use_juce_target target juce_target)
    target_include_directories(${target} PRIVATE
        $<TARGET_PROPERTY:${juce_target},INCLUDE_DIRECTORIES>)
    target_link_libraries(${target} PRIVATE ${juce_target})
endfunction()
