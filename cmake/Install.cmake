# Where `cmake --install` puts the program, following the Linux desktop conventions: the program
# in bin/, its default data in share/besedka/, the menu entry, the icons and the man page. The
# program finds its defaults relative to itself, so an unpacked package works from any root.
include(GNUInstallDirs)

set(besedka_data_destination ${CMAKE_INSTALL_DATADIR}/besedka)
set(BESEDKA_FALLBACK_DATA_DIR ${PROJECT_SOURCE_DIR}/data CACHE PATH
    "Default data for a program run from its build tree; empty for a program that is shipped")

file(RELATIVE_PATH besedka_defaults_from_program ${CMAKE_INSTALL_FULL_BINDIR}
     ${CMAKE_INSTALL_FULL_DATADIR}/besedka)
set_property(SOURCE ${PROJECT_SOURCE_DIR}/ui/console/WorkFolderSetup.cpp TARGET_DIRECTORY besedka_console
  APPEND PROPERTY COMPILE_DEFINITIONS
  BESEDKA_DEFAULTS_FROM_PROGRAM="${besedka_defaults_from_program}"
  BESEDKA_FALLBACK_DATA_DIR="${BESEDKA_FALLBACK_DATA_DIR}")

install(TARGETS besedka RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The data a new working folder is filled with.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/data/Base ${PROJECT_SOURCE_DIR}/data/Sound
        DESTINATION ${besedka_data_destination})
# (The About window's picture is built into the program.)
install(FILES ${PROJECT_SOURCE_DIR}/data/ReadMe.Txt DESTINATION ${besedka_data_destination})

install(FILES ${PROJECT_SOURCE_DIR}/data/besedka.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/data/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
install(FILES ${PROJECT_SOURCE_DIR}/data/icons/besedka.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# Debian ships man pages compressed; -n keeps the time stamp out, so the bytes stay the same.
set(besedka_man_page ${CMAKE_CURRENT_BINARY_DIR}/besedka.1.gz)
add_custom_command(OUTPUT ${besedka_man_page}
  COMMAND sh -c "gzip -9 -n -c \"$1\" > \"$2\"" sh ${PROJECT_SOURCE_DIR}/docs/besedka.1 ${besedka_man_page}
  DEPENDS ${PROJECT_SOURCE_DIR}/docs/besedka.1
  VERBATIM)
add_custom_target(besedka_man_page ALL DEPENDS ${besedka_man_page})
install(FILES ${besedka_man_page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# What Debian asks of every package: the copyright as it is, the changelog compressed.
set(besedka_changelog ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz)
add_custom_command(OUTPUT ${besedka_changelog}
  COMMAND sh -c "gzip -9 -n -c \"$1\" > \"$2\"" sh ${PROJECT_SOURCE_DIR}/data/debian/changelog ${besedka_changelog}
  DEPENDS ${PROJECT_SOURCE_DIR}/data/debian/changelog
  VERBATIM)
add_custom_target(besedka_changelog ALL DEPENDS ${besedka_changelog})
install(FILES ${PROJECT_SOURCE_DIR}/data/debian/copyright ${besedka_changelog}
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

include(${CMAKE_CURRENT_LIST_DIR}/Package.cmake)
