# Runs one corevia-play script twice, awake and with --sleep, and compares
# the two outputs and the two save files byte for byte. A `shot NAME` line
# is run as `draw`, so the draw lists are compared too. NAME.args gives the
# arguments (default: a fixed clock and seed); NAME.ini, when there is one,
# is the save file the run starts from.
get_filename_component(dir ${SCRIPT} DIRECTORY)
get_filename_component(name ${SCRIPT} NAME_WE)
get_filename_component(parent ${dir} NAME)
set(work ${CMAKE_CURRENT_BINARY_DIR}/sleep.${parent}.${name})
file(REMOVE_RECURSE ${work})
file(MAKE_DIRECTORY ${work})

set(args --now "2026-03-05 18:30:00" --seed 1)
if(EXISTS ${dir}/${name}.args)
  file(READ ${dir}/${name}.args args_text)
  string(STRIP "${args_text}" args_text)
  separate_arguments(args UNIX_COMMAND "${args_text}")
endif()

file(READ ${SCRIPT} text)
string(REGEX REPLACE "(^|\n)shot [^\n]*" "\\1draw" text "${text}")
file(WRITE ${work}/script.play "${text}")

foreach(mode awake asleep)
  file(MAKE_DIRECTORY ${work}/${mode})
  if(EXISTS ${dir}/${name}.ini)
    file(COPY_FILE ${dir}/${name}.ini ${work}/${mode}/savedata.ini)
  endif()
  set(extra)
  if(mode STREQUAL asleep)
    set(extra --sleep)
  endif()
  execute_process(COMMAND ${PLAY} --data ${work}/${mode} ${args} ${extra} ${work}/script.play
    OUTPUT_FILE ${work}/${mode}.out RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "corevia-play ${extra} exited with ${rc}")
  endif()
endforeach()

foreach(pair "awake.out;asleep.out" "awake/savedata.ini;asleep/savedata.ini")
  list(GET pair 0 a)
  list(GET pair 1 b)
  if(EXISTS ${work}/${a} OR EXISTS ${work}/${b})
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${work}/${a} ${work}/${b} RESULT_VARIABLE differ)
    if(NOT differ EQUAL 0)
      message(FATAL_ERROR "sleeping changed ${b}: compare ${work}/${a} with ${work}/${b}")
    endif()
  endif()
endforeach()
