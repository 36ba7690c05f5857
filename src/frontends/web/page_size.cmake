# Prints the size of the page, raw and compressed with gzip, and fails when
# either is beyond its goal.
#   cmake -DPAGE=lattice.html -P page_size.cmake
set(raw_limit 200000)
set(gzip_limit 80000)
file(SIZE "${PAGE}" raw)
execute_process(COMMAND gzip -9 -n -c "${PAGE}" COMMAND wc -c OUTPUT_VARIABLE gzipped RESULT_VARIABLE failed
  OUTPUT_STRIP_TRAILING_WHITESPACE)
if(failed)
  message(FATAL_ERROR "lattice: cannot gzip ${PAGE}")
endif()
message(STATUS "lattice.html: ${raw} bytes, ${gzipped} bytes with gzip -9 (goals: ${raw_limit} and ${gzip_limit})")
if(raw GREATER raw_limit OR gzipped GREATER gzip_limit)
  message(FATAL_ERROR "lattice: lattice.html is beyond its size goal")
endif()
