# Run by `cmake --install` after the files are in place. CORVANE_UDEV_RULES_DIR and
# CORVANE_DATADIR come from the install step before it.
if(NOT "$ENV{DESTDIR}" STREQUAL "")
    return()  # staged for a package: its own triggers update the system
endif()

set(datadir ${CORVANE_DATADIR})
if(NOT IS_ABSOLUTE "${datadir}")
    set(datadir ${CMAKE_INSTALL_PREFIX}/${datadir})
endif()
find_program(update_mime update-mime-database)
find_program(update_desktop update-desktop-database)
if(update_mime)
    execute_process(COMMAND ${update_mime} ${datadir}/mime)
endif()
if(update_desktop)
    execute_process(COMMAND ${update_desktop} ${datadir}/applications)
endif()

set(rules_dir ${CORVANE_UDEV_RULES_DIR})
if(NOT IS_ABSOLUTE "${rules_dir}")
    set(rules_dir ${CMAKE_INSTALL_PREFIX}/${rules_dir})
endif()
file(REAL_PATH "${rules_dir}" rules_dir)
set(rule ${rules_dir}/60-corvane-ftdi.rules)
if(rules_dir MATCHES "^(/usr/lib|/lib|/etc)/udev/rules.d$")
    message(STATUS "udev rule in place: ${rule}; plug the bridge in again after "
                   "`sudo udevadm control --reload-rules`")
else()
    message(STATUS "udev reads rules only from /usr/lib/udev/rules.d and /etc/udev/rules.d: "
                   "to open the bridge without root, `sudo cp ${rule} /etc/udev/rules.d/ && "
                   "sudo udevadm control --reload-rules`, then plug the bridge in again")
endif()
