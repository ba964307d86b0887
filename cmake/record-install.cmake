# Run at the end of `cmake --install`: appends to OMER_INSTALL_RECORD each
# file just installed, as its SHA-256 and its path, and the folder that
# is the package's own.  CPack runs the same install rules into its
# staging folder, and not as a script of its own, so
# CMAKE_SCRIPT_MODE_FILE tells the two apart.
if(NOT DEFINED CMAKE_SCRIPT_MODE_FILE)
  return()
endif()
foreach(installed IN LISTS CMAKE_INSTALL_MANIFEST_FILES)
  set(path "$ENV{DESTDIR}${installed}")  # the manifest leaves DESTDIR out
  file(SHA256 "${path}" sum)
  file(APPEND "${OMER_INSTALL_RECORD}" "${sum} ${path}\n")
endforeach()
# And OMER_OWN_FOLDER, under the prefix where it is relative, as a line
# of its own: "folder PATH".
if(IS_ABSOLUTE "${OMER_OWN_FOLDER}")
  set(folder "$ENV{DESTDIR}${OMER_OWN_FOLDER}")
else()
  set(folder "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${OMER_OWN_FOLDER}")
endif()
file(APPEND "${OMER_INSTALL_RECORD}" "folder ${folder}\n")
