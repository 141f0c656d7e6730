# Makes the Windows zip of the build, unpacks it on wine's C: where the
# README says, and follows the README's Windows quick start there:
# - every path the README names below C:\BBS\newsjuggle is in the zip, and
#   every page it links to;
# - the commands it has typed in a console set up the news directory from
#   the example and check it;
# - its nightly .cmd, run twice, rotates the example and appends both
#   nights, with their dates, to its log;
# - the event batch of the boards page rotates the news directory from a
#   directory on another drive;
# - the manual is in it as a text file with CR LF, under the name /? gives.
set(drive $ENV{WINEPREFIX}/drive_c)
set(unpacked ${drive}/BBS/newsjuggle)
file(REMOVE_RECURSE "${SCRATCH}" "${drive}/BBS")
execute_process(COMMAND ${CPACK} -G ZIP --config ${BUILD_DIR}/CPackConfig.cmake -B ${SCRATCH}
                OUTPUT_QUIET RESULT_VARIABLE status)
file(GLOB zip ${SCRATCH}/newsjuggle-*-win64.zip)
if(NOT status EQUAL 0 OR NOT EXISTS "${zip}")
  message(FATAL_ERROR "cpack made no zip: ${status}")
endif()
file(MAKE_DIRECTORY ${unpacked})
execute_process(COMMAND ${CMAKE_COMMAND} -E tar xf ${zip} WORKING_DIRECTORY ${unpacked} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "unpacking ${zip} failed: ${status}")
endif()

file(READ ${README} readme)
string(REGEX MATCHALL "C:\\\\BBS\\\\newsjuggle\\\\[^ `\r\n]+" named "${readme}")
list(REMOVE_DUPLICATES named)
if(NOT named)
  message(FATAL_ERROR "the README names no path below C:\\BBS\\newsjuggle")
endif()
foreach(path IN LISTS named)
  string(REPLACE "C:\\BBS\\newsjuggle\\" "" inZip "${path}")
  string(REPLACE "\\" "/" inZip "${inZip}")
  file(GLOB found ${unpacked}/${inZip})
  if(NOT found)
    message(FATAL_ERROR "the README names ${path}, which the zip does not hold")
  endif()
endforeach()

# Every page the README links to is in the zip, where the link leads.
# (A bracket in a list item would keep CMake from splitting the list there.)
string(REPLACE "](" "%%link%%" marked "${readme}")
string(REGEX MATCHALL "%%link%%[^)#:]+" links "${marked}")
if(NOT links)
  message(FATAL_ERROR "the README links to no page")
endif()
foreach(link IN LISTS links)
  string(REPLACE "%%link%%" "" page "${link}")
  if(NOT EXISTS ${unpacked}/${page})
    message(FATAL_ERROR "the README links to ${page}, which the zip does not hold")
  endif()
endforeach()

# The lines of the fenced block after the page's marker, CR LF each.
function(page_block page marker variable)
  string(FIND "${page}" "<!-- ${marker} -->" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "no block marked ${marker}")
  endif()
  string(SUBSTRING "${page}" ${at} -1 rest)
  string(REGEX MATCH "```[a-z]*\n([^`]*)```" ignored "${rest}")
  string(REPLACE "\n" "\r\n" block "${CMAKE_MATCH_1}")
  set(${variable} "${block}" PARENT_SCOPE)
endfunction()

function(readme_block marker variable)
  page_block("${readme}" "${marker}" block)
  set(${variable} "${block}" PARENT_SCOPE)
endfunction()

function(run_cmd file expected)
  execute_process(COMMAND ${WINE} cmd /c ${file} INPUT_FILE /dev/null
                  RESULT_VARIABLE status OUTPUT_VARIABLE shown ERROR_VARIABLE shown)
  if(NOT status EQUAL 0 OR NOT shown MATCHES "${expected}")
    message(FATAL_ERROR "${file} ended with ${status} and showed:\n${shown}")
  endif()
endfunction()

set(manual ${unpacked}/newsjuggle.txt)
if(NOT EXISTS ${manual})
  message(FATAL_ERROR "the zip holds no manual newsjuggle.txt")
endif()
# file(READ) drops carriage returns, so the bytes are read as hex; in ASCII
# text "0d0a" and "0a" can only be whole bytes.
file(READ ${manual} hex HEX)
string(REPLACE "0d0a" "" withoutLineEnds "${hex}")
string(LENGTH "${hex}" all)
string(LENGTH "${withoutLineEnds}" rest)
math(EXPR lines "(${all} - ${rest}) / 4")
string(FIND "${withoutLineEnds}" "0a" bareLineFeed)
file(READ ${manual} text)
if(lines LESS 100 OR NOT bareLineFeed EQUAL -1 OR NOT text MATCHES "NEWSJUGGLE\\(1\\)")
  message(FATAL_ERROR "the manual holds ${lines} lines ended in CR LF and a line feed alone at ${bareLineFeed}:\n${text}")
endif()
execute_process(COMMAND ${WINE} ${unpacked}/newsjuggle.exe /? INPUT_FILE /dev/null
                RESULT_VARIABLE status OUTPUT_VARIABLE usage ERROR_VARIABLE usage)
if(NOT status EQUAL 0 OR NOT usage MATCHES "The manual: newsjuggle.txt")
  message(FATAL_ERROR "newsjuggle /? ended with ${status} and named no manual newsjuggle.txt:\n${usage}")
endif()

readme_block("Windows: first steps" firstSteps)
file(WRITE ${drive}/BBS/first-steps.cmd "@echo off\r\n${firstSteps}")
run_cmd("C:\\BBS\\first-steps.cmd" "note: the next run selects WEEKLY")

readme_block("Windows: C:\\BBS\\juggle.cmd" nightly)
file(WRITE ${drive}/BBS/juggle.cmd "${nightly}")
run_cmd("C:\\BBS\\juggle.cmd" "^$")
run_cmd("C:\\BBS\\juggle.cmd" "^$")
# file(READ) gives the text without its carriage returns.
file(READ ${drive}/BBS/NEWS/CURRENT.SCN state)
file(READ ${drive}/BBS/juggle.log log)
string(REGEX MATCHALL "\n=====================================================================\n" rules "${log}")
list(LENGTH rules nights)
if(NOT state STREQUAL "EVENTS\n" OR NOT nights EQUAL 2 OR NOT log MATCHES "^[^\n]*2[0-9][0-9][0-9]")
  message(FATAL_ERROR "after two nights CURRENT.SCN holds \"${state}\" and the log:\n${log}")
endif()

# The boards page's event batch, started from the build's directory on Z:,
# as a board's scheduler may start it anywhere: the third night rotates
# C:\BBS\NEWS and joins the log.
file(READ ${BOARDS} boards)
page_block("${boards}" "Windows: C:\\BBS\\juggle-news.cmd" event)
file(WRITE ${drive}/BBS/juggle-news.cmd "${event}")
run_cmd("C:\\BBS\\juggle-news.cmd" "^$")
file(READ ${drive}/BBS/NEWS/CURRENT.SCN state)
file(READ ${drive}/BBS/juggle.log log)
string(REGEX MATCHALL "\n=====================================================================\n" rules "${log}")
list(LENGTH rules nights)
if(NOT state STREQUAL "DOORS\n" OR NOT nights EQUAL 3)
  message(FATAL_ERROR "after the event batch CURRENT.SCN holds \"${state}\" and the log:\n${log}")
endif()
file(REMOVE_RECURSE "${drive}/BBS")
