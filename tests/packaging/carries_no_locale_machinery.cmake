# The program must not carry the C++ library's locale and iostream
# machinery. Nothing in it reads or writes through a stream or asks a
# locale, but one call into the library's path class once brought all of it
# in through the path's conversions: the program's code grew from about
# 0.4 MB to 1.25 MB (size), and every start, most of a night's run on news
# of a usual size, took 13 more page faults and about 8 % longer. The figure
# held is none: no symbol of std::locale or std::ios_base among those the
# program defines (the C++ runtime is linked in) or takes from a shared
# library (as a sanitizer build does).
execute_process(COMMAND "${NM}" -C "${PROGRAM}" RESULT_VARIABLE status OUTPUT_VARIABLE symbols ERROR_VARIABLE errors)
if(NOT status EQUAL 0 OR NOT symbols MATCHES "[ \n]main\n")
  message(FATAL_ERROR "${NM} gave no symbol table for ${PROGRAM} (status ${status}): ${errors}")
endif()
string(REGEX MATCHALL "std::(locale|ios_base)::[^\n]*" machinery "${symbols}")
list(LENGTH machinery count)
if(count GREATER 0)
  list(SUBLIST machinery 0 5 firstFew)
  list(JOIN firstFew "\n  " shown)
  # The link map's first part names, for each member of the C++ library
  # taken in, the object and the symbol that needed it.
  get_filename_component(buildDir "${PROGRAM}" DIRECTORY)
  message(FATAL_ERROR "${PROGRAM} carries ${count} symbols of the locale and iostream machinery, "
                      "which no code of the program uses. To see which call brings them in, link with a map "
                      "and look up locale.o, ios_init.o and what needed them (fs_path.o, say) in "
                      "${buildDir}/newsjuggle.map:\n"
                      "  cmake -DCMAKE_EXE_LINKER_FLAGS=-Wl,-Map=newsjuggle.map ${buildDir} && "
                      "cmake --build ${buildDir} --target newsjuggle\n"
                      "The first of them:\n  ${shown}")
endif()
