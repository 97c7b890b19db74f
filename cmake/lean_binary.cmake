# What a release build does so that the game starts as quickly and in as
# little memory as the C reference of bench/ allows (figures in
# docs/performance.md). Every flag for it is here; included from the
# top-level CMakeLists.txt before the libraries, and wortfink_lean_binary()
# is called on the game's executable.
#
# - Each function and object in a section of its own, and the linker drops
#   the ones nothing uses: less code to map.
# - Relative relocations packed (DT_RELR, glibc 2.36 and later): the dynamic
#   loader reads a few hundred bytes instead of 30 KB of them.
include(CheckLinkerFlag)

add_compile_options($<$<CONFIG:Release>:-ffunction-sections> $<$<CONFIG:Release>:-fdata-sections>)

set(WORTFINK_LEAN_LDFLAGS -Wl,--gc-sections)
check_linker_flag(CXX "-Wl,-z,pack-relative-relocs" WORTFINK_LINKER_PACKS_RELOCATIONS)
if(WORTFINK_LINKER_PACKS_RELOCATIONS)
  list(APPEND WORTFINK_LEAN_LDFLAGS -Wl,-z,pack-relative-relocs)
endif()

function(wortfink_lean_binary target)
  target_link_options(${target} PRIVATE "$<$<CONFIG:Release>:${WORTFINK_LEAN_LDFLAGS}>")
endfunction()
