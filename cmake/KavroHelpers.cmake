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
  set_property(GLOBAL APPEND PROPERTY KAVRO_BIBLIOTHEKEN ${name})
  # An installed library finds the suite's other libraries beside itself.
  set_target_properties(${name} PROPERTIES INSTALL_RPATH "$ORIGIN")
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/generated)
  target_link_libraries(${name} PUBLIC ${A_LIBS})
  if(A_QT)
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
  endif()
  kavro_target_settings(${name})
endfunction()

# kavro_bibliotheken_von(out target...)
# The suite's own libraries that the targets need, directly or through each
# other, in no particular order.
function(kavro_bibliotheken_von out)
  get_property(eigene GLOBAL PROPERTY KAVRO_BIBLIOTHEKEN)
  set(gefunden "")
  set(offen ${ARGN})
  while(offen)
    list(POP_FRONT offen t)
    if(NOT TARGET ${t})
      continue()
    endif()
    get_target_property(typ ${t} TYPE)
    if(typ STREQUAL "INTERFACE_LIBRARY")
      get_target_property(libs ${t} INTERFACE_LINK_LIBRARIES)
    else()
      get_target_property(libs ${t} LINK_LIBRARIES)
    endif()
    if(t IN_LIST eigene)
      if(t IN_LIST gefunden)
        continue()
      endif()
      list(APPEND gefunden ${t})
    endif()
    if(libs)
      list(APPEND offen ${libs})
    endif()
  endwhile()
  set(${out} ${gefunden} PARENT_SCOPE)
endfunction()

# The static twin of one of the suite's shared libraries, made of the very
# objects of the shared one (nothing is compiled twice): for a program that
# must run without any of the suite's libraries beside it.
function(_kavro_statische_bibliothek name)
  if(TARGET ${name}_statisch)
    return()
  endif()
  get_property(eigene GLOBAL PROPERTY KAVRO_BIBLIOTHEKEN)
  add_library(${name}_statisch STATIC $<TARGET_OBJECTS:${name}>)
  add_dependencies(${name}_statisch ${name})
  set_target_properties(${name}_statisch PROPERTIES LINKER_LANGUAGE CXX)
  foreach(eigenschaft INTERFACE_INCLUDE_DIRECTORIES INTERFACE_COMPILE_DEFINITIONS)
    get_target_property(wert ${name} ${eigenschaft})
    if(wert)
      set_property(TARGET ${name}_statisch PROPERTY ${eigenschaft} "${wert}")
    endif()
  endforeach()
  get_target_property(libs ${name} LINK_LIBRARIES)
  foreach(lib IN LISTS libs)
    if(lib IN_LIST eigene)
      _kavro_statische_bibliothek(${lib})
      target_link_libraries(${name}_statisch PUBLIC ${lib}_statisch)
    elseif(lib AND NOT lib MATCHES "^::@")
      target_link_libraries(${name}_statisch PUBLIC ${lib})
    endif()
  endforeach()
endfunction()

# kavro_program(name SOURCES ... [QT] [EIGENSTAENDIG] LIBS ...)
# EIGENSTAENDIG: the suite's own libraries are linked into the program itself,
# so that the one program file runs anywhere (the installer).
function(kavro_program name)
  cmake_parse_arguments(A "QT;EIGENSTAENDIG" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/generated)
  if(A_EIGENSTAENDIG AND KAVRO_LIBRARY_KIND STREQUAL "SHARED")
    get_property(eigene GLOBAL PROPERTY KAVRO_BIBLIOTHEKEN)
    set(libs "")
    foreach(lib IN LISTS A_LIBS)
      if(lib IN_LIST eigene)
        _kavro_statische_bibliothek(${lib})
        list(APPEND libs ${lib}_statisch)
      else()
        list(APPEND libs ${lib})
      endif()
    endforeach()
    set(A_LIBS ${libs})
  endif()
  target_link_libraries(${name} PRIVATE ${A_LIBS})
  if(A_QT)
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
  endif()
  kavro_target_settings(${name})
endfunction()

# Test programs that still run operations of the planning program without
# wiring every hook those call. Every other test program fails a test that
# calls an unwired hook. The FTP run stays here while it is open whether an
# FTP job's placeholder should become the player's standard picture (the run
# asks the catalogue to mark it so when it is sent).
set(KAVRO_TESTS_OHNE_HAKENPRUEFUNG
  test_operations_ftp)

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

# kavro_test(name SOURCES ... [QT] LIBS ... [LABELS ...] [TIMEOUT s] [SHARDS n])
# One test executable, registered with CTest as one test. Window tests run on
# the offscreen platform. Each run makes a fresh folder of its own, before its
# first line runs, for its HOME, XDG folders and working folder, and
# runs with LANG=C.UTF-8 and no other locale variable (support/TestUmgebung.cpp).
# Tests find their fixtures through KAVRO_TEST_DATA (tests/data) and the built
# programs through KAVRO_BIN_DIR. TIMEOUT is the limit of one run on an idle machine (default 300 s), multiplied by the
# suite's time factor (KavroSanitize.cmake).
#
# SHARDS n (n > 1): a long program is registered as n CTest tests "name/1" .. "name/n"
# that each run every n-th of its cases (GoogleTest's sharding), so parallel
# runs spread them over the cores; each case keeps its own set-up, and a case
# added later lands in one of them. `ctest -R name` still runs them all.
function(kavro_test name)
  cmake_parse_arguments(A "QT" "TIMEOUT;SHARDS" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_LIBS})
  kavro_test_compile_settings(${name})
  # A test program fails a test that calls an unwired hook: the check is linked in, and the libraries find
  # it at run time, also those linked only indirectly.
  if(NOT name IN_LIST KAVRO_TESTS_OHNE_HAKENPRUEFUNG AND TARGET kavro_test_hakenpruefung)
    target_sources(${name} PRIVATE $<TARGET_OBJECTS:kavro_test_hakenpruefung>)
    target_link_options(${name} PRIVATE "LINKER:--export-dynamic-symbol=kavro_test_nicht_verdrahtet")
  endif()
  # Each test program runs with its own HOME, XDG folders, temporary and working folder and language.
  if(TARGET kavro_test_umgebung)
    target_sources(${name} PRIVATE $<TARGET_OBJECTS:kavro_test_umgebung>)
  endif()
  if(A_QT)
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
  endif()
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 300)
  endif()
  math(EXPR A_TIMEOUT "${A_TIMEOUT} * ${KAVRO_TEST_ZEITFAKTOR}")
  set(umgebung "QT_QPA_PLATFORM=offscreen" "KAVRO_BIN_DIR=${CMAKE_BINARY_DIR}"
               "KAVRO_TEST_TIMEOUT_FACTOR=${KAVRO_TEST_ZEITFAKTOR}")
  if(A_SHARDS GREATER 1)
    set(tests)
    foreach(i RANGE 1 ${A_SHARDS})
      math(EXPR index "${i} - 1")
      add_test(NAME ${name}/${i} COMMAND ${name})
      set_tests_properties(${name}/${i} PROPERTIES
        ENVIRONMENT "${umgebung};GTEST_TOTAL_SHARDS=${A_SHARDS};GTEST_SHARD_INDEX=${index}")
      list(APPEND tests ${name}/${i})
    endforeach()
  else()
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${umgebung}")
    set(tests ${name})
  endif()
  set_tests_properties(${tests} PROPERTIES TIMEOUT ${A_TIMEOUT})
  if(A_LABELS)
    set_tests_properties(${tests} PROPERTIES LABELS "${A_LABELS}")
  endif()
endfunction()
