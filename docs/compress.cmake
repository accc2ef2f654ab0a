# cmake -P: OUTPUT is the gzip stream of the file INPUT (a path relative to
# the current folder), at the highest compression and without a name or a
# time stamp (gzip -n), so that the same file always gives the same bytes.
# GZIP names the gzip program; without one the stream is made by CMake
# itself, whose gzip header carries the time it was made.
if(GZIP)
  execute_process(COMMAND "${GZIP}" -9 -n -c "${INPUT}" OUTPUT_FILE "${OUTPUT}"
                  RESULT_VARIABLE failed)
  if(failed)
    file(REMOVE "${OUTPUT}")
    message(FATAL_ERROR "${GZIP} could not compress ${INPUT}: ${failed}")
  endif()
else()
  file(ARCHIVE_CREATE OUTPUT "${OUTPUT}" PATHS "${INPUT}" FORMAT raw COMPRESSION GZip
       COMPRESSION_LEVEL 9 MTIME 0)
endif()
