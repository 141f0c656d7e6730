# Test programs built for Windows run under wine, in a prefix in the build
# tree, with one wine server kept running from the first test to the last.
set(NEWSJUGGLE_WINE_ENVIRONMENT
  WINEPREFIX=${CMAKE_BINARY_DIR}/wine-prefix
  WINEDEBUG=-all
  # No prompts to install wine's .NET and browser stand-ins.
  "WINEDLLOVERRIDES=mscoree,mshtml=")

add_test(NAME wine_server_start COMMAND ${CMAKE_CURRENT_LIST_DIR}/wine_server.sh start)
add_test(NAME wine_server_stop COMMAND ${CMAKE_CURRENT_LIST_DIR}/wine_server.sh stop)
set_tests_properties(wine_server_start PROPERTIES FIXTURES_SETUP wine ENVIRONMENT "${NEWSJUGGLE_WINE_ENVIRONMENT}")
set_tests_properties(wine_server_stop PROPERTIES FIXTURES_CLEANUP wine ENVIRONMENT "${NEWSJUGGLE_WINE_ENVIRONMENT}")

# One CTest test per test program: listing a program's cases would start
# each program under wine once more at build time.
function(newsjuggle_wine_test name)
  add_test(NAME ${name} COMMAND ${name} --gtest_output=xml:${CMAKE_BINARY_DIR}/test-results/${name}.xml)
  set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED wine ENVIRONMENT "${NEWSJUGGLE_WINE_ENVIRONMENT}")
endfunction()
