# Where `cmake --install` puts the program, following the Linux desktop conventions: the program
# in bin/, its default data in share/besedka/, the menu entry, the icons and the man pages. The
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

# The man pages, English and Russian, each from its own source under docs/. Debian ships them
# compressed; -n keeps the time stamp out, so the bytes stay the same.
set(besedka_man_pages)
foreach(page "besedka.1;man1" "besedka.ru.1;ru/man1")
  list(GET page 0 source)
  list(GET page 1 folder)
  string(REPLACE "/" "_" stem ${folder})
  set(compressed ${CMAKE_CURRENT_BINARY_DIR}/man/${stem}/besedka.1.gz)
  add_custom_command(OUTPUT ${compressed}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/man/${stem}
    COMMAND sh -c "gzip -9 -n -c \"$1\" > \"$2\"" sh ${PROJECT_SOURCE_DIR}/docs/${source} ${compressed}
    DEPENDS ${PROJECT_SOURCE_DIR}/docs/${source}
    VERBATIM)
  list(APPEND besedka_man_pages ${compressed})
  install(FILES ${compressed} DESTINATION ${CMAKE_INSTALL_MANDIR}/${folder})
endforeach()
add_custom_target(besedka_man_page ALL DEPENDS ${besedka_man_pages})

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
