# make test runs each libFuzzer target for a few seconds, so that the targets
# stay built and working; the clang build tree lives inside this one.
add_test(NAME fuzz.brief
         COMMAND ${PROJECT_SOURCE_DIR}/tests/fuzz/run ${CMAKE_BINARY_DIR}/fuzz 5)
set_tests_properties(fuzz.brief PROPERTIES TIMEOUT 900 LABELS fuzz
                     ENVIRONMENT "WORTFINK_WERROR=${WORTFINK_WERROR}")
