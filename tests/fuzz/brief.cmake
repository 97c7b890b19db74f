# make test runs each libFuzzer target for a few seconds, so that the targets
# stay built and working; the clang build tree lives inside this one. It
# needs clang and libFuzzer's runtime: a program that links with it is the
# proof.
wortfink_missing_programs(missing clang clang++)
find_program(WORTFINK_CLANGXX clang++)
if(NOT missing)
  set(probe ${CMAKE_CURRENT_BINARY_DIR}/fuzz_probe)
  file(WRITE ${probe}.cc
       "#include <cstddef>\n#include <cstdint>\n"
       "extern \"C\" int LLVMFuzzerTestOneInput(const uint8_t*, size_t) { return 0; }\n")
  execute_process(COMMAND ${WORTFINK_CLANGXX} -fsanitize=fuzzer ${probe}.cc -o ${probe}
                  RESULT_VARIABLE status OUTPUT_QUIET ERROR_QUIET)
  file(REMOVE ${probe} ${probe}.cc)
  if(NOT status EQUAL 0)
    list(APPEND missing libFuzzer)
  endif()
endif()
if(missing)
  wortfink_skipped_group(fuzz "${missing}" "tools/install-deps fuzz")
  return()
endif()

add_test(NAME fuzz.brief
         COMMAND ${PROJECT_SOURCE_DIR}/tests/fuzz/run ${CMAKE_BINARY_DIR}/fuzz 5)
set_tests_properties(fuzz.brief PROPERTIES TIMEOUT 900 LABELS fuzz
                     ENVIRONMENT "WORTFINK_WERROR=${WORTFINK_WERROR}")
