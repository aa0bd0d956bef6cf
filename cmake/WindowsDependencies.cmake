# What the Windows build takes from the build machine. CLI11 and nlohmann-json are header-only:
# their own folders are linked into a build-tree include folder, so /usr/include itself (whose
# C library headers are not MinGW's) never reaches the compiler. GoogleTest is built from
# Debian's sources with the same compiler.
set(CORVANE_HOST_INCLUDE ${CMAKE_BINARY_DIR}/host-include)
file(MAKE_DIRECTORY ${CORVANE_HOST_INCLUDE})
foreach(folder CLI nlohmann)
    if(NOT EXISTS /usr/include/${folder})
        message(FATAL_ERROR "/usr/include/${folder} is missing: run scripts/deps.sh")
    endif()
    file(CREATE_LINK /usr/include/${folder} ${CORVANE_HOST_INCLUDE}/${folder} SYMBOLIC)
endforeach()

add_library(CLI11::CLI11 INTERFACE IMPORTED)
target_include_directories(CLI11::CLI11 SYSTEM INTERFACE ${CORVANE_HOST_INCLUDE})
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${CORVANE_HOST_INCLUDE})

if(CORVANE_BUILD_TESTS)
    set(CORVANE_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources")
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
    add_subdirectory(${CORVANE_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
    # GoogleTest's own build names its targets GTest::gtest, GTest::gmock, GTest::gtest_main.
endif()

# libzip, built static for MinGW by scripts/windows-libzip (which scripts/windows-test runs
# first and names in CORVANE_LIBZIP_PREFIX). Without it the build says ZIP archives are not
# in it.
if(DEFINED ENV{CORVANE_LIBZIP_PREFIX})
    set(CORVANE_LIBZIP_PREFIX "$ENV{CORVANE_LIBZIP_PREFIX}" CACHE PATH "libzip for MinGW" FORCE)
endif()
set(CORVANE_LIBZIP_PREFIX "" CACHE PATH "libzip for MinGW (scripts/windows-libzip)")
if(CORVANE_LIBZIP_PREFIX AND EXISTS ${CORVANE_LIBZIP_PREFIX}/lib/libzip.a)
    add_library(corvane_zip INTERFACE)
    target_include_directories(corvane_zip SYSTEM INTERFACE ${CORVANE_LIBZIP_PREFIX}/include)
    target_compile_definitions(corvane_zip INTERFACE ZIP_STATIC)
    target_link_libraries(corvane_zip INTERFACE ${CORVANE_LIBZIP_PREFIX}/lib/libzip.a
                                                /usr/${CORVANE_MINGW_TRIPLET}/lib/libz.a advapi32)
else()
    message(STATUS "libzip for MinGW not found (run scripts/windows-libzip): no ZIP archives")
endif()
