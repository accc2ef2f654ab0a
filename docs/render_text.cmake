# cmake -P: OUTPUT is the manual page INPUT rendered by GROFF as plain text:
# ASCII only, no bold or underlining, lines that fit 80 columns, ended by
# CR LF, as a DOS or Windows text viewer shows them. The rendering depends on
# the page alone (its date is the page's own), so the same page gives the same
# bytes. Fails, leaving no OUTPUT, when groff warns or a line is too wide.
execute_process(
  COMMAND "${GROFF}" -t -man -Tascii -P-cbou -ww "${INPUT}"
  OUTPUT_VARIABLE text
  ERROR_VARIABLE warnings
  RESULT_VARIABLE failed)
if(failed OR NOT warnings STREQUAL "")
  message(FATAL_ERROR "groff could not render ${INPUT} cleanly: ${failed} ${warnings}")
endif()
# Each line measured on a copy without semicolons, which a CMake list splits at.
string(REPLACE ";" "," measured "${text}")
string(REGEX MATCHALL "[^\n]*\n" lines "${measured}")
foreach(line IN LISTS lines)
  string(LENGTH "${line}" length)
  if(length GREATER 81)  # 80 columns and the line feed
    message(FATAL_ERROR "${INPUT} renders a line wider than 80 columns: ${line}")
  endif()
endforeach()
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE "${OUTPUT}" "${text}")
