# Run at install time for the component "debug-info": keeps the programs' debug information apart
# from a stripped install, as Debian's -dbgsym packages do. Each program's is written from the
# build tree to lib/debug/.build-id/<first two hex digits>/<the rest>.debug under the prefix,
# where debuggers look it up by the program's build ID, and an installed program gets a
# .gnu_debuglink naming it.
# In: VANTLE_DEBUG_PROGRAMS (the built programs), VANTLE_DEBUG_DESTINATIONS (each one's path
# below the prefix), VANTLE_OBJCOPY, VANTLE_READELF.
set(root "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
foreach(built installed IN ZIP_LISTS VANTLE_DEBUG_PROGRAMS VANTLE_DEBUG_DESTINATIONS)
    execute_process(COMMAND ${VANTLE_READELF} --notes ${built} OUTPUT_VARIABLE notes COMMAND_ERROR_IS_FATAL ANY)
    if(NOT notes MATCHES "Build ID: ([0-9a-f][0-9a-f])([0-9a-f]+)")
        message(FATAL_ERROR "${built} has no build ID to file its debug information under")
    endif()
    set(debug "${root}/lib/debug/.build-id/${CMAKE_MATCH_1}/${CMAKE_MATCH_2}.debug")
    message(STATUS "Installing: ${debug}")
    get_filename_component(folder ${debug} DIRECTORY)
    file(MAKE_DIRECTORY ${folder})
    execute_process(COMMAND ${VANTLE_OBJCOPY} --only-keep-debug --compress-debug-sections ${built} ${debug}
                    COMMAND_ERROR_IS_FATAL ANY)
    file(CHMOD ${debug} PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
    if(EXISTS "${root}/${installed}")
        # A link from an earlier run is replaced, not doubled.
        execute_process(COMMAND ${VANTLE_OBJCOPY} --remove-section=.gnu_debuglink "${root}/${installed}"
                        COMMAND_ERROR_IS_FATAL ANY)
        execute_process(COMMAND ${VANTLE_OBJCOPY} --add-gnu-debuglink=${debug} "${root}/${installed}"
                        COMMAND_ERROR_IS_FATAL ANY)
    else()
        message(WARNING "${root}/${installed} is not installed, so nothing links to ${debug}: "
                        "run the main install into the same prefix first")
    endif()
endforeach()
