# Writes the brush package: a zip archive whose entries are the brush files,
# encrypted with the package password. Run with -DSETTINGS=<file> naming a
# file that sets BRUSH_ZIP, BRUSH_PASSWORD, BRUSH_SOURCES and BRUSH_OUTPUT.
# The password stays out of every message this script prints.
include(${SETTINGS})

get_filename_component(_dir ${BRUSH_OUTPUT} DIRECTORY)
file(MAKE_DIRECTORY ${_dir})
# zip adds to an existing archive, so start from nothing and replace the
# package only once the new one is complete.
set(_tmp ${BRUSH_OUTPUT}.part)
file(REMOVE ${_tmp})
list(SORT BRUSH_SOURCES)
execute_process(
  COMMAND ${BRUSH_ZIP} -q -j -X -D -P ${BRUSH_PASSWORD} ${_tmp} ${BRUSH_SOURCES}
  RESULT_VARIABLE _rc
  OUTPUT_QUIET
  ERROR_VARIABLE _err)
if(NOT _rc EQUAL 0)
  file(REMOVE ${_tmp})
  message(FATAL_ERROR "zip could not write the brush package ${BRUSH_OUTPUT} (exit ${_rc}): ${_err}")
endif()
file(RENAME ${_tmp} ${BRUSH_OUTPUT})
