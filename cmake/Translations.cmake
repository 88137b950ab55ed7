# The translations of the terminal commands' messages: po/LANG.po compiled with msgfmt into the
# build tree's locale/LANG/LC_MESSAGES/besedka.mo, where a program run from the build tree finds
# them, and installed under share/locale, where an installed program finds them beside itself.
include(GNUInstallDirs)
find_program(BESEDKA_MSGFMT msgfmt REQUIRED)

set(besedka_build_locale_dir ${PROJECT_BINARY_DIR}/locale)
file(GLOB besedka_po_files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/po/*.po)
set(besedka_mo_files)
foreach(po ${besedka_po_files})
  get_filename_component(language ${po} NAME_WE)
  set(mo ${besedka_build_locale_dir}/${language}/LC_MESSAGES/besedka.mo)
  add_custom_command(OUTPUT ${mo}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${besedka_build_locale_dir}/${language}/LC_MESSAGES
    COMMAND ${BESEDKA_MSGFMT} --check -o ${mo} ${po}
    DEPENDS ${po}
    VERBATIM)
  list(APPEND besedka_mo_files ${mo})
  install(FILES ${mo} DESTINATION ${CMAKE_INSTALL_LOCALEDIR}/${language}/LC_MESSAGES)
endforeach()
add_custom_target(besedka_translations ALL DEPENDS ${besedka_mo_files})
add_dependencies(besedka_console besedka_translations)

file(RELATIVE_PATH besedka_locale_from_program ${CMAKE_INSTALL_FULL_BINDIR}
     ${CMAKE_INSTALL_FULL_LOCALEDIR})
set_property(SOURCE ${PROJECT_SOURCE_DIR}/ui/console/Translation.cpp TARGET_DIRECTORY besedka_console
  APPEND PROPERTY COMPILE_DEFINITIONS
  BESEDKA_LOCALE_FROM_PROGRAM="${besedka_locale_from_program}"
  BESEDKA_BUILD_LOCALE_DIR="${besedka_build_locale_dir}")
