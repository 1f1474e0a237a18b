# Every program of a build that loads a GL library can load the GL driver,
# which destroys mutexes its threads may still hold: such a program must
# define and export the destroy that waits for a mutex's holder
# (engine/platform/linux/CCMutexDestroy.h), or the driver binds to the C
# library's.
# Run as: cmake -DPROGRAMS=<file naming one program a line> -DLDD=<ldd> -DNM=<nm>
#        -P CheckMutexDestroyGuard.cmake
file(STRINGS ${PROGRAMS} _programs)
if(NOT _programs)
  message(FATAL_ERROR "no programs listed in ${PROGRAMS}")
endif()
set(_gl 0)
set(_unbuilt "")
set(_missing "")
foreach(_program IN LISTS _programs)
  if(NOT EXISTS ${_program})
    list(APPEND _unbuilt ${_program})
    continue()
  endif()
  # A program linked statically loads no library (ldd says so and fails).
  execute_process(COMMAND ${LDD} ${_program} OUTPUT_VARIABLE _libraries RESULT_VARIABLE _rc ERROR_QUIET)
  if(NOT _rc EQUAL 0 OR NOT _libraries MATCHES "lib(GL|EGL|GLX|OpenGL|GLESv1_CM|GLESv2)\\.so")
    continue()
  endif()
  math(EXPR _gl "${_gl} + 1")
  execute_process(COMMAND ${NM} -D --defined-only ${_program} OUTPUT_VARIABLE _symbols RESULT_VARIABLE _rc)
  string(FIND "${_symbols}\n" " T pthread_mutex_destroy\n" _at)
  if(NOT _rc EQUAL 0 OR _at LESS 0)
    list(APPEND _missing ${_program})
  endif()
endforeach()
if(_unbuilt)
  list(JOIN _unbuilt "\n  " _unbuilt)
  message(FATAL_ERROR "not built, so not checked:\n  ${_unbuilt}")
endif()
if(_missing)
  list(JOIN _missing "\n  " _missing)
  message(FATAL_ERROR "these programs load a GL library but leave mutexes to the C library's destroy:\n  ${_missing}")
endif()
if(_gl EQUAL 0)
  message(FATAL_ERROR "no program of ${PROGRAMS} loads a GL library: the check looks for the wrong names")
endif()
message(STATUS "${_gl} programs that load a GL library export the destroy that waits for a holder")
