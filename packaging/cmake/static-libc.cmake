# The C library of the static program, included by the kit's CMakeLists.txt
# before the program's build: where OMER_MUSL_DEB names Debian's musl-dev
# package of the target's architecture, it is unpacked in this build
# (installing nothing), and its headers and libraries become the
# program's OMER_STATIC_LIBC, in the layout that the program asks for.
set(OMER_MUSL_DEB "" CACHE FILEPATH
  "For OMER_STATIC: Debian's musl-dev package of the target's architecture, whose C library the static program links")
if(OMER_STATIC AND OMER_MUSL_DEB)
  set(musl ${CMAKE_CURRENT_BINARY_DIR}/musl)
  set(unpacked ${CMAKE_CURRENT_BINARY_DIR}/musl-deb)
  file(REMOVE_RECURSE ${musl} ${unpacked})
  find_program(DPKG_DEB dpkg-deb REQUIRED)
  execute_process(COMMAND ${DPKG_DEB} -x ${OMER_MUSL_DEB} ${unpacked} COMMAND_ERROR_IS_FATAL ANY)
  # Its one multiarch folder, such as x86_64-linux-musl, in usr/lib and usr/include.
  file(GLOB libc_a ${unpacked}/usr/lib/*/libc.a)
  list(LENGTH libc_a found)
  if(NOT found EQUAL 1)
    message(FATAL_ERROR "${OMER_MUSL_DEB} holds ${found} libc.a in usr/lib/*/, not one")
  endif()
  get_filename_component(libs ${libc_a} DIRECTORY)
  get_filename_component(multiarch ${libs} NAME)
  file(MAKE_DIRECTORY ${musl})
  file(RENAME ${libs} ${musl}/lib)
  file(RENAME ${unpacked}/usr/include/${multiarch} ${musl}/include)
  file(REMOVE_RECURSE ${unpacked})
  set(OMER_STATIC_LIBC ${musl} CACHE PATH "The static program's C library, from OMER_MUSL_DEB" FORCE)
endif()
