# Install rules and the Debian package: the game to a games directory, its
# manual page to section 6. Included from the top-level CMakeLists.txt.
include(GNUInstallDirs)

set(WORTFINK_GAMESDIR "games" CACHE STRING
    "Directory for the game binary, relative to the install prefix (/usr/games under /usr)")

install(TARGETS wortfink RUNTIME DESTINATION ${WORTFINK_GAMESDIR})
install(FILES ${PROJECT_SOURCE_DIR}/docs/wortfink.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

set(CPACK_PACKAGE_NAME wortfink)
set(CPACK_PACKAGE_VENDOR "Wortfink developers")
set(CPACK_PACKAGE_CONTACT "Wortfink developers <wortfink@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "German vocabulary quiz for one to four players in a terminal")
set(CPACK_PACKAGE_DESCRIPTION "Ten rounds of a category board and three-choice questions on \
312 German words, with round summaries, final rankings and a melody on correct answers.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Fills Depends from the libraries the binary links; needs dpkg-shlibdeps (dpkg-dev).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
