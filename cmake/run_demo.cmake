# Runs the utility on a fresh scratch copy of the bundled example, so the
# repository itself is never written and the run always shows the first
# entry. The utility inherits the console the build was started from and
# writes to it directly, as it would for an operator.
file(REMOVE_RECURSE "${SCRATCH}")
file(COPY "${EXAMPLE}/" DESTINATION "${SCRATCH}")
execute_process(COMMAND "${PROGRAM}" NEWS.CFG WORKING_DIRECTORY "${SCRATCH}" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "newsjuggle ended with status ${status}")
endif()
