# Every program of a build reads the resource root (shaders, brush lists,
# pictures): building one alone must lay the whole root out, or it runs
# against a partial one and, missing a shader, draws an empty canvas.
# Run as: cmake -DSOURCE_DIR=<source tree> -DBUILD_DIR=<Ninja build tree> -DNINJA=<ninja>
#        -P CheckResourceDependencies.cmake
execute_process(COMMAND ${NINJA} -C ${BUILD_DIR} -t targets all
  OUTPUT_VARIABLE _targets RESULT_VARIABLE _rc)
if(NOT _rc EQUAL 0)
  message(FATAL_ERROR "ninja could not list the build's targets")
endif()
# One output a line, "path: CXX_EXECUTABLE_LINKER__name_config". The test
# listings the link writes too share the rule; their names carry brackets,
# which a CMake list would not split.
string(REPLACE "[" "<" _targets "${_targets}")
string(REPLACE "]" ">" _targets "${_targets}")
string(REPLACE "\n" ";" _targets "${_targets}")
set(_programs "")
foreach(_line IN LISTS _targets)
  # The picture tool writes part of the root itself.
  if(_line MATCHES "^([^:<]+): CXX_EXECUTABLE_LINKER__")
    set(_program ${CMAKE_MATCH_1})
    if(NOT _program MATCHES "velmora_imagegen$")
      list(APPEND _programs ${_program})
    endif()
  endif()
endforeach()
if(NOT _programs)
  message(FATAL_ERROR "no programs found in ${BUILD_DIR}")
endif()

# What a program's build runs must copy the resource files.
set(_missing "")
foreach(_program IN LISTS _programs)
  execute_process(COMMAND ${NINJA} -C ${BUILD_DIR} -t commands ${_program}
    OUTPUT_VARIABLE _commands RESULT_VARIABLE _rc)
  string(FIND "${_commands}" "copy_directory ${SOURCE_DIR}/resources/files " _at)
  if(NOT _rc EQUAL 0 OR _at LESS 0)
    list(APPEND _missing ${_program})
  endif()
endforeach()
list(LENGTH _programs _count)
if(_missing)
  message(FATAL_ERROR "built alone, these programs leave the resource root incomplete: ${_missing}")
endif()
message(STATUS "${_count} programs lay out the resource root")
