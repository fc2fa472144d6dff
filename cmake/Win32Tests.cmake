# The Windows tests: GoogleTest from Debian's source package, built by the cross compiler,
# and one test program run under Wine (ctest runs it through the emulator below).

set(ZELPO_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources (Debian: googletest)")
set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
add_subdirectory(${ZELPO_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

file(GLOB ZELPO_WIN32_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/win32/*.cpp)
add_executable(win32_unit_tests ${ZELPO_WIN32_TEST_SOURCES})
target_link_libraries(win32_unit_tests PRIVATE zelpo_cli gtest gtest_main)
target_include_directories(win32_unit_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests)
zelpo_warnings(win32_unit_tests)

find_program(ZELPO_WINE wine)
set(ZELPO_WINEPREFIX "${CMAKE_BINARY_DIR}/wineprefix" CACHE PATH "Wine prefix of the Windows tests")
if(ZELPO_WINE)
  # Its output goes through a file: the first window a Wine program makes starts the
  # prefix's desktop process, which inherits the program's output and outlives it, and
  # ctest would wait for that to close.
  add_test(NAME win32_unit_tests COMMAND sh -c "\"$0\" \"$1\" >\"$2\" 2>&1; status=$?; cat \"$2\"; exit $status"
    ${ZELPO_WINE} $<TARGET_FILE:win32_unit_tests> ${CMAKE_BINARY_DIR}/win32_unit_tests.log)
  set_tests_properties(win32_unit_tests PROPERTIES TIMEOUT 120 ENVIRONMENT
    "WINEPREFIX=${ZELPO_WINEPREFIX};WINEDEBUG=-all;WINEDLLOVERRIDES=mscoree,mshtml=")
endif()
