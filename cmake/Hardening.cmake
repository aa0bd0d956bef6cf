# Debian's hardening flags, as a Debian package build would get them from dpkg-buildflags:
# fortify, stack protector, format checks, full RELRO with immediate binding, PIE.
option(CORVANE_HARDENING "Build with the hardening flags of dpkg-buildflags" OFF)
if(NOT CORVANE_HARDENING)
    return()
endif()

find_program(CORVANE_DPKG_BUILDFLAGS dpkg-buildflags REQUIRED)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
    execute_process(
        COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                ${CORVANE_DPKG_BUILDFLAGS} --get ${kind}
        WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
        OUTPUT_VARIABLE flags
        OUTPUT_STRIP_TRAILING_WHITESPACE
        COMMAND_ERROR_IS_FATAL ANY)
    separate_arguments(flags UNIX_COMMAND "${flags}")
    # The project maps its source folder itself (the log's source locations start at src/).
    list(FILTER flags EXCLUDE REGEX "^-ffile-prefix-map=")
    if(kind STREQUAL "LDFLAGS")
        add_link_options(${flags})
    else()
        add_compile_options(${flags})
    endif()
endforeach()
