# cmake -P: SETUP of each build driven through its keyboard by a pipe, as a
# sysop's keys: the game directory, Wildcat! pause codes, HTML pages, two
# bulletins, a script, and the program's line added to the game's START.BAT.
# Both builds run in the same sandbox folder one after the other, so that the
# typed paths are the same text; VELDRANK.CFG, START.BAT and the screen must
# be the same but for the program's own folder and name, which each build
# writes in its system's form, and for the closing screen's lines on the batch
# file: Windows runs START.BAT itself, while on Linux a DOS batch file runs
# inside a DOS emulator, which cannot start the program, and the closing screen
# says so. Then the keys end early: each build stops with the "Runtime error"
# line of the end of input and saves nothing.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/sandbox.cmake)

set(root "${WORK_DIR}/box")
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")

# The game folder as a sysop types it, the DOS way: a drive, backslashes and
# capitals (the folder is game/Lord). On Linux the drive is dropped and the
# names are found case-blind; on Windows Z: is the Linux file system.
sysop_path(windows "${root}/GAME/LORD/" typed_game)
string(TOUPPER "${typed_game}" typed_game)
set(keys
  "l${typed_game}\r"           # the game directory, checked by its LORD.EXE
  "Pw"                         # pause codes for Wildcat!
  "hy"                         # HTML pages
  "12romantic.txt\r1\rplayers\rq"  # list #1: rows 2 and 1 named, then back
  "21\rstrength.rhp\rstrength\rq"  # list #2: script 1, then back
  "iSTART.BAT\r "              # the program's line into START.BAT, <MoRE>
  "E")                         # leave: the configuration is saved
list(JOIN keys "" keys)
file(WRITE "${WORK_DIR}/keys.txt" "${keys}")
file(WRITE "${WORK_DIR}/early.txt" "12romantic\r\n")

set(differences "")
foreach(system linux windows)
  make_sandbox("${root}" ${system} "")
  file(MAKE_DIRECTORY "${root}/game/Lord")
  file(WRITE "${root}/game/Lord/lord.exe" "MZ")
  file(WRITE "${root}/game/Lord/start.bat" "@echo off\r\ncd \\bbs\\lord\r\nlord.exe\r\n")
  run_program("${root}" ${system} "${WORK_DIR}/keys.txt" ${system} SETUP)
  if(NOT "${${system}_code}" STREQUAL "0")
    difference("${system} SETUP ended with ${${system}_code}:\n${${system}_screen}")
  endif()
  file_bytes("${root}/home/VELDRANK.CFG" ${system}_config)
  file_bytes("${root}/game/Lord/start.bat" ${system}_batch)

  # The program's folder and name as this build knows them, and as setup
  # stores them (upper-cased).
  if(system STREQUAL "linux")
    set(home "${root}/home/")
    set(program "${home}veldrank")
  else()
    sysop_path(windows "${root}/home/" home)
    set(program "${home}veldrank.exe")
  endif()
  string(TOUPPER "${home}" upper_home)
  string(REPLACE "${program}" "<PROGRAM>" ${system}_screen "${${system}_screen}")
  string(REPLACE "${upper_home}" "<HOME>" ${system}_screen "${${system}_screen}")
  string(REPLACE "${home}" "<HOME>" ${system}_screen "${${system}_screen}")
  text_bytes("${program}" program)
  text_bytes("${upper_home}" upper_home)
  foreach(file config batch)
    string(REPLACE "${program}" "<PROGRAM> " ${system}_${file} "${${system}_${file}}")
    string(REPLACE "${upper_home}" "<HOME> " ${system}_${file} "${${system}_${file}}")
  endforeach()

  # Keys that end before setup does: nothing is saved.
  make_sandbox("${root}" ${system} "")
  run_program("${root}" ${system} "${WORK_DIR}/early.txt" early SETUP)
  if(EXISTS "${root}/home/VELDRANK.CFG")
    difference("${system}: SETUP saved a configuration after the keys ended")
  endif()
  if(NOT early_screen MATCHES "Runtime error ${early_code} reading the keyboard: No data available\n$")
    difference("${system}: no end-of-input error line with its exit code ${early_code}:\n${early_screen}")
  endif()
  set(${system}_early_code ${early_code})
endforeach()

set(each_run "  Each run of the game's start-up batch file brings your bulletins\n"
             "  up to date: ANSI, plain text and, if chosen, HTML.\n")
set(dos_note "  A batch file run inside a DOS emulator cannot start this program: see\n"
             "  \"On today's boards\" in the README (man veldrank) for where to call it.\n")
string(CONCAT each_run ${each_run})
string(CONCAT dos_note ${dos_note})
foreach(system linux windows)
  string(FIND "${${system}_screen}" "${each_run}" at_each_run)
  string(FIND "${${system}_screen}" "${dos_note}" at_dos_note)
  if(system STREQUAL "linux" AND (at_dos_note LESS 0 OR NOT at_each_run LESS 0))
    difference("linux: the closing screen does not say that a DOS emulator cannot start the "
               "program:\n${linux_screen}")
  elseif(system STREQUAL "windows" AND (at_each_run LESS 0 OR NOT at_dos_note LESS 0))
    difference("windows: the closing screen does not say that each run of the batch file "
               "brings the bulletins up to date:\n${windows_screen}")
  endif()
endforeach()
string(REPLACE "${dos_note}" "${each_run}" linux_screen "${linux_screen}")
foreach(text config batch screen)
  if(NOT linux_${text} STREQUAL windows_${text})
    difference("${text}:\n--- linux\n${linux_${text}}\n--- windows\n${windows_${text}}")
  endif()
endforeach()
text_bytes("@echo off\r\ncd \\bbs\\lord\r\nlord.exe\r\n" kept_lines)
text_bytes("\r\n" line_end)
if(NOT windows_batch STREQUAL "${kept_lines}<PROGRAM> ${line_end}")
  difference("START.BAT is not its old lines and the program's line: ${windows_batch}")
endif()
text_bytes("TRUE\r\n" flag)
text_bytes("PLAYERS\r\n" players)
text_bytes("ROMANTIC\r\n" romantic)
string(FIND "${windows_config}" "${flag}<HOME> ${players}${flag}<HOME> ${romantic}" at)
if(at LESS 0)
  difference("VELDRANK.CFG lacks the two bulletins: ${windows_config}")
endif()
report_differences("SETUP")
# A run that differs is kept to be looked at; one that does not is not.
file(REMOVE_RECURSE "${WORK_DIR}")
message(STATUS "SETUP: the same configuration, batch file and screen from both builds; "
               "end of input: exit codes ${linux_early_code} and ${windows_early_code}")
