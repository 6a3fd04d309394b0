# Run after a unit program is linked: the program must export WinMain, the entry point the unit's
# loader starts it at. Without it the module is removed and the build fails, saying why.
#   cmake -DMODULE=<file> -DNM=<nm> -P UnitEntryCheck.cmake
execute_process(COMMAND ${NM} -D --defined-only ${MODULE} OUTPUT_VARIABLE exported RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cannot read the exports of ${MODULE}")
endif()
if(exported MATCHES "[ \t]T WinMain\n")
  return()
endif()
get_filename_component(program ${MODULE} NAME)
string(REGEX REPLACE "\\.so$" "" program "${program}")
set(found "")
execute_process(COMMAND ${NM} -C --defined-only ${MODULE} OUTPUT_VARIABLE symbols ERROR_QUIET)
if(symbols MATCHES "[ \t][Tt] (WinMain\\([^\n]*\\))")
  set(found " It defines ${CMAKE_MATCH_1}, which is not that function: in C++ a WinMain of another shape is another function.")
endif()
file(REMOVE ${MODULE})
# On a line of its own, unwrapped, so that it reads (and greps) as one sentence.
message(NOTICE "${program} has no entry point: a unit program defines int WINAPI WinMain(HINSTANCE, HINSTANCE, "
  "LPWSTR, int) (LPTSTR is LPWSTR), as <windows.h> declares it.${found}")
message(FATAL_ERROR "${program} is not built")
