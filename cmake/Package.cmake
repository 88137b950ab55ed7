# The Debian package, made by `cpack -G DEB` in a configured build folder (scripts/package does
# it all). The libraries it needs are read from the program itself by dpkg-shlibdeps; what Qt
# loads at run time without linking it (the font, the sound plugins) is named here, and so is
# libarchive, which the backups of Base need, so that it stays a dependency however it is linked.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME besedka)
set(CPACK_PACKAGE_VERSION ${BESEDKA_VERSION_TEXT})
set(CPACK_PACKAGE_VENDOR "Besedka")
set(CPACK_PACKAGE_CONTACT "Besedka maintainers <maintainers@besedka.invalid>" CACHE STRING
    "The package's maintainer")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "desktop chat companion that talks in Russian and learns from every conversation")
# One string: set() joins several with ";", which would start every later line of the control
# file's description. Lines stay under 80 columns, as Debian's tools show them.
set(CPACK_PACKAGE_DESCRIPTION
    "Besedka converses with one user in Russian and learns from every
conversation: it answers from a phrase store that grows with each dialogue,
falls back on stock replies, keeps a dialogue log, speaks up after a silence,
plays sound cues and can talk to a second running copy of itself. Each user's
phrases live in their own working folder, and a terminal chat
(besedka --console) works without a display.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "fonts-dejavu-core, gstreamer1.0-plugins-base, gstreamer1.0-plugins-good, libarchive13, qt6-speech-speechd-plugin, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-qpa-plugins, speech-dispatcher, speech-dispatcher-espeak-ng")

include(CPack)
