# The build installs the default settings only into a game folder that has none: a player's
# Config.cfg is never replaced, and a deleted one comes back.
set(_dir "${WORK}/default-config")
file(REMOVE_RECURSE "${_dir}")
file(WRITE "${_dir}/default.cfg" "fullscreen=1\n")

execute_process(COMMAND ${CMAKE_COMMAND} -DSRC=${_dir}/default.cfg -DDST=${_dir}/game/Config.cfg -P ${SCRIPT}
                RESULT_VARIABLE _rc)
file(READ "${_dir}/game/Config.cfg" _got)
if(NOT _rc EQUAL 0 OR NOT _got STREQUAL "fullscreen=1\n")
  message(FATAL_ERROR "a missing Config.cfg was not installed (rc ${_rc}): '${_got}'")
endif()

file(WRITE "${_dir}/game/Config.cfg" "fullscreen=0\nvolume=3\n")
execute_process(COMMAND ${CMAKE_COMMAND} -DSRC=${_dir}/default.cfg -DDST=${_dir}/game/Config.cfg -P ${SCRIPT}
                RESULT_VARIABLE _rc)
file(READ "${_dir}/game/Config.cfg" _got)
if(NOT _rc EQUAL 0 OR NOT _got STREQUAL "fullscreen=0\nvolume=3\n")
  message(FATAL_ERROR "the player's Config.cfg was replaced (rc ${_rc}): '${_got}'")
endif()
file(REMOVE_RECURSE "${_dir}")
