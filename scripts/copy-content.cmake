# Copies the authored content into the build's content folder:
#   cmake -DSRC=<source folder> -DDST=<content folder> -DLIST=<file> -DRECORD=<file> -P copy-content.cmake
# LIST names the files to copy (absolute, one a line), from SRC's assets/,
# settings/ and resources/ into DST's Assets/, Settings/ and Resources/.
# RECORD keeps what was copied; a file copied last time and no longer listed
# is removed from DST. Unchanged files are left alone.
cmake_minimum_required(VERSION 3.25)
foreach(var SRC DST LIST RECORD)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "copy-content.cmake: ${var} is not set")
  endif()
endforeach()

set(copied)
file(STRINGS ${LIST} sources)
foreach(source IN LISTS sources)
  file(RELATIVE_PATH relative ${SRC} ${source})
  if(relative MATCHES "^assets/(.*)")
    set(target "Assets/${CMAKE_MATCH_1}")
  elseif(relative MATCHES "^settings/(.*)")
    set(target "Settings/${CMAKE_MATCH_1}")
  elseif(relative MATCHES "^resources/(.*)")
    set(target "Resources/${CMAKE_MATCH_1}")
  else()
    message(FATAL_ERROR "copy-content.cmake: ${source} is not authored content")
  endif()
  get_filename_component(folder ${DST}/${target} DIRECTORY)
  file(MAKE_DIRECTORY ${folder})
  file(COPY_FILE ${source} ${DST}/${target} ONLY_IF_DIFFERENT)
  list(APPEND copied ${target})
endforeach()

if(EXISTS ${RECORD})
  file(STRINGS ${RECORD} before)
  foreach(target IN LISTS before)
    if(NOT target IN_LIST copied)
      file(REMOVE ${DST}/${target})
    endif()
  endforeach()
endif()
list(JOIN copied "\n" record_text)
get_filename_component(folder ${RECORD} DIRECTORY)
file(MAKE_DIRECTORY ${folder})
file(WRITE ${RECORD} "${record_text}\n")
