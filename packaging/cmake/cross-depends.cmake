# omer_cross_depends(ARCH LIBC6_DEB PROGRAM SCRATCH): a cross build's
# Depends, from dpkg-shlibdeps as a native build's are (doc/porting.md).
# dpkg-shlibdeps reads a library's symbols only from a package build tree
# (debian/PACKAGE/DEBIAN), so SCRATCH is made into one.
function(omer_cross_depends arch libc6_deb program scratch)
  if(NOT arch OR NOT EXISTS "${libc6_deb}")
    message(FATAL_ERROR "The .deb of a cross build needs its architecture (dpkg-architecture, from dpkg-dev) "
      "and that architecture's libc6 package, named by OMER_LIBC6_DEB: packaging/scripts/release fetches it")
  endif()
  file(REMOVE_RECURSE "${scratch}")
  file(MAKE_DIRECTORY "${scratch}/debian/omer/DEBIAN" "${scratch}/debian/omer/usr/bin")
  file(WRITE "${scratch}/debian/control" "")
  file(COPY_FILE "${program}" "${scratch}/debian/omer/usr/bin/omer")
  execute_process(COMMAND "${OMER_DPKG_DEB}" -x "${libc6_deb}" "${scratch}/debian/libc6" COMMAND_ERROR_IS_FATAL ANY)
  execute_process(COMMAND "${OMER_DPKG_DEB}" -e "${libc6_deb}" "${scratch}/debian/libc6/DEBIAN" COMMAND_ERROR_IS_FATAL ANY)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env DEB_HOST_ARCH=${arch} "${OMER_DPKG_SHLIBDEPS}" -O debian/omer/usr/bin/omer
    WORKING_DIRECTORY "${scratch}" OUTPUT_VARIABLE substvars OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE_RECURSE "${scratch}")
  if(NOT substvars MATCHES "^shlibs:Depends=(.+)$")
    message(FATAL_ERROR "dpkg-shlibdeps gave no Depends for ${program} on ${arch}: ${substvars}")
  endif()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "${CMAKE_MATCH_1}" PARENT_SCOPE)
endfunction()
