# unit_add_fuzzer(<name> SOURCES <files...> CORPUS <dir> [LIBS <targets...>])
#
# A fuzz target defines LLVMFuzzerTestOneInput. With UNIT_FUZZ (the "fuzz" preset, clang) it becomes a
# libFuzzer program; otherwise it is linked with a replay driver that runs every file of the committed
# corpus once, registered with ctest, so malformed inputs are exercised on every test run.
function(unit_add_fuzzer name)
  cmake_parse_arguments(FUZZ "" "CORPUS" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${FUZZ_SOURCES})
  target_link_libraries(${name} PRIVATE ${FUZZ_LIBS})
  if(UNIT_FUZZ)
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    # New inputs go to a scratch folder of the build, never into the committed corpus.
    set(scratch ${CMAKE_CURRENT_BINARY_DIR}/${name}_corpus)
    file(MAKE_DIRECTORY ${scratch})
    add_test(NAME ${name} COMMAND ${name} -runs=2000 -max_total_time=20 ${scratch} ${FUZZ_CORPUS})
  else()
    target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/fuzz/replay_main.cpp)
    add_test(NAME ${name} COMMAND ${name} ${FUZZ_CORPUS})
  endif()
endfunction()
