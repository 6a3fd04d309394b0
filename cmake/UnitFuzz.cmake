# unit_add_fuzzer(<name> SOURCES <files...> CORPUS <dir> [LIBS <targets...>] [INSTRUMENT <targets...>]
#                 [DICT <file>] [MAX_LEN <bytes>])
#
# A fuzz target defines LLVMFuzzerTestOneInput. With UNIT_FUZZ (the "fuzz" preset, clang) it becomes a
# libFuzzer program; otherwise it is linked with a replay driver that runs every file of the committed
# corpus once, registered with ctest, so malformed inputs are exercised on every test run. DICT names
# a dictionary of the format's words and MAX_LEN the longest input libFuzzer makes; both go into the
# ctest command and are what a long run is given too (README).
#
# The fuzzer is guided by the coverage of the code compiled with -fsanitize=fuzzer: its own sources,
# and the project's libraries named by INSTRUMENT, whose code it tests (a library of the stand-in
# built without that feedback leaves the fuzzer blind to it). In the fuzz build `<name>.coverage`
# replays the committed corpus and fails when libFuzzer's `cov` falls below the target's floor in
# tests/fuzz/coverage_floors.txt, so a fuzzer that has gone blind fails the suite; the fuzz
# workflow prints each target's figure.
function(unit_add_fuzzer name)
  cmake_parse_arguments(FUZZ "" "CORPUS;DICT;MAX_LEN" "SOURCES;LIBS;INSTRUMENT" ${ARGN})
  add_executable(${name} ${FUZZ_SOURCES})
  target_link_libraries(${name} PRIVATE ${FUZZ_LIBS})
  if(UNIT_FUZZ)
    foreach(library IN LISTS FUZZ_INSTRUMENT)
      get_target_property(instrumented ${library} UNIT_FUZZ_INSTRUMENTED)
      if(NOT instrumented)
        target_compile_options(${library} PRIVATE -fsanitize=fuzzer-no-link)
        set_target_properties(${library} PROPERTIES UNIT_FUZZ_INSTRUMENTED ON)
      endif()
    endforeach()
    # Optimised like a release build (asserts stay on): instrumented code at -O0 runs tens of times
    # slower, and a fuzzer's worth is the inputs it gets through.
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer -O2)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    # New inputs go to a scratch folder of the build, never into the committed corpus.
    set(scratch ${CMAKE_CURRENT_BINARY_DIR}/${name}_corpus)
    file(MAKE_DIRECTORY ${scratch})
    set(flags)
    if(FUZZ_DICT)
      list(APPEND flags -dict=${FUZZ_DICT})
    endif()
    if(FUZZ_MAX_LEN)
      list(APPEND flags -max_len=${FUZZ_MAX_LEN})
    endif()
    add_test(NAME ${name} COMMAND ${name} -runs=2000 -max_total_time=20 ${flags} ${scratch} ${FUZZ_CORPUS})
    file(STRINGS ${PROJECT_SOURCE_DIR}/tests/fuzz/coverage_floors.txt floors REGEX "^${name} ")
    if(NOT floors MATCHES "^${name} +([0-9]+)")
      message(FATAL_ERROR "tests/fuzz/coverage_floors.txt has no floor for ${name}")
    endif()
    add_test(NAME ${name}.coverage
             COMMAND ${CMAKE_COMMAND} -DFUZZER=$<TARGET_FILE:${name}> -DCORPUS=${FUZZ_CORPUS} -DFLOOR=${CMAKE_MATCH_1}
                     -P ${PROJECT_SOURCE_DIR}/cmake/FuzzCoverage.cmake)
    set_tests_properties(${name}.coverage PROPERTIES LABELS fuzz-coverage)
  else()
    target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/fuzz/replay_main.cpp)
    add_test(NAME ${name} COMMAND ${name} ${FUZZ_CORPUS})
  endif()
endfunction()
