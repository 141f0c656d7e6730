# Installs the build into a scratch root at a prefix of its own, then runs
# the installed service's commands as systemd would start them for a news
# directory (its specifiers and $$ put in, its Environment= set, in its
# WorkingDirectory=), and checks what the service manager would see:
# - ExecStart starts the program this install put in place;
# - the check before it refuses root, saying what to add, and lets another
#   user through;
# - a night that ends in the advice ends the service as failed, a whole
#   night does not, and on the command line the status stays 0.
set(prefix /opt/bbs)
set(root ${SCRATCH}/root)
set(news ${SCRATCH}/news)
set(unitName newsjuggle@news.service)
file(REMOVE_RECURSE "${SCRATCH}")
execute_process(COMMAND ${CMAKE_COMMAND} -E env DESTDIR=${root} ${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix ${prefix}
                OUTPUT_QUIET RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "installing ${BUILD_DIR} into ${root} failed: ${status}")
endif()

# The value of each key the service sets, specifiers and $$ put in.
file(STRINGS ${root}${prefix}/lib/systemd/system/newsjuggle@.service lines REGEX "^[A-Za-z]+=")
foreach(line IN LISTS lines)
  string(REGEX MATCH "^([A-Za-z]+)=(.*)$" ignored "${line}")
  string(REPLACE "$$" "$" value "${CMAKE_MATCH_2}")
  string(REPLACE "%n" "${unitName}" value "${value}")
  string(REPLACE "%f" "${news}" value "${value}")
  set(unit_${CMAKE_MATCH_1} "${value}")
endforeach()
separate_arguments(start UNIX_COMMAND "${unit_ExecStart}")
separate_arguments(check UNIX_COMMAND "${unit_ExecStartPre}")
if(NOT unit_WorkingDirectory STREQUAL news)
  message(FATAL_ERROR "WorkingDirectory=${unit_WorkingDirectory}, not the instance's directory")
endif()
list(POP_FRONT start program)
if(NOT program STREQUAL "${prefix}/bin/newsjuggle" OR NOT EXISTS ${root}${program})
  message(FATAL_ERROR "ExecStart=${unit_ExecStart} does not start the installed ${prefix}/bin/newsjuggle")
endif()
set(program ${root}${program})

execute_process(COMMAND id -u OUTPUT_VARIABLE uid OUTPUT_STRIP_TRAILING_WHITESPACE)
if(uid STREQUAL "0")
  execute_process(COMMAND ${check} RESULT_VARIABLE status ERROR_VARIABLE said)
  if(status EQUAL 0 OR NOT said MATCHES "systemctl edit ${unitName}" OR NOT said MATCHES "User=bbs")
    message(FATAL_ERROR "as root, ExecStartPre ended with ${status} and said:\n${said}")
  endif()
  set(check setpriv --reuid=nobody --regid=nogroup --clear-groups ${check})
endif()
execute_process(COMMAND ${check} RESULT_VARIABLE status ERROR_VARIABLE said)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "as a user other than root, ExecStartPre ended with ${status}:\n${said}")
endif()

# Two nights on the example: the first whole, the second without its news.
file(COPY ${EXAMPLES}/ DESTINATION ${news})
function(night expected)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env ${ARGN} ${program} ${start}
                  WORKING_DIRECTORY ${unit_WorkingDirectory} RESULT_VARIABLE status OUTPUT_VARIABLE shown)
  if(NOT status STREQUAL expected)
    message(FATAL_ERROR "with ${ARGN}, the night ended with ${status}, not ${expected}:\n${shown}")
  endif()
endfunction()
night(0 ${unit_Environment})
file(REMOVE ${news}/EVENTS.ASC)
night(1 ${unit_Environment})
night(0 NEWSJUGGLE_FAILURE_STATUS=)
