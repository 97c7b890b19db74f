# What a release build does so that the game starts as quickly and in as
# little memory as the C reference of bench/ allows (figures in
# docs/performance.md). Every flag for it is here; included from the
# top-level CMakeLists.txt before the libraries, and wortfink_lean_binary()
# is called on the game's executable.
#
# The kernel maps 64 KiB of a file around every page a process touches, so
# what counts is how many such windows of the binary the start-up reaches:
#
# - Code for size (-Os): half the code of -O3, and the game waits for keys,
#   not for its own code. A packager's own CXXFLAGS keep their level.
# - Except the renderer and the screen model, which go over all 2000 cells
#   several times before the first frame: at -O2 that takes 70,000 fewer
#   instructions. Their copies and fills stay inline (x86's
#   -minline-all-stringops), as a call into the C library's vector memcpy
#   would touch pages of it that nothing else of the start needs.
# - Each function and object in a section of its own, and the linker drops
#   the ones nothing uses: less code to map.
# - The functions that run from the start to the opening screen and on the
#   way out, first and together (cmake/start_up_order.ld, written by
#   tools/start-up-order from a traced run; the linker's map of the game,
#   wortfink.map in the build tree, is what that tool reads).
# - Segments on 64 KiB boundaries (-z max-page-size), which the kernel then
#   loads them on as well: the windows fall where the file's do, and the
#   start-up's code (56 KB with g++ 12) is one window rather than the two
#   that most load addresses would split it into. The file grows by the
#   padding (about 130 KB), which no page of memory holds.
# - Relative relocations packed (DT_RELR, glibc 2.36 and later): the dynamic
#   loader reads a few hundred bytes instead of 30 KB of them.
include(CheckLinkerFlag)

include(CheckCXXCompilerFlag)
set(WORTFINK_HOT_CODE_OPTIONS "")
if(CMAKE_CXX_FLAGS STREQUAL "")
  add_compile_options($<$<CONFIG:Release>:-Os>)
  set(WORTFINK_HOT_CODE_OPTIONS -O2)
  check_cxx_compiler_flag(-minline-all-stringops WORTFINK_COMPILER_INLINES_STRING_OPERATIONS)
  if(WORTFINK_COMPILER_INLINES_STRING_OPERATIONS)
    list(APPEND WORTFINK_HOT_CODE_OPTIONS -minline-all-stringops)
  endif()
endif()
add_compile_options($<$<CONFIG:Release>:-ffunction-sections> $<$<CONFIG:Release>:-fdata-sections>)

set(WORTFINK_START_UP_ORDER ${CMAKE_CURRENT_LIST_DIR}/start_up_order.ld)
set(WORTFINK_LEAN_LDFLAGS -Wl,--gc-sections -Wl,-z,max-page-size=0x10000)
check_linker_flag(CXX "-Wl,-z,pack-relative-relocs" WORTFINK_LINKER_PACKS_RELOCATIONS)
if(WORTFINK_LINKER_PACKS_RELOCATIONS)
  list(APPEND WORTFINK_LEAN_LDFLAGS -Wl,-z,pack-relative-relocs)
endif()
# A linker that takes no INSERT script (gold) links in its own order.
check_linker_flag(CXX "-Wl,-T,${WORTFINK_START_UP_ORDER}" WORTFINK_LINKER_TAKES_ORDER)
if(WORTFINK_LINKER_TAKES_ORDER)
  list(APPEND WORTFINK_LEAN_LDFLAGS -Wl,-T,${WORTFINK_START_UP_ORDER})
endif()

# The sources of target that run over every cell of the screen.
function(wortfink_hot_code target)
  list(TRANSFORM ARGN PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/ OUTPUT_VARIABLE sources)
  set_property(SOURCE ${sources} TARGET_DIRECTORY ${target} APPEND
               PROPERTY COMPILE_OPTIONS "$<$<CONFIG:Release>:${WORTFINK_HOT_CODE_OPTIONS}>")
endfunction()

function(wortfink_lean_binary target)
  target_link_options(${target} PRIVATE "$<$<CONFIG:Release>:${WORTFINK_LEAN_LDFLAGS}>"
                      "$<$<CONFIG:Release>:-Wl,-Map=$<TARGET_FILE:${target}>.map>")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${WORTFINK_START_UP_ORDER})
endfunction()
