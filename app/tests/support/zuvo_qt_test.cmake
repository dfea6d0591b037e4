# zuvo_add_qt_test(NAME name SOURCES ... [LIBS ...] [LABELS ...] [ENVIRONMENT ...] [TIMEOUT s])
# One Qt Test executable of the UI module, registered with ctest. Views render offscreen, and
# screenshots land in <build>/screenshots.
function(zuvo_add_qt_test)
    cmake_parse_arguments(ARG "" "NAME;TIMEOUT" "SOURCES;LIBS;LABELS;ENVIRONMENT" ${ARGN})
    qt_add_executable(${ARG_NAME} ${ARG_SOURCES})
    target_link_libraries(${ARG_NAME} PRIVATE zuvo_app Qt6::Test ${ARG_LIBS})
    add_test(NAME ${ARG_NAME} COMMAND ${ARG_NAME})
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 300)
    endif()
    set(env QT_QPA_PLATFORM=offscreen ZUVO_SCREENSHOT_DIR=${CMAKE_BINARY_DIR}/screenshots)
    list(APPEND env ${ARG_ENVIRONMENT})
    set_tests_properties(${ARG_NAME} PROPERTIES
        LABELS "${ARG_LABELS}" TIMEOUT ${ARG_TIMEOUT} ENVIRONMENT "${env}")
endfunction()
