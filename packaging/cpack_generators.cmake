# Settings of one package generator, read by cpack as it makes that package.
# The tarball holds the files as they lie below /usr/local, unpacked at the
# root (tar -C / -xzf), so that the service it carries starts the program it
# carries.
if(CPACK_GENERATOR STREQUAL "TGZ")
  set(CPACK_SET_DESTDIR ON)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr/local)
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
endif()
