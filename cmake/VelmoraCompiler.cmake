# Compiler settings shared by every target.

find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
  set(CMAKE_C_COMPILER_LAUNCHER ${CCACHE_PROGRAM})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${CCACHE_PROGRAM})
endif()

# Single-precision results are pinned: no contraction into FMA, no fast math.
add_compile_options(-Wall -Wextra -ffp-contract=off -fno-fast-math)

if(VELMORA_SANITIZE)
  string(REPLACE "," ";" _sanitizers "${VELMORA_SANITIZE}")
  foreach(_s IN LISTS _sanitizers)
    add_compile_options(-fsanitize=${_s})
    add_link_options(-fsanitize=${_s})
  endforeach()
  add_compile_options(-fno-omit-frame-pointer -fno-sanitize-recover=undefined)
endif()

# The suppressions every instrumented program runs with: the tests, their
# listing at build time and the tools the build runs. Third-party libraries
# only (tests/support/*.supp).
set(VELMORA_SANITIZER_ENV "")
if(VELMORA_SANITIZE STREQUAL "thread")
  set(VELMORA_SANITIZER_ENV "TSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/support/tsan.supp")
elseif(VELMORA_SANITIZE)
  set(VELMORA_SANITIZER_ENV "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/support/lsan.supp")
endif()

# Fuzzing builds instrument every library for libFuzzer's coverage and run
# it under AddressSanitizer and UndefinedBehaviorSanitizer.
if(VELMORA_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "VELMORA_FUZZ needs clang (scripts/fuzz.sh configures it)")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
