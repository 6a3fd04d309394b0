# Gzips IN into OUT as Debian's policy wants (gzip -9n: no name or time stamp in it, so that every
# build makes the same bytes), through a temporary file: cmake -DIN=... -DOUT=... -P UnitGzip.cmake
execute_process(COMMAND gzip -9n -c ${IN} OUTPUT_FILE ${OUT}.part RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "gzip -9n ${IN} failed")
endif()
file(RENAME ${OUT}.part ${OUT})
