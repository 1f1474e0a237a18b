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
  # The leak checker's record of dynamically loaded libraries' thread-local
  # blocks (the GL driver's) guesses an old C library's layout for a block
  # that starts 16 bytes into a page, reads the allocator's own header as
  # the block's bounds and crashes its tracer at exit. This C library
  # allocates those blocks with malloc, reachable from the thread's own
  # table, so they are scanned as heap without the record; our code keeps no
  # thread-local data outside the static block.
  set(VELMORA_SANITIZER_ENV
      "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/support/lsan.supp:intercept_tls_get_addr=0")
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
