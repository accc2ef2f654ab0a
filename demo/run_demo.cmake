# Runs the demo (cmake -P): DEMO_DIR gets game/ (built by MAKE_GAME from
# DESCRIPTION), bulletins/, home/ (a link to PROGRAM beside a VELDRANK.CFG) and
# elsewhere/, the unrelated current directory of the run. The three demo folders
# are made anew; the build system's own files in DEMO_DIR are left alone.
cmake_minimum_required(VERSION 3.25)

foreach(variable PROGRAM MAKE_GAME DESCRIPTION DEMO_DIR)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "run_demo.cmake needs -D${variable}=...")
  endif()
endforeach()

set(game_dir "${DEMO_DIR}/game")
set(bulletin_dir "${DEMO_DIR}/bulletins")
set(home_dir "${DEMO_DIR}/home")
set(elsewhere_dir "${DEMO_DIR}/elsewhere")
foreach(dir IN ITEMS "${game_dir}" "${bulletin_dir}" "${home_dir}" "${elsewhere_dir}")
  file(REMOVE_RECURSE "${dir}")
  file(MAKE_DIRECTORY "${dir}")
endforeach()

execute_process(
  COMMAND "${MAKE_GAME}" "${DESCRIPTION}" "${game_dir}"
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "make_game failed on ${DESCRIPTION}")
endif()

file(CREATE_LINK "${PROGRAM}" "${home_dir}/veldrank" SYMBOLIC)

# VELDRANK.CFG: a flag line and a path line for each of the 21 slots, CR LF.
# Slots 0-8, 10 and 11 are the built-in bulletins; 9 holds the game folder (its
# flag, pause codes, off); 12-18 the scripts; 19 the BBS software; 20 HTML pages.
set(bulletin_slots
  0 RANKINGS 1 ROMANTIC 2 KNIGHTS 3 MYSTICS 4 THIEVES 5 SLAYERS 6 MARRIAGE
  7 SUPER 8 MONEY 10 WHERE 11 IGMS)
foreach(slot RANGE 0 20)
  set(flag_${slot} "FALSE")
endforeach()
while(bulletin_slots)
  list(POP_FRONT bulletin_slots slot base)
  set(flag_${slot} "TRUE")
  set(path_${slot} "${bulletin_dir}/${base}")
endwhile()
set(path_9 "${game_dir}/")
foreach(slot RANGE 12 18)
  set(path_${slot} "- Not Used -")
endforeach()
# Three scripts beside the program, one per kind of column: numbers, names and
# yes/no words. A slot's text names the script, then its bulletins' base.
set(script_slots 12 TOUGHEST 13 ARMOURY 14 REALM)
while(script_slots)
  list(POP_FRONT script_slots slot name)
  string(TOLOWER "${name}" script_file)
  file(COPY "${CMAKE_CURRENT_LIST_DIR}/${script_file}.rhp" DESTINATION "${home_dir}")
  set(flag_${slot} "TRUE")
  set(path_${slot} "${name}.RHP;${bulletin_dir}/${name}")
endwhile()
set(path_19 " - NOT USED - ")
set(flag_20 "TRUE")
set(path_20 "HTML TRUE")

set(config "")
foreach(slot RANGE 0 20)
  string(LENGTH "${path_${slot}}" length)
  if(length GREATER 100)
    message(FATAL_ERROR "The path of slot ${slot} is longer than the 100 characters that "
                        "VELDRANK.CFG keeps: ${path_${slot}}\nUse a build folder with a shorter path.")
  endif()
  string(APPEND config "${flag_${slot}}\r\n${path_${slot}}\r\n")
endforeach()
file(WRITE "${home_dir}/VELDRANK.CFG" "${config}")

message(STATUS "Running ${home_dir}/veldrank in ${elsewhere_dir}")
execute_process(
  COMMAND "${home_dir}/veldrank"
  WORKING_DIRECTORY "${elsewhere_dir}"
  INPUT_FILE /dev/null
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "veldrank ended with exit code ${result}")
endif()

file(GLOB bulletins RELATIVE "${bulletin_dir}" "${bulletin_dir}/*")
list(SORT bulletins)
list(JOIN bulletins " " bulletin_list)
if(NOT bulletins)
  set(bulletin_list "(no file was written)")
endif()
message(STATUS "The demo game is in ${game_dir}")
message(STATUS "The bulletins are in ${bulletin_dir}: ${bulletin_list}")
