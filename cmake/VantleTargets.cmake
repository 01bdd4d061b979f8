# Small helpers so every folder declares its library, tool or test the same way.

# vantle_library(NAME <target> SOURCES ... LINK ...)
# A static library whose headers are included as "<Folder>/<File>.h" from src/.
function(vantle_library)
    cmake_parse_arguments(ARG "" "NAME" "SOURCES;LINK" ${ARGN})
    add_library(${ARG_NAME} STATIC ${ARG_SOURCES})
    target_include_directories(${ARG_NAME} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${ARG_NAME} PUBLIC ${ARG_LINK})
endfunction()

# vantle_tool(NAME <program> SOURCES ... LINK ...)
# One of our own command-line programs, built into libexec/vantle/ beside the application.
function(vantle_tool)
    cmake_parse_arguments(ARG "" "NAME" "SOURCES;LINK" ${ARGN})
    add_executable(${ARG_NAME} ${ARG_SOURCES})
    target_link_libraries(${ARG_NAME} PRIVATE ${ARG_LINK})
    set_target_properties(${ARG_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${VANTLE_TOOLS_OUTPUT_DIRECTORY})
    install(TARGETS ${ARG_NAME} RUNTIME DESTINATION libexec/vantle)
    set_property(GLOBAL APPEND PROPERTY VANTLE_TOOL_TARGETS ${ARG_NAME})
endfunction()

# vantle_needs_tools(<target>)
# Builds our tool programs before `target`, which runs them.
function(vantle_needs_tools target)
    get_property(tools GLOBAL PROPERTY VANTLE_TOOL_TARGETS)
    if(tools)
        add_dependencies(${target} ${tools})
    endif()
endfunction()

# vantle_test(NAME <binary> SOURCES ... LINK ...)
# A GoogleTest binary with the shared test main; every test case becomes one ctest test.
function(vantle_test)
    cmake_parse_arguments(ARG "" "NAME" "SOURCES;LINK" ${ARGN})
    add_executable(${ARG_NAME} ${ARG_SOURCES})
    target_link_libraries(${ARG_NAME} PRIVATE vantle_test_support ${ARG_LINK})
    # Tests that run our tool programs need them built first.
    vantle_needs_tools(${ARG_NAME})
    gtest_discover_tests(${ARG_NAME}
        DISCOVERY_MODE PRE_TEST
        PROPERTIES TIMEOUT 600 ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
        WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
endfunction()

# vantle_add_folders(<folder> ...)
# Adds each listed folder to the build. A listed folder without a CMakeLists.txt is a mistake (a
# typo, or a folder that was moved) and stops the configuration instead of being skipped.
function(vantle_add_folders)
    foreach(folder ${ARGN})
        if(NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/CMakeLists.txt)
            message(FATAL_ERROR "${CMAKE_CURRENT_SOURCE_DIR}/${folder} is listed but has no CMakeLists.txt")
        endif()
        add_subdirectory(${folder})
    endforeach()
endfunction()
