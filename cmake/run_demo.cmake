# Runs the utility on a scratch copy of the bundled example, so the
# repository itself is never written. When the demo is started from a
# terminal, the utility writes straight to it, as it would for an operator;
# otherwise its output is what the test log shows.
file(REMOVE_RECURSE "${SCRATCH}")
file(COPY "${EXAMPLE}/" DESTINATION "${SCRATCH}")
set(status "no terminal")
execute_process(COMMAND sh -c "exec 3>/dev/tty" RESULT_VARIABLE haveTerminal OUTPUT_QUIET ERROR_QUIET)
if(haveTerminal EQUAL 0)
  execute_process(COMMAND "${PROGRAM}" NEWS.CFG WORKING_DIRECTORY "${SCRATCH}"
                  OUTPUT_FILE /dev/tty RESULT_VARIABLE status)
else()
  execute_process(COMMAND "${PROGRAM}" NEWS.CFG WORKING_DIRECTORY "${SCRATCH}" RESULT_VARIABLE status)
endif()
if(NOT status EQUAL 0)
  message(FATAL_ERROR "newsjuggle ended with status ${status}")
endif()
