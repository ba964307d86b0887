# cmake -DOMER_INSTALL_RECORD=FILE -P uninstall.cmake
#
# Removes what `cmake --install` put in place, as its record lists it:
# each file that still holds the bytes installed.  A file changed since,
# or put in its place by something else (a package, another build), is
# left where it is.  Folders are left too, since others may share them,
# but for the package's own, where it is left empty.
cmake_minimum_required(VERSION 3.25)

if(NOT EXISTS "${OMER_INSTALL_RECORD}")
  message(STATUS "Nothing to uninstall: cmake --install has not run for this build")
  return()
endif()

# The latest entry for a path is the one that counts.
file(STRINGS "${OMER_INSTALL_RECORD}" entries)
list(REVERSE entries)
set(seen "")
set(own_folders "")
foreach(entry IN LISTS entries)
  if(entry MATCHES "^folder (.*)$")
    list(APPEND own_folders "${CMAKE_MATCH_1}")
    continue()
  endif()
  string(SUBSTRING "${entry}" 0 64 recorded_sum)
  string(SUBSTRING "${entry}" 65 -1 path)
  if(path IN_LIST seen)
    continue()
  endif()
  list(APPEND seen "${path}")
  if(NOT EXISTS "${path}")
    continue()
  endif()
  file(SHA256 "${path}" sum)
  if(sum STREQUAL recorded_sum)
    file(REMOVE "${path}")
    message(STATUS "Removed ${path}")
  else()
    message(STATUS "Left ${path}: it has changed since it was installed")
  endif()
endforeach()
list(REMOVE_DUPLICATES own_folders)
foreach(folder IN LISTS own_folders)
  file(GLOB left LIST_DIRECTORIES true "${folder}/*" "${folder}/.*")
  if(IS_DIRECTORY "${folder}" AND NOT left)
    file(REMOVE_RECURSE "${folder}")  # empty
    message(STATUS "Removed ${folder}")
  endif()
endforeach()
file(REMOVE "${OMER_INSTALL_RECORD}")
