# Read by CTest after the discovered tests: every test's environment. Set
# here rather than where the tests are discovered, which writes each item of
# a list as a property of its own and so kept only the first. Every sanitized
# test stops at the first report of either sanitizer, in a plain ctest run
# as in scripts/test.
if(velmora_tests_TESTS)
  set_tests_properties(${velmora_tests_TESTS} PROPERTIES ENVIRONMENT
    "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy;ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:halt_on_error=1;UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1;LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_LIST_DIR}/lsan.supp")
endif()
