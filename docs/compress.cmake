# cmake -P: OUTPUT is the gzip stream of the file INPUT (a path relative to
# the current folder), at the highest compression and without a time stamp,
# so that the same page always gives the same bytes.
file(ARCHIVE_CREATE OUTPUT "${OUTPUT}" PATHS "${INPUT}" FORMAT raw COMPRESSION GZip
     COMPRESSION_LEVEL 9 MTIME 0)
