# Makes the .deb of the build in a scratch directory and fails on any error
# or warning lintian finds in it.
if(NOT EXISTS "${LINTIAN}")
  message("lintian is not installed: skipped")
  return()
endif()
file(REMOVE_RECURSE "${SCRATCH}")
execute_process(COMMAND cpack --config "${BUILD_DIR}/CPackConfig.cmake" -G DEB -B "${SCRATCH}"
                OUTPUT_VARIABLE output ERROR_VARIABLE output RESULT_VARIABLE status)
file(GLOB packages "${SCRATCH}/newsjuggle_*.deb")
if(NOT status EQUAL 0 OR packages STREQUAL "")
  message(FATAL_ERROR "cpack made no .deb (status ${status}):\n${output}")
endif()
execute_process(COMMAND ${LINTIAN} --fail-on error,warning --tag-display-limit 0 ${packages}
                OUTPUT_VARIABLE tags ERROR_QUIET RESULT_VARIABLE status)
message("${tags}")
if(NOT status EQUAL 0 OR tags MATCHES "(^|\n)[EW]: ")
  message(FATAL_ERROR "lintian finds errors or warnings in ${packages} (status ${status})")
endif()
