# Runs COMMAND (its words separated by "|") and fails unless it exits with EXPECT_CODE and
# prints a line holding EXPECT_TEXT. With UNTOUCHED set, that folder must not exist afterwards
# (the command was to write nothing there).
string(REPLACE "|" ";" command "${COMMAND}")
if(UNTOUCHED)
  file(REMOVE_RECURSE "${UNTOUCHED}")
endif()
execute_process(COMMAND ${command} RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT code STREQUAL "${EXPECT_CODE}")
  message(FATAL_ERROR "exit code ${code}, expected ${EXPECT_CODE}\nstdout:\n${out}\nstderr:\n${err}")
endif()
string(FIND "${out}${err}" "${EXPECT_TEXT}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "no line holds \"${EXPECT_TEXT}\"\nstdout:\n${out}\nstderr:\n${err}")
endif()
if(UNTOUCHED AND EXISTS "${UNTOUCHED}")
  message(FATAL_ERROR "${UNTOUCHED} was written")
endif()
