# Test executables of the UI module. Views render offscreen, and screenshots land in
# <build>/screenshots.
#
# The software renderer of the bare offscreen platform drops the Material style's elevation
# layers (raised buttons, cards and tool bars vanish), so tests that take screenshots (flag
# SCREENSHOTS) render with OpenGL on a private Xvfb display where xvfb-run is installed. Their
# windows stay offscreen either way.
find_program(ZUVO_XVFB_RUN xvfb-run)

function(zuvo_register_ui_test name screenshots labels timeout environment)
    if(NOT timeout)
        set(timeout 300)
    endif()
    set(env QT_QPA_PLATFORM=offscreen ZUVO_SCREENSHOT_DIR=${CMAKE_BINARY_DIR}/screenshots)
    set(command $<TARGET_FILE:${name}>)
    if(screenshots AND ZUVO_XVFB_RUN)
        set(command ${ZUVO_XVFB_RUN} -a -s "-screen 0 1280x1024x24" ${command})
        list(APPEND env QT_QUICK_BACKEND=rhi)
        if(ZUVO_SANITIZE)
            # The GL driver leaves allocations behind when it is unloaded at exit, where the
            # leak checker cannot name them; memory errors are still caught.
            list(APPEND env ASAN_OPTIONS=detect_leaks=0)
        endif()
    endif()
    add_test(NAME ${name} COMMAND ${command})
    list(APPEND env ${environment})
    set_tests_properties(${name} PROPERTIES
        LABELS "${labels}" TIMEOUT ${timeout} ENVIRONMENT "${env}")
endfunction()

# zuvo_add_qt_test(NAME name SOURCES ... [SCREENSHOTS] [LIBS ...] [LABELS ...]
#                  [ENVIRONMENT ...] [TIMEOUT s])
# One Qt Test executable.
function(zuvo_add_qt_test)
    cmake_parse_arguments(ARG "SCREENSHOTS" "NAME;TIMEOUT" "SOURCES;LIBS;LABELS;ENVIRONMENT" ${ARGN})
    qt_add_executable(${ARG_NAME} ${ARG_SOURCES})
    # Tests outside app/ (the client program's) see no AUTOMOC from app/'s folder.
    set_target_properties(${ARG_NAME} PROPERTIES AUTOMOC ON)
    target_link_libraries(${ARG_NAME} PRIVATE zuvo_app Qt6::Test ${ARG_LIBS})
    zuvo_register_ui_test(${ARG_NAME} "${ARG_SCREENSHOTS}" "${ARG_LABELS}" "${ARG_TIMEOUT}"
        "${ARG_ENVIRONMENT}")
endfunction()

# zuvo_add_quick_test(NAME name QML_DIR dir [SCREENSHOTS] [SOURCES ...] [LIBS ...] [LABELS ...]
#                     [ENVIRONMENT ...] [TIMEOUT s])
# One Qt Quick Test executable running every tst_*.qml in QML_DIR, with the Zuvo.App module,
# the Material style and the error capture in place.
function(zuvo_add_quick_test)
    cmake_parse_arguments(ARG "SCREENSHOTS" "NAME;TIMEOUT;QML_DIR" "SOURCES;LIBS;LABELS;ENVIRONMENT"
        ${ARGN})
    set(main ${CMAKE_CURRENT_BINARY_DIR}/${ARG_NAME}_main.cpp)
    configure_file(${ZUVO_APP_TEST_SUPPORT_DIR}/quick_test_main.cpp.in ${main} @ONLY)
    qt_add_executable(${ARG_NAME} ${main} ${ARG_SOURCES})
    target_link_libraries(${ARG_NAME} PRIVATE zuvo_app_test_support ${ARG_LIBS})
    get_filename_component(qml_dir ${ARG_QML_DIR} ABSOLUTE)
    target_compile_definitions(${ARG_NAME} PRIVATE QUICK_TEST_SOURCE_DIR="${qml_dir}")
    zuvo_register_ui_test(${ARG_NAME} "${ARG_SCREENSHOTS}" "${ARG_LABELS}" "${ARG_TIMEOUT}"
        "${ARG_ENVIRONMENT}")
endfunction()
