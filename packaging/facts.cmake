# The facts of the kit and of its scripts: the program's (facts.cmake at
# the top of the tree), then the release's own.
# cmake -DFACT=NAME -P packaging/facts.cmake prints one of them.
include(${CMAKE_CURRENT_LIST_DIR}/../facts.cmake)

# The names of the release's files: the source tarball and the folder of
# the release (.tar.gz), the static programs (-MACHINE.tar.gz, by what
# `uname -m` prints), the Windows zip and the folder it unpacks into
# (.zip), the DOS zip and floppy image (.zip, .img).
set(OMER_RELEASE_SOURCE omer-${OMER_VERSION})
set(OMER_RELEASE_LINUX omer-${OMER_VERSION}-linux)
set(OMER_RELEASE_WINDOWS omer-${OMER_VERSION}-windows)
set(OMER_RELEASE_DOS omer-${OMER_VERSION}-dos)

# The Debian packages that each step installs where they are missing:
# packaging/scripts/check, by its legs (the default one, --release, the
# last with the ports' cross compilers); packaging/scripts/release, and
# what it signs with.
set(OMER_KIT_CHECK_PACKAGES ${OMER_BUILD_PACKAGES} libfaketime g++-mingw-w64-x86-64 dpkg-dev file groff-base
  lintian git mtools shellcheck gpg gpg-agent gpgv)
set(OMER_CHECK_RELEASE_PACKAGES ${OMER_BUILD_PACKAGES} libfaketime wine64 dosbox dpkg-dev lintian mtools unzip
  qemu-user apt-utils gpg gpg-agent g++-mingw-w64-x86-64 file zip)
set(OMER_RELEASE_PACKAGES cmake ninja-build g++ g++-mingw-w64-x86-64 dpkg-dev file mtools zip)
set(OMER_RELEASE_SIGNING_PACKAGES gpg gpg-agent gpgv apt-utils)

# The packages' maintainer where the kit's configure is given none: a
# placeholder, which a signed release, made for others, refuses.
set(OMER_PLACEHOLDER_MAINTAINER "The omer developers <omer@example.org>")

# Printed by the file that cmake -P runs, not by one that includes this.
if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE AND DEFINED FACT)
  # A list as its words, one blank between them.
  list(JOIN ${FACT} " " fact)
  execute_process(COMMAND ${CMAKE_COMMAND} -E echo "${fact}")
endif()
