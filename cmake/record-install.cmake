# Run by `cmake --install` before and after each of its install rules:
# appends to OMER_INSTALL_RECORD the files that the rule puts in the
# folder OMER_RECORD_DIR, as their SHA-256 and their path, so that an
# install that stops half way, inside a rule too, still leaves a record
# of all it may have put in place.  Before the rule, a file's sum is its
# source's, which the copy gives; after it, the installed file's, which a
# strip may have changed.  The first run of an install records its
# prefix, under DESTDIR, as "prefix PATH", and the folder that is the
# package's own as "folder PATH".  CPack runs the same install rules into
# its staging folder, and not as a script of its own, so
# CMAKE_SCRIPT_MODE_FILE tells the two apart.  Paths are kept in quoted
# strings, never in lists, so that any byte but a newline may be in them.
if(NOT DEFINED CMAKE_SCRIPT_MODE_FILE)
  return()
endif()

# Where a destination of install() puts its files.
macro(omer_installed_folder variable destination)
  if(IS_ABSOLUTE "${destination}")
    set(${variable} "$ENV{DESTDIR}${destination}")
  else()
    set(${variable} "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${destination}")
  endif()
endmacro()

if(NOT DEFINED omer_install_recorded)
  omer_installed_folder(folder "${OMER_OWN_FOLDER}")
  file(APPEND "${OMER_INSTALL_RECORD}" "prefix $ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}\nfolder ${folder}\n")
  set(omer_install_recorded TRUE)
endif()
omer_installed_folder(folder "${OMER_RECORD_DIR}")
foreach(source IN LISTS OMER_RECORD_SOURCES)
  get_filename_component(name "${source}" NAME)
  set(path "${folder}/${name}")
  if(OMER_RECORD_STAGE STREQUAL "before")
    # install() would put the file inside a folder in its place, where
    # nothing would find it again.
    if(IS_DIRECTORY "${path}")
      message(FATAL_ERROR "Cannot install ${path}: a folder stands in its place")
    endif()
    if(NOT EXISTS "${source}")
      continue()  # the rule stops there
    endif()
    file(SHA256 "${source}" sum)
  elseif(EXISTS "${path}" AND NOT IS_DIRECTORY "${path}")
    file(SHA256 "${path}" sum)
  else()
    continue()
  endif()
  file(APPEND "${OMER_INSTALL_RECORD}" "${sum} ${path}\n")
endforeach()
