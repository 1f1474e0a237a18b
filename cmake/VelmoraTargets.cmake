# velmora_library(NAME DIRS dir... [RECURSE])
# One static library per subsystem, made of the C and C++ sources in its folders.
# Sources are globbed so a new file pair needs no CMake edit.
function(velmora_library name)
  cmake_parse_arguments(ARG "RECURSE" "" "DIRS;EXCLUDE" ${ARGN})
  set(_sources)
  foreach(_d IN LISTS ARG_DIRS)
    if(ARG_RECURSE)
      file(GLOB_RECURSE _found CONFIGURE_DEPENDS ${_d}/*.cpp ${_d}/*.c)
    else()
      file(GLOB _found CONFIGURE_DEPENDS ${_d}/*.cpp ${_d}/*.c)
    endif()
    list(APPEND _sources ${_found})
  endforeach()
  foreach(_x IN LISTS ARG_EXCLUDE)
    list(FILTER _sources EXCLUDE REGEX "${_x}")
  endforeach()
  if(_sources)
    add_library(${name} STATIC ${_sources})
    set(_scope PUBLIC)
  else()
    # Nothing written yet: an interface target keeps dependants linking.
    add_library(${name} INTERFACE)
    set(_scope INTERFACE)
  endif()
  set_property(GLOBAL APPEND PROPERTY VELMORA_LIBRARIES ${name})
  set(${name}_SCOPE ${_scope} PARENT_SCOPE)
endfunction()

# velmora_gtest(NAME SOURCES... LIBS ... [LABELS ...] [DISPLAY])
# One GoogleTest executable; its cases are registered with CTest one by one.
# DISPLAY suites open real windows: they take the X display one at a time.
function(velmora_gtest name)
  cmake_parse_arguments(ARG "DISPLAY" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE velmora_testmain ${ARG_LIBS})
  # Suites and benchmarks read the built resource root: shaders, the brush
  # package and lists, the generated pictures.
  add_dependencies(${name} resources)
  # Properties go to the discovered tests as one flat key/value list, so every
  # value must be a single non-empty item: a list-valued label or an empty
  # environment would shift the pairs behind it.
  # The thread sanitizer slows image work about twentyfold.
  if(VELMORA_SANITIZE STREQUAL "thread")
    set(_props TIMEOUT 3600)
  else()
    set(_props TIMEOUT 600)
  endif()
  if(ARG_LABELS)
    string(REPLACE ";" "_" _label "${ARG_LABELS}")
    list(APPEND _props LABELS ${_label})
  endif()
  if(VELMORA_SANITIZER_ENV)
    list(APPEND _props ENVIRONMENT "${VELMORA_SANITIZER_ENV}")
    # Listing the cases at build time runs the executable too: with the same
    # suppressions, or a library's start-up cache fails the build.
    find_program(VELMORA_ENV env REQUIRED)
    set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR "${VELMORA_ENV};${VELMORA_SANITIZER_ENV}")
  endif()
  if(ARG_DISPLAY)
    list(APPEND _props RESOURCE_LOCK x_display)
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    NO_PRETTY_VALUES
    PROPERTIES ${_props})
endfunction()

# velmora_bench(NAME SOURCES... LIBS ...)
function(velmora_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  # Any benchmark can load the GL driver (its own context, Qt's, OpenCV's GL
  # library): each destroys mutexes through the engine's guard.
  target_link_libraries(${name} PRIVATE benchmark::benchmark_main ${ARG_LIBS} engine_mutex_destroy)
  add_dependencies(${name} resources)
  set_property(GLOBAL APPEND PROPERTY VELMORA_BENCHMARKS ${name})
endfunction()

# velmora_executables(OUT dir)
# The executables defined in dir and in the folders below it.
function(velmora_executables out dir)
  set(_found)
  get_property(_targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(_target IN LISTS _targets)
    get_target_property(_type ${_target} TYPE)
    if(_type STREQUAL "EXECUTABLE")
      list(APPEND _found ${_target})
    endif()
  endforeach()
  get_property(_folders DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(_folder IN LISTS _folders)
    velmora_executables(_below ${_folder})
    list(APPEND _found ${_below})
  endforeach()
  set(${out} ${_found} PARENT_SCOPE)
endfunction()
