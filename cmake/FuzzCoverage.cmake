# cmake -DFUZZER=<program> -DCORPUS=<dir> -DFLOOR=<n> -P FuzzCoverage.cmake
#
# Replays a fuzz target's committed corpus once and holds libFuzzer's coverage of it (`cov`, the
# code edges the inputs reach) to the target's floor.
get_filename_component(name ${FUZZER} NAME)
execute_process(COMMAND ${FUZZER} -runs=0 ${CORPUS} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT status EQUAL 0 OR NOT out MATCHES "INITED cov: ([0-9]+)")
  message(FATAL_ERROR "${name}: the corpus did not replay (status ${status}):\n${out}")
endif()
set(cov ${CMAKE_MATCH_1})
if(cov LESS FLOOR)
  message(FATAL_ERROR "${name}: cov ${cov} on its corpus, below its floor of ${FLOOR} "
                      "(tests/fuzz/coverage_floors.txt): the fuzzer no longer sees the code it tests")
endif()
message("${name}: cov ${cov} on its corpus (floor ${FLOOR})")
