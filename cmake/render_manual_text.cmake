# Renders the manual page INPUT as the plain text OUTPUT that the Windows zip
# carries, where there is no man: with VERSION on its .TH line, without bold
# or underlining, every line ended in CR LF. Any warning groff gives fails
# the build, as groff reports warnings but still succeeds.
file(READ "${INPUT}" page)
string(REGEX REPLACE "^(\\.TH [^\n]*) \"newsjuggle[^\"\n]*\"" "\\1 \"newsjuggle ${VERSION}\"" page "${page}")
get_filename_component(name "${OUTPUT}" NAME_WLE)
set(versioned "${OUTPUT}.d/${name}.1")
file(WRITE "${versioned}" "${page}")
execute_process(COMMAND ${GROFF} -ww -man -Tascii -P-cbou "${versioned}"
                RESULT_VARIABLE status OUTPUT_VARIABLE text ERROR_VARIABLE warnings)
if(NOT status EQUAL 0 OR NOT warnings STREQUAL "")
  message(FATAL_ERROR "groff rendered ${INPUT} with status ${status}:\n${warnings}")
endif()
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE "${OUTPUT}" "${text}")
