# Sanitizer builds. They apply to every target of the tree, libraries included,
# so a bad read is caught wherever it happens.
#
# KAVRO_SANITIZE: AddressSanitizer and UndefinedBehaviorSanitizer; the first
#   report ends the program (no recovery), so a test that trips one fails.
# KAVRO_FUZZ: the same sanitizers plus libFuzzer's coverage hooks; needs clang.

if(KAVRO_SANITIZE OR KAVRO_FUZZ)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined -fno-sanitize-recover=all)
endif()

if(KAVRO_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "KAVRO_FUZZ needs clang (configure with -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang)")
  endif()
  # Coverage hooks everywhere; only the fuzz targets link libFuzzer's main.
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# The tests' time limits: CTest's limit of each test program and the waits
# inside the tests (which read the factor in effect from the environment
# variable KAVRO_TEST_TIMEOUT_FACTOR that every test gets) are multiplied by
# this factor. CI sets it for a slow or busy machine
# (-DKAVRO_TEST_TIMEOUT_FACTOR=3); a whole number from 1.
set(KAVRO_TEST_TIMEOUT_FACTOR 1 CACHE STRING "Multiplies the tests' time limits (a whole number from 1)")
if(NOT KAVRO_TEST_TIMEOUT_FACTOR MATCHES "^[1-9][0-9]*$")
  message(FATAL_ERROR "KAVRO_TEST_TIMEOUT_FACTOR must be a whole number from 1, not '${KAVRO_TEST_TIMEOUT_FACTOR}'")
endif()
# Sanitized programs run two to three times slower; their tests get three times that.
if(KAVRO_SANITIZE OR KAVRO_FUZZ)
  math(EXPR KAVRO_TEST_ZEITFAKTOR "${KAVRO_TEST_TIMEOUT_FACTOR} * 3")
else()
  set(KAVRO_TEST_ZEITFAKTOR ${KAVRO_TEST_TIMEOUT_FACTOR})
endif()
