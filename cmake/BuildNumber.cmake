# Writes the header that holds the build number of the version line. Run by the build (cmake -P)
# every time, so the number follows new commits without a new configure; the header is rewritten
# only when the number changed, so an unchanged number recompiles nothing.
#
# In: SOURCE_DIR (the checkout), OUTPUT (the header), OVERRIDE (the value of -DVANTLE_BUILD_NUMBER,
# empty when none was given), GIT_EXECUTABLE (empty when git was not found).
# The number is OVERRIDE, else the number of commits of the checkout. Without git, outside a
# checkout of its own (a source archive) and in a shallow clone (whose count would be a small,
# wrong number) there is none, which the version line shows as "?".
cmake_minimum_required(VERSION 3.25)

set(number "${OVERRIDE}")
set(missing "")
if(NOT number STREQUAL "")
elseif(NOT GIT_EXECUTABLE)
    set(missing "git was not found")
else()
    execute_process(COMMAND "${GIT_EXECUTABLE}" rev-parse --show-toplevel --is-shallow-repository
                    WORKING_DIRECTORY "${SOURCE_DIR}"
                    OUTPUT_VARIABLE answer OUTPUT_STRIP_TRAILING_WHITESPACE
                    RESULT_VARIABLE git_result ERROR_QUIET)
    string(REPLACE "\n" ";" answer "${answer}")
    list(POP_FRONT answer top shallow)
    file(REAL_PATH "${SOURCE_DIR}" source)
    if(NOT git_result EQUAL 0 OR NOT top STREQUAL source)
        set(missing "the sources are not a git checkout")
    elseif(NOT shallow STREQUAL "false")
        set(missing "a shallow clone does not know how many commits it has")
    else()
        execute_process(COMMAND "${GIT_EXECUTABLE}" rev-list --count HEAD
                        WORKING_DIRECTORY "${SOURCE_DIR}"
                        OUTPUT_VARIABLE number OUTPUT_STRIP_TRAILING_WHITESPACE
                        RESULT_VARIABLE git_result ERROR_QUIET)
        if(NOT git_result EQUAL 0)
            set(number "")
            set(missing "git could not count the commits")
        endif()
    endif()
endif()
# A value given by hand becomes a C string: no quote or backslash may end it early.
string(REGEX REPLACE "[\"\\\\]" "" number "${number}")

set(header "// Written by cmake/BuildNumber.cmake at each build.\n#define VANTLE_BUILD_NUMBER \"${number}\"\n")
if(EXISTS "${OUTPUT}")
    file(READ "${OUTPUT}" written)
endif()
if(NOT header STREQUAL written)
    file(WRITE "${OUTPUT}" "${header}")
    if(missing)
        message(STATUS "No build number (${missing}): the version line shows \"?\". "
                       "Give one with -DVANTLE_BUILD_NUMBER=…")
    else()
        message(STATUS "Build number ${number}")
    endif()
endif()
