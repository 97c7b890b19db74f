# Install rules and the Debian package: the game to a games directory, its
# manual page to section 6, the licence and the changelog to its doc
# directory. Included from the top-level CMakeLists.txt.
include(GNUInstallDirs)

# Under /usr and /usr/local the game goes to games/, as Debian's games do;
# under any other prefix (~/.local, /opt/wortfink) to bin/, the one folder of
# such a prefix that shells put on their PATH. The choice is made when it is
# installed, as `cmake --install --prefix` may name another prefix than the
# one the tree was configured with.
set(gamesdir_help
    "Directory for the game binary, relative to the install prefix (empty: games under /usr and /usr/local, else bin)")
# A tree configured before the choice by prefix holds the old default, games.
get_property(cached_help CACHE WORTFINK_GAMESDIR PROPERTY HELPSTRING)
if(cached_help MATCHES "^Directory for the game binary, relative to the install prefix \\(/usr/games")
  set(WORTFINK_GAMESDIR "" CACHE STRING "${gamesdir_help}" FORCE)
endif()
set(WORTFINK_GAMESDIR "" CACHE STRING "${gamesdir_help}")

# Manual page and changelog go compressed, as Debian ships them; -n keeps
# the file name and time out, so the same input gives the same bytes.
find_program(WORTFINK_GZIP gzip REQUIRED)
function(wortfink_gzip source output)
  add_custom_command(OUTPUT ${output}
    COMMAND ${WORTFINK_GZIP} -9 -n -c ${source} > ${output}
    DEPENDS ${source} VERBATIM)
endfunction()
set(manual_gz ${PROJECT_BINARY_DIR}/wortfink.6.gz)
set(changelog_gz ${PROJECT_BINARY_DIR}/changelog.gz)
wortfink_gzip(${PROJECT_SOURCE_DIR}/docs/wortfink.6 ${manual_gz})
wortfink_gzip(${PROJECT_SOURCE_DIR}/packaging/changelog ${changelog_gz})
add_custom_target(wortfink_docs ALL DEPENDS ${manual_gz} ${changelog_gz})

# The changelog's newest entry names the version being built.
file(STRINGS ${PROJECT_SOURCE_DIR}/packaging/changelog newest LIMIT_COUNT 1)
if(NOT newest MATCHES "^wortfink \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "packaging/changelog: the newest entry is not for ${PROJECT_VERSION}: ${newest}")
endif()

# The machine-readable copyright file, made from LICENSE: its copyright line,
# and the permission notice below it as the Expat licence text.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE)
file(READ ${PROJECT_SOURCE_DIR}/LICENSE license)
if(NOT license MATCHES "\nCopyright \\(c\\) ([^\n]+)\n\n(.*)$")
  message(FATAL_ERROR "LICENSE: no copyright line followed by the licence text")
endif()
set(holder "${CMAKE_MATCH_1}")
string(STRIP "${CMAKE_MATCH_2}" notice)
string(REGEX REPLACE "\n\n" "\n.\n" notice "${notice}")
string(REGEX REPLACE "\n" "\n " notice "${notice}")
file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/copyright @ONLY CONTENT
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: wortfink

Files: *
Copyright: @holder@
License: Expat
 @notice@
")

install(CODE "
  set(wortfink_gamesdir \"${WORTFINK_GAMESDIR}\")
  if(wortfink_gamesdir STREQUAL \"\" AND CMAKE_INSTALL_PREFIX MATCHES \"^/usr(/local)?/?\$\")
    set(wortfink_gamesdir games)
  elseif(wortfink_gamesdir STREQUAL \"\")
    set(wortfink_gamesdir bin)
  endif()")
install(TARGETS wortfink RUNTIME DESTINATION "\${wortfink_gamesdir}")
# A stripped install (the package's) also drops the compiler's notes, as
# Debian's own packages do.
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    execute_process(COMMAND ${CMAKE_OBJCOPY} --remove-section=.comment --remove-section=.note
      \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/\${wortfink_gamesdir}/wortfink\"
      COMMAND_ERROR_IS_FATAL ANY)
  endif()")
install(FILES ${manual_gz} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${PROJECT_BINARY_DIR}/copyright ${changelog_gz} DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${PROJECT_SOURCE_DIR}/docs/examples/im-klassenzimmer.tsv
        DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)

set(CPACK_PACKAGE_NAME wortfink)
set(CPACK_PACKAGE_VENDOR "Wortfink developers")
# A placeholder until the project has an address of its own.
set(CPACK_PACKAGE_CONTACT "Wortfink developers <wortfink@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "German vocabulary quiz for one to four players in a terminal")
set(CPACK_PACKAGE_DESCRIPTION "\
Wortfink is a quiz for beginners in German. One to four players or teams
share one keyboard and take turns for ten rounds: each picks one of three
categories on a board, for 5 to 25 points, and answers a three-choice
question on one of 312 German words, either the German word for an English
one or the English word for a German one. Every answer is explained, the
scores are listed between rounds, and after round ten the players are ranked
and rated in German. A melody plays on every right answer.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Fills Depends from the libraries the binary links; needs dpkg-shlibdeps (dpkg-dev).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The sound library and the XML parser of KVTML word lists are loaded at run
# time, so no scan finds them; Debian 13 names the sound library
# libasound2t64, Debian 12 libasound2.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libasound2t64 | libasound2, libexpat1")
set(CPACK_STRIP_FILES ON)
include(CPack)
