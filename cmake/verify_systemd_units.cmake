# Installs the build into a scratch root as the package lays it out and has
# systemd-analyze verify the units there for one news directory, with the
# installed program and manual page. The root borrows this machine's targets
# (timers.target, sysinit.target, ...), which the units' default dependencies
# need. Any complaint fails, as verify reports some only as warnings.
if(NOT EXISTS "${SYSTEMD_ANALYZE}")
  message("systemd-analyze is not installed: skipped")
  return()
endif()
# The instance for /srv/bbs/news, as systemd-escape --path gives it.
set(instance srv-bbs-news)
file(REMOVE_RECURSE "${SCRATCH}")
execute_process(COMMAND ${CMAKE_COMMAND} -E env DESTDIR=${SCRATCH} ${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix /usr
                OUTPUT_QUIET RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "installing ${BUILD_DIR} into ${SCRATCH} failed: ${status}")
endif()
file(GLOB targets /usr/lib/systemd/system/*.target /lib/systemd/system/*.target)
file(COPY ${targets} DESTINATION "${SCRATCH}/etc/systemd/system")
execute_process(COMMAND ${CMAKE_COMMAND} -E env MANPATH=${SCRATCH}/usr/share/man
                        ${SYSTEMD_ANALYZE} verify --root=${SCRATCH}
                        newsjuggle@${instance}.timer newsjuggle@${instance}.service
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT status EQUAL 0 OR NOT output STREQUAL "")
  message(FATAL_ERROR "systemd-analyze verify (status ${status}):\n${output}")
endif()
