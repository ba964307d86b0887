# The POSIX program, beyond the core: a 64-bit time_t, Debian's
# hardening, the manual page, cmake --install and the
# uninstall target, and the tests.
# Included by the top CMakeLists.txt for a POSIX build alone.

# A 64-bit time_t on every target, so that a 32-bit build reads its clock
# past 2038; glibc gives it only with 64-bit file offsets too.  The tests'
# own code and the fault shim are built with it as well.
add_library(omer_time64 INTERFACE)
target_compile_definitions(omer_time64 INTERFACE _FILE_OFFSET_BITS=64 _TIME_BITS=64)
target_link_libraries(omer PRIVATE omer_time64)

# Debian's hardening flags, each only where this compiler takes it for
# this target (-Werror: clang only warns of an unused -mbranch-protection)
# and the flags given do not already choose it, so that none is given
# twice or undoes a packager's (doc/testing.md).
option(OMER_HARDENING "Harden the program as Debian does, where the flags given do not already choose it" ON)
# A program for any Linux of its architecture: linked statically, and a
# static position-independent executable where the toolchain takes it.
option(OMER_STATIC "Link omer statically, for the Linux archive of the release" OFF)
# Where it is given, the static program's C library instead of the
# compiler's own: a folder whose include/ holds its headers and whose lib/
# its start files and libc.a, as musl's are laid out.
set(OMER_STATIC_LIBC "" CACHE PATH
  "For OMER_STATIC: a C library to link instead of the compiler's, its headers in include/, libc.a and its start files in lib/")
include(CheckLinkerFlag)
include(CheckPIESupported)
if(OMER_HARDENING)
  include(CheckCXXCompilerFlag)
  string(TOUPPER "${CMAKE_BUILD_TYPE}" build_type)
  set(given " ${CMAKE_CXX_FLAGS} ${CMAKE_CXX_FLAGS_${build_type}} ")
  set(given_links " ${CMAKE_EXE_LINKER_FLAGS} ${CMAKE_EXE_LINKER_FLAGS_${build_type}} ")
  set(CMAKE_REQUIRED_FLAGS -Werror)
  set(hardening "")
  # Each flag, and the words of the flags given that already choose its
  # setting, one way or the other.
  foreach(pair
      "-Wformat= -W(no-)?format(=[0-9])? "
      "-Werror=format-security= -W(no-)?(error=)?format-security "
      "-fstack-protector-strong= -f(no-)?stack-protector"
      "-fstack-clash-protection= -f(no-)?stack-clash-protection "
      "-fcf-protection= -fcf-protection"
      "-mbranch-protection=standard= -mbranch-protection")
    string(REGEX REPLACE "= .*" "" flag "${pair}")
    string(REGEX REPLACE "^[^ ]*= " " " chosen "${pair}")
    string(MAKE_C_IDENTIFIER "OMER_COMPILER_TAKES${flag}" accepted)
    if(given MATCHES "${chosen}")
      continue()
    endif()
    # The warnings every GCC and clang takes; -Werror=format-security
    # alone would fail the check, as it needs -Wformat.
    if(NOT flag MATCHES "^-W")
      check_cxx_compiler_flag(${flag} ${accepted})
    endif()
    if(flag MATCHES "^-W" OR ${accepted})
      list(APPEND hardening ${flag})
    endif()
  endforeach()
  unset(CMAKE_REQUIRED_FLAGS)
  # glibc's checks need the optimizer: they are added where the last -O
  # of the flags given, or of the build type's, is not -O0.
  string(REGEX MATCHALL " -O[^ ]*" levels "${given}")
  list(POP_BACK levels level)
  if(level AND NOT level STREQUAL " -O0" AND NOT given MATCHES " -[DU]_FORTIFY_SOURCE")
    list(APPEND hardening -D_FORTIFY_SOURCE=2)
  endif()
  # On every target that the build makes, the tests', the fault shim's
  # and GoogleTest's too, as a package build's own flags are: a checker
  # of the build's log, such as blhc, holds every line to those it finds
  # on one.  The program's targets are there already.
  foreach(target omer omer_core)
    target_compile_options(${target} PRIVATE ${hardening})
  endforeach()
  add_compile_options(${hardening})
  # Every object position independent, the tests' too.
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
  set_target_properties(omer omer_core PROPERTIES POSITION_INDEPENDENT_CODE ON)
  # Read-only relocations bound at start-up.  These are options of GNU
  # ld and lld; other linkers, such as Apple's, refuse them.
  # Each flag, and the words of the flags given that already choose it.
  foreach(pair "-Wl,-z,relro= -z,?(no)?relro" "-Wl,-z,now= -z,?(now|lazy)")
    string(REGEX REPLACE "= .*" "" flag "${pair}")
    string(REGEX REPLACE "^[^ ]*= " "" chosen "${pair}")
    string(MAKE_C_IDENTIFIER "OMER_LINKER_TAKES${flag}" accepted)
    if(NOT given_links MATCHES "${chosen}")
      check_linker_flag(CXX ${flag} ${accepted})
      if(${accepted})
        target_link_options(omer PRIVATE ${flag})
        add_link_options(${flag})
      endif()
    endif()
  endforeach()
endif()

# How the program links: a position-independent executable where it is
# hardened, and for the Linux archive statically, a static one of those
# where the toolchain takes it.
if(OMER_STATIC)
  include(cmake/static-libc.cmake)
elseif(OMER_HARDENING)
  check_pie_supported()
endif()

# Start like a small C tool, with nothing but the C library at run time.
check_linker_flag(CXX -Wl,--as-needed OMER_LINKER_TAKES_Wl___as_needed)
if(OMER_LINKER_TAKES_Wl___as_needed)
  target_link_options(omer PRIVATE -Wl,--as-needed)
endif()

include(GNUInstallDirs)
# The rule, the texts, the error lines: doc/prose.cmake.
include(doc/prose.cmake)
configure_file(doc/omer.1.in omer.1 @ONLY)

# The install: the program and its page, for every user; its documents
# in their upstream form, in the package's own folder, which the uninstall
# removes where it is left empty.
install(TARGETS omer RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT program)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/omer.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT program)
install(FILES CHANGES LICENSE README.md DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT doc)
# The uninstall reads no record of an install: it stages this build's
# install into a folder of its own and removes what it finds there, under
# the build's prefix (doc/install.md).  A line end cannot be a word of a
# build rule's command: there the target only says why it cannot run.
if("${CMAKE_INSTALL_PREFIX}${CMAKE_INSTALL_DOCDIR}" MATCHES "\n")
  set(uninstall_command ${CMAKE_COMMAND} -E echo "Cannot uninstall: the prefix or the DOCDIR holds a line end"
      COMMAND ${CMAKE_COMMAND} -E false)
else()
  set(uninstall_command ${PROJECT_SOURCE_DIR}/cmake/uninstall ${CMAKE_COMMAND} ${CMAKE_BINARY_DIR}
      ${CMAKE_INSTALL_PREFIX} ${CMAKE_INSTALL_DOCDIR})
endif()
add_custom_target(uninstall COMMAND ${uninstall_command} VERBATIM)

option(BUILD_TESTING "Build the tests" ON)
if(BUILD_TESTING)
  enable_testing()
  add_subdirectory(tests)
endif()
