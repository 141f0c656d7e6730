# A message's values are counted against the slots of its text when it is
# built: the file compiles as written, and each case below, a count made
# wrong, fails to compile with the error that names the count, or, for a
# text of two values given three, with the conversion to a text of three
# that there is none of.
set(compile "${COMPILER}" -std=c++20 -fsyntax-only -I "${INCLUDE}" "${SOURCE}")
execute_process(COMMAND ${compile} RESULT_VARIABLE status ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${SOURCE} as written does not compile:\n${errors}")
endif()
set(countError "theTextHasAnotherNumberOfSlotsThanValues")
foreach(case IN ITEMS A_VALUE_TOO_FEW A_VALUE_TOO_MANY A_SLOT_WITHOUT_A_VALUE A_CONSTANT_OF_ANOTHER_COUNT
                      A_CONSTANT_GIVEN_ANOTHER_COUNT)
  execute_process(COMMAND ${compile} -D${case} RESULT_VARIABLE status ERROR_VARIABLE errors)
  set(expected "${countError}")
  if(case STREQUAL "A_CONSTANT_GIVEN_ANOTHER_COUNT")
    set(expected "MessageText<3>")
  endif()
  if(status EQUAL 0)
    message(SEND_ERROR "${case}: compiles, but its count is wrong")
  elseif(NOT errors MATCHES "error:[^\n]*${expected}")
    message(SEND_ERROR "${case}: fails to compile, but with no error on the count (${expected}):\n${errors}")
  endif()
endforeach()
