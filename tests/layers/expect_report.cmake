# Runs the layer check on the fixture tree and compares its report and exit status with those the
# fixture expects.
execute_process(COMMAND ${CHECK} ${FIXTURE} ${FIXTURE}/docs/architecture.md RESULT_VARIABLE status
                OUTPUT_VARIABLE report ERROR_VARIABLE errors)
file(READ ${FIXTURE}/expected.txt expected)
if(NOT status EQUAL 1)
  message(FATAL_ERROR "exit status ${status}, not 1\n${report}${errors}")
endif()
if(NOT report STREQUAL expected)
  message(FATAL_ERROR "the report:\n${report}\nnot the expected:\n${expected}")
endif()
