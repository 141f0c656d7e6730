# Installs the build into a scratch root at a prefix of its own and has
# systemd-analyze verify the units there for one news directory, with the
# installed program and manual page, once linked into the root's
# /etc/systemd/system as an operator would link them. The root borrows this
# machine's targets (timers.target, sysinit.target, ...), which the units'
# default dependencies need, and its /bin/sh, which the service's check of
# its user runs on. Any complaint fails, as verify reports some only as
# warnings.
if(NOT EXISTS "${SYSTEMD_ANALYZE}")
  message("systemd-analyze is not installed: skipped")
  return()
endif()
# The instance for /srv/bbs/news, as systemd-escape --path gives it.
set(instance srv-bbs-news)
set(prefix /opt/bbs)
file(REMOVE_RECURSE "${SCRATCH}")
execute_process(COMMAND ${CMAKE_COMMAND} -E env DESTDIR=${SCRATCH} ${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix ${prefix}
                OUTPUT_QUIET RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "installing ${BUILD_DIR} into ${SCRATCH} failed: ${status}")
endif()
file(GLOB units ${SCRATCH}${prefix}/lib/systemd/system/*)
file(GLOB targets /usr/lib/systemd/system/*.target /lib/systemd/system/*.target)
file(COPY ${units} ${targets} DESTINATION "${SCRATCH}/etc/systemd/system")
file(COPY /bin/sh DESTINATION "${SCRATCH}/bin" FOLLOW_SYMLINK_CHAIN)
execute_process(COMMAND ${CMAKE_COMMAND} -E env MANPATH=${SCRATCH}${prefix}/share/man
                        ${SYSTEMD_ANALYZE} verify --root=${SCRATCH}
                        newsjuggle@${instance}.timer newsjuggle@${instance}.service
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT status EQUAL 0 OR NOT output STREQUAL "")
  message(FATAL_ERROR "systemd-analyze verify (status ${status}):\n${output}")
endif()
