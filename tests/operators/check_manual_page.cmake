# Renders the manual page with every warning enabled and fails on any
# warning: groff and man report them on standard error but still succeed.
# MAN is optional.
set(renderers "${GROFF}\;-ww\;-man\;-z\;${PAGE}")
if(MAN)
  list(APPEND renderers "${MAN}\;--warnings=w\;-l\;${PAGE}")
endif()
foreach(renderer IN LISTS renderers)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env MANPAGER=cat MANWIDTH=80 ${renderer}
                  RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE warnings)
  if(NOT status EQUAL 0 OR NOT warnings STREQUAL "")
    string(REPLACE ";" " " shown "${renderer}")
    message(FATAL_ERROR "${shown} (status ${status}):\n${warnings}")
  endif()
endforeach()
