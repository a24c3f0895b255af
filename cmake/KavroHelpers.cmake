# Shared build settings of the suite's targets.

function(kavro_target_settings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(KAVRO_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# kavro_library(name SOURCES ... [QT] LIBS ...)
# A library of the layout; its folder's parent is on the include path, so
# headers are included as "platform/IniFile.h", "teletext/TafelSatz.h" ...
function(kavro_library name)
  cmake_parse_arguments(A "QT" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} ${KAVRO_LIBRARY_KIND} ${A_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/generated)
  target_link_libraries(${name} PUBLIC ${A_LIBS})
  if(A_QT)
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
  endif()
  kavro_target_settings(${name})
endfunction()

# kavro_program(name SOURCES ... [QT] LIBS ...)
function(kavro_program name)
  cmake_parse_arguments(A "QT" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/generated)
  target_link_libraries(${name} PRIVATE ${A_LIBS})
  if(A_QT)
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
  endif()
  kavro_target_settings(${name})
endfunction()

# kavro_test(name SOURCES ... [QT] LIBS ... [LABELS ...] [TIMEOUT s])
# One test executable, registered with CTest as one test. Window tests run on
# the offscreen platform. Tests find their fixtures through KAVRO_TEST_DATA
# (tests/data) and the built programs through KAVRO_BIN_DIR.
# What every test program is compiled with. Test code is built without optimisation (the code under test
# keeps its own), and position-independent as the window library asks of its users, so that all of them can
# share one precompiled header: it is only taken where these flags agree.
function(kavro_test_compile_settings name)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests ${CMAKE_BINARY_DIR}/generated)
  target_link_libraries(${name} PRIVATE GTest::gtest GTest::gmock GTest::gtest_main Threads::Threads)
  target_compile_definitions(${name} PRIVATE
    KAVRO_TEST_DATA="${CMAKE_SOURCE_DIR}/tests/data"
    KAVRO_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    KAVRO_BIN_DIR="${CMAKE_BINARY_DIR}")
  target_compile_options(${name} PRIVATE -O0 -fPIC)
  kavro_target_settings(${name})
  if(TARGET kavro_test_pch AND NOT name STREQUAL "kavro_test_pch")
    target_precompile_headers(${name} REUSE_FROM kavro_test_pch)
  endif()
endfunction()

function(kavro_test name)
  cmake_parse_arguments(A "QT" "TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_LIBS})
  kavro_test_compile_settings(${name})
  if(A_QT)
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
  endif()
  add_test(NAME ${name} COMMAND ${name})
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 300)
  endif()
  if(KAVRO_TEST_TIMEOUT_FACTOR GREATER 1)
    math(EXPR A_TIMEOUT "${A_TIMEOUT} * ${KAVRO_TEST_TIMEOUT_FACTOR}")
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT ${A_TIMEOUT}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;KAVRO_BIN_DIR=${CMAKE_BINARY_DIR}")
  if(A_LABELS)
    set_tests_properties(${name} PROPERTIES LABELS "${A_LABELS}")
  endif()
endfunction()
