# Compresses INPUT into OUTPUT the way Debian wants documentation: gzip -9n,
# so the result holds no name or time and a rebuild gives the same bytes.
# With VERSION, INPUT is a manual page whose .TH line gets that version as
# its source field ("newsjuggle VERSION") first.
file(READ "${INPUT}" text)
if(DEFINED VERSION)
  set(heading "^(\\.TH [^\n]*) \"newsjuggle[^\"\n]*\"")
  if(NOT text MATCHES "${heading}")
    message(FATAL_ERROR "${INPUT} has no .TH line with the source field \"newsjuggle\"")
  endif()
  string(REGEX REPLACE "${heading}" "\\1 \"newsjuggle ${VERSION}\"" text "${text}")
endif()
get_filename_component(name "${OUTPUT}" NAME_WLE)
set(plain "${OUTPUT}.d/${name}")
file(WRITE "${plain}" "${text}")
execute_process(COMMAND gzip -9n -c "${plain}" OUTPUT_FILE "${OUTPUT}" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  file(REMOVE "${OUTPUT}")
  message(FATAL_ERROR "gzip ${plain} failed: ${status}")
endif()
