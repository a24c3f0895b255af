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
function(kavro_test name)
  cmake_parse_arguments(A "QT" "TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  # Every test program fails a test that calls an unwired hook.
  add_executable(${name} ${A_SOURCES} ${CMAKE_SOURCE_DIR}/tests/support/NichtVerdrahtetPruefen.cpp)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests ${CMAKE_BINARY_DIR}/generated)
  target_link_libraries(${name} PRIVATE ${A_LIBS} GTest::gtest GTest::gmock GTest::gtest_main Threads::Threads)
  # The libraries find that function at run time, also those linked only indirectly.
  target_link_options(${name} PRIVATE "LINKER:--export-dynamic-symbol=kavro_test_nicht_verdrahtet")
  target_compile_definitions(${name} PRIVATE
    KAVRO_TEST_DATA="${CMAKE_SOURCE_DIR}/tests/data"
    KAVRO_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    KAVRO_BIN_DIR="${CMAKE_BINARY_DIR}")
  if(A_QT)
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
  endif()
  kavro_target_settings(${name})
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
