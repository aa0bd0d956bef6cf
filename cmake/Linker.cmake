# lld links the programs and the many test programs about three times faster than the GNU
# linker (a Qt test program: 0.6 s against 2.0 s), which is most of a build's last minutes on
# a machine of two cores; what it makes is the same kind of file. Used where it is installed,
# for the Linux builds (MinGW keeps its own linker).
option(CORVANE_LLD "Link with lld where it is installed" ON)
if(CORVANE_LLD AND NOT WIN32)
    include(CheckLinkerFlag)
    check_linker_flag(CXX "-fuse-ld=lld" CORVANE_LLD_WORKS)
    if(CORVANE_LLD_WORKS)
        add_link_options(-fuse-ld=lld)
    endif()
endif()
