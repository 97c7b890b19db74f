# A release build takes Debian's hardening flags, as dpkg-buildflags gives
# them to every package of the release: fortified functions, a stack
# protector, and relocations read-only and bound at start-up. They go before
# the build type's own flags, so the project's optimisation level holds.
# The linker's part is in WORTFINK_RELEASE_LDFLAGS, for the game binary.
# A packager's own flags (CXXFLAGS and LDFLAGS, which CMake reads into
# CMAKE_CXX_FLAGS and CMAKE_EXE_LINKER_FLAGS) take the place of these, each
# kind for itself, so that a distribution's build gets the flags it asks for.
option(WORTFINK_HARDENING "Release builds take Debian's hardening flags (dpkg-buildflags)" ON)
set(WORTFINK_RELEASE_LDFLAGS "")
if(NOT WORTFINK_HARDENING OR EMSCRIPTEN OR NOT CMAKE_BUILD_TYPE STREQUAL "Release")
  return()
endif()
find_program(WORTFINK_DPKG_BUILDFLAGS dpkg-buildflags)
if(NOT WORTFINK_DPKG_BUILDFLAGS)
  message(WARNING "dpkg-buildflags (dpkg-dev) not found: a release build without Debian's hardening flags")
  return()
endif()

function(wortfink_buildflags kind out)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
            ${WORTFINK_DPKG_BUILDFLAGS} --get ${kind}
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  set(${out} "${flags}" PARENT_SCOPE)
endfunction()

if(CMAKE_CXX_FLAGS STREQUAL "")
  wortfink_buildflags(CPPFLAGS cppflags)
  wortfink_buildflags(CXXFLAGS cxxflags)
  set(CMAKE_CXX_FLAGS_RELEASE "${cppflags} ${cxxflags} ${CMAKE_CXX_FLAGS_RELEASE}")
endif()
if(CMAKE_EXE_LINKER_FLAGS STREQUAL "")
  wortfink_buildflags(LDFLAGS ldflags)
  separate_arguments(WORTFINK_RELEASE_LDFLAGS UNIX_COMMAND "${ldflags}")
endif()
