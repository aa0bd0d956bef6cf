# corvane_warnings: the warning flags every target of the project's own code builds with.
add_library(corvane_warnings INTERFACE)
target_compile_options(corvane_warnings INTERFACE
    -Wall -Wextra -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual -Wold-style-cast
    # GCC's alone; the fuzz build uses clang.
    $<$<CXX_COMPILER_ID:GNU>:-Wlogical-op>
    $<$<BOOL:${CORVANE_WERROR}>:-Werror>)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    # GCC 12 warns on std::string's own copies after inlining at -O2 (false positives in
    # libstdc++, fixed in later compilers: a string joined to a literal is enough); they stay
    # warnings there.
    target_compile_options(corvane_warnings INTERFACE
        -Wno-error=array-bounds -Wno-error=restrict)
endif()
if(WIN32)
    # The printf formats are checked by the Linux build (MinGW's checker judges them against
    # Microsoft's printf).
    target_compile_options(corvane_warnings INTERFACE -Wno-format)
endif()

# Links corvane_warnings into every compiled target defined in the top folder and in the
# added folders under the project's source tree, so that a new target cannot be left without
# them; folders outside it (GoogleTest's sources in the Windows build) keep their own flags.
function(corvane_apply_warnings)
    _corvane_apply_warnings_in(${PROJECT_SOURCE_DIR})
endfunction()

function(_corvane_apply_warnings_in dir)
    get_directory_property(targets DIRECTORY ${dir} BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        if(type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
            target_link_libraries(${target} PRIVATE corvane_warnings)
        endif()
    endforeach()
    get_directory_property(subdirs DIRECTORY ${dir} SUBDIRECTORIES)
    foreach(subdir IN LISTS subdirs)
        cmake_path(IS_PREFIX PROJECT_SOURCE_DIR "${subdir}" NORMALIZE inside)
        if(inside)
            _corvane_apply_warnings_in(${subdir})
        endif()
    endforeach()
endfunction()
