# Run by `cmake --install` after each of its install rules: appends to
# OMER_INSTALL_RECORD each file that the rule just put in place, as its
# SHA-256 and its path, so that an install that stops half way still
# leaves a record of what it did.  Its first run also records the folder
# that is the package's own.  CPack runs the same install rules into its
# staging folder, and not as a script of its own, so
# CMAKE_SCRIPT_MODE_FILE tells the two apart.
if(NOT DEFINED CMAKE_SCRIPT_MODE_FILE)
  return()
endif()
if(NOT DEFINED omer_recorded)
  # OMER_OWN_FOLDER, under the prefix where it is relative, as a line of
  # its own: "folder PATH".
  if(IS_ABSOLUTE "${OMER_OWN_FOLDER}")
    set(folder "$ENV{DESTDIR}${OMER_OWN_FOLDER}")
  else()
    set(folder "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${OMER_OWN_FOLDER}")
  endif()
  file(APPEND "${OMER_INSTALL_RECORD}" "folder ${folder}\n")
  set(omer_recorded 0)
endif()
# The manifest lists every file installed so far, in order.
list(LENGTH CMAKE_INSTALL_MANIFEST_FILES installed_count)
while(omer_recorded LESS installed_count)
  list(GET CMAKE_INSTALL_MANIFEST_FILES ${omer_recorded} installed)
  set(path "$ENV{DESTDIR}${installed}")  # the manifest leaves DESTDIR out
  file(SHA256 "${path}" sum)
  file(APPEND "${OMER_INSTALL_RECORD}" "${sum} ${path}\n")
  math(EXPR omer_recorded "${omer_recorded} + 1")
endwhile()
