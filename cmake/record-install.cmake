# Run by `cmake --install` before and after each install rule: records
# by canonical path what the rule puts in OMER_RECORD_DIR, so that the
# uninstall never resolves a path and can undo an install that stopped
# half way.  doc/install.md lists the lines.  CPack runs the same rules,
# not in script mode, and is not recorded.  Paths stay in quoted
# strings, never lists, so that any byte but a line end may be in them.
if(NOT DEFINED CMAKE_SCRIPT_MODE_FILE)
  return()
endif()

# The canonical form of the absolute path: the real path of the part that
# exists, and the rest, which the install makes as real folders, as
# given.  A dangling symbolic link on the way would be written through.
function(omer_canonical variable path)
  set(rest "")
  set(at "${path}")
  while(NOT EXISTS "${at}" AND NOT IS_SYMLINK "${at}")
    cmake_path(GET at FILENAME name)
    cmake_path(GET at PARENT_PATH parent)
    if(parent STREQUAL at)
      break()
    endif()
    set(rest "/${name}${rest}")
    set(at "${parent}")
  endwhile()
  if(IS_SYMLINK "${at}" AND NOT EXISTS "${at}")
    message(FATAL_ERROR "Cannot install into ${path}: the symbolic link ${at} on its way leads nowhere")
  endif()
  file(REAL_PATH "${at}" real)
  cmake_path(SET canonical NORMALIZE "${real}${rest}")
  string(REGEX REPLACE "(.)/$" "\\1" canonical "${canonical}")
  set(${variable} "${canonical}" PARENT_SCOPE)
endfunction()

# Where a destination of install() puts its files, as the install spells it.
macro(omer_installed_folder variable destination)
  if(IS_ABSOLUTE "${destination}")
    set(${variable} "$ENV{DESTDIR}${destination}")
  else()
    set(${variable} "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${destination}")
  endif()
endmacro()

# The first run of an install makes its prefix and DESTDIR absolute, as
# the files would land from the folder it runs in, for every rule after
# it, so that no path of the record depends on where it is read from.
if(NOT DEFINED omer_install_recorded)
  if(CMAKE_INSTALL_PREFIX MATCHES "[\r\n]" OR "$ENV{DESTDIR}" MATCHES "[\r\n]")
    message(FATAL_ERROR "Cannot install into a prefix or DESTDIR with a line end in it: the record holds a path a line")
  endif()
  if(NOT IS_ABSOLUTE "${CMAKE_INSTALL_PREFIX}" AND NOT "$ENV{DESTDIR}" STREQUAL "")
    message(FATAL_ERROR "Cannot install with DESTDIR into the relative prefix ${CMAKE_INSTALL_PREFIX}: give an absolute one")
  endif()
  if(NOT "$ENV{DESTDIR}" STREQUAL "" AND NOT IS_ABSOLUTE "$ENV{DESTDIR}")
    set(ENV{DESTDIR} "${CMAKE_CURRENT_BINARY_DIR}/$ENV{DESTDIR}")
  endif()
  if(NOT IS_ABSOLUTE "${CMAKE_INSTALL_PREFIX}")
    set(CMAKE_INSTALL_PREFIX "${CMAKE_CURRENT_BINARY_DIR}/${CMAKE_INSTALL_PREFIX}")
  endif()
  cmake_path(SET given NORMALIZE "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
  string(REGEX REPLACE "(.)/$" "\\1" given "${given}")
  omer_canonical(prefix "${given}")
  omer_installed_folder(folder "${OMER_OWN_FOLDER}")
  omer_canonical(folder "${folder}")
  file(APPEND "${OMER_INSTALL_RECORD}" "prefix ${prefix}\ngiven ${given}\nfolder ${folder}\n")
  set(omer_install_recorded TRUE)
endif()
omer_installed_folder(folder "${OMER_RECORD_DIR}")
omer_canonical(folder "${folder}")
foreach(source IN LISTS OMER_RECORD_SOURCES)
  get_filename_component(name "${source}" NAME)
  set(path "${folder}/${name}")
  if(OMER_RECORD_STAGE STREQUAL "before")
    # install() would put the file inside a folder in its place, where
    # nothing would find it again, or write through a link to elsewhere.
    if(IS_SYMLINK "${path}")
      message(FATAL_ERROR "Cannot install ${path}: a symbolic link stands in its place")
    elseif(IS_DIRECTORY "${path}")
      message(FATAL_ERROR "Cannot install ${path}: a folder stands in its place")
    endif()
    if(NOT EXISTS "${source}")
      continue()  # the rule stops there
    endif()
    if(EXISTS "${path}")
      file(SHA256 "${path}" was)
    else()
      set(was none)
    endif()
    file(SHA256 "${source}" sum)
    file(APPEND "${OMER_INSTALL_RECORD}" "was ${was} ${path}\ncopy ${sum} ${path}\n")
  elseif(EXISTS "${path}" AND NOT IS_DIRECTORY "${path}")
    file(SHA256 "${path}" sum)
    file(APPEND "${OMER_INSTALL_RECORD}" "${sum} ${path}\n")
  endif()
endforeach()
