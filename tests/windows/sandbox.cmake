# Helpers of the whole-program checks of the Windows build (included by the
# cmake -P scripts beside this file): sandboxes of a home folder with the
# program, a game, a bulletin folder and an unrelated current folder, and runs
# of the program in them.

foreach(variable LINUX_PROGRAM WINDOWS_PROGRAM EMULATOR MAKE_GAME SOURCE_DIR WORK_DIR)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "${CMAKE_SCRIPT_MODE_FILE} needs -D${variable}=...")
  endif()
endforeach()
# The emulator's command comes as one argument, its parts separated by "|".
string(REPLACE "|" ";" emulator "${EMULATOR}")

# Makes the sandbox ROOT afresh: ROOT/home with the program (a link to the
# Linux one, a copy of veldrank.exe beside which a sysop would put it), ROOT/game
# built from the description file, ROOT/bulletins and ROOT/elsewhere.
function(make_sandbox root system description)
  file(REMOVE_RECURSE "${root}")
  foreach(folder home game bulletins elsewhere)
    file(MAKE_DIRECTORY "${root}/${folder}")
  endforeach()
  if(system STREQUAL "linux")
    file(CREATE_LINK "${LINUX_PROGRAM}" "${root}/home/veldrank" SYMBOLIC)
  else()
    file(COPY_FILE "${WINDOWS_PROGRAM}" "${root}/home/veldrank.exe")
  endif()
  if(description)
    execute_process(COMMAND "${MAKE_GAME}" "${description}" "${root}/game" RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
      message(FATAL_ERROR "make_game failed on ${description}")
    endif()
  endif()
endfunction()

# A path of the sandbox as the system's sysop writes it in VELDRANK.CFG: the
# host path on Linux; on Windows its drive (Z:, where Wine shows the Linux
# file system) and backslashes.
function(sysop_path system path out)
  if(system STREQUAL "windows")
    string(REPLACE "/" "\\" path "Z:${path}")
  endif()
  set(${out} "${path}" PARENT_SCOPE)
endfunction()

# Runs the sandbox's program from ROOT/elsewhere with the arguments, standard
# input from the file INPUT; sets <out>_code, <out>_screen (line ends as LF) and
# <out>_errors.
function(run_program root system input out)
  if(system STREQUAL "linux")
    set(command "${root}/home/veldrank")
  else()
    set(command ${emulator} "${root}/home/veldrank.exe")
  endif()
  execute_process(
    COMMAND ${command} ${ARGN}
    WORKING_DIRECTORY "${root}/elsewhere"
    INPUT_FILE "${input}"
    OUTPUT_VARIABLE screen
    ERROR_VARIABLE errors
    RESULT_VARIABLE code
    TIMEOUT 120)
  string(REPLACE "\r\n" "\n" screen "${screen}")
  set(${out}_code "${code}" PARENT_SCOPE)
  set(${out}_screen "${screen}" PARENT_SCOPE)
  set(${out}_errors "${errors}" PARENT_SCOPE)
endfunction()

# A file's bytes as hexadecimal pairs, each followed by a blank, so that a
# search for a text's bytes (text_bytes) finds only whole bytes. (CMake's own
# reading of a file as text would drop its CRs.)
function(file_bytes path out)
  file(READ "${path}" hex HEX)
  string(REGEX REPLACE "(..)" "\\1 " hex "${hex}")
  set(${out} "${hex}" PARENT_SCOPE)
endfunction()

function(text_bytes text out)
  string(HEX "${text}" hex)
  string(REGEX REPLACE "(..)" "\\1 " hex "${hex}")
  set(${out} "${hex}" PARENT_SCOPE)
endfunction()

# The files under a folder, relative to it, sorted.
function(files_under folder out)
  file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${folder}" "${folder}/*")
  list(SORT files)
  set(${out} "${files}" PARENT_SCOPE)
endfunction()

# Adds a line to the list of differences found.
function(difference text)
  list(APPEND differences "${text}")
  set(differences "${differences}" PARENT_SCOPE)
endfunction()

# Fails with every difference found, if any.
function(report_differences what)
  if(differences)
    list(JOIN differences "\n  " text)
    message(FATAL_ERROR "${what}: the builds differ:\n  ${text}")
  endif()
endfunction()
