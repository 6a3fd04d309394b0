# unit_add_fuzzer(<name> SOURCES <files...> CORPUS <dir> [LIBS <targets...>] [DICT <file>] [MAX_LEN <bytes>])
#
# A fuzz target defines LLVMFuzzerTestOneInput. With UNIT_FUZZ (the "fuzz" preset, clang) it becomes a
# libFuzzer program; otherwise it is linked with a replay driver that runs every file of the committed
# corpus once, registered with ctest, so malformed inputs are exercised on every test run. DICT names
# a dictionary of the format's words and MAX_LEN the longest input libFuzzer makes; both go into the
# ctest command and are what a long run is given too (README).
function(unit_add_fuzzer name)
  cmake_parse_arguments(FUZZ "" "CORPUS;DICT;MAX_LEN" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${FUZZ_SOURCES})
  target_link_libraries(${name} PRIVATE ${FUZZ_LIBS})
  if(UNIT_FUZZ)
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
  else()
    target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/fuzz/replay_main.cpp)
    add_test(NAME ${name} COMMAND ${name} ${FUZZ_CORPUS})
  endif()
endfunction()
