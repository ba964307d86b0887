# The POSIX program, beyond the core: a 64-bit time_t, Debian's
# hardening, the manual page, cmake --install with its record and the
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
  foreach(target omer omer_core)
    target_compile_options(${target} PRIVATE ${hardening})
  endforeach()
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
      endif()
    endif()
  endforeach()
endif()

# How the program links: a position-independent executable where it is
# hardened, and for the Linux archive statically, a static one of those
# where the toolchain takes it.
if(OMER_STATIC)
  if(OMER_HARDENING)
    check_linker_flag(CXX -static-pie OMER_LINKER_TAKES_static_pie)
  endif()
  if(OMER_HARDENING AND OMER_LINKER_TAKES_static_pie)
    target_link_options(omer PRIVATE -static-pie)
  else()
    target_link_options(omer PRIVATE -static)
  endif()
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

# cmake --install keeps a record of what it put where, rule by rule, which
# the uninstall target reads; CPack's own installs are not recorded.  The
# documentation's folder is the package's own, to go when it is empty.
set(install_record ${CMAKE_CURRENT_BINARY_DIR}/install_record.txt)
# install_recorded(DESTINATION FILE...): installs each file, or the
# program where it is named by its target, into DESTINATION, with the
# record of what it puts in place written before and after the copy.
function(install_recorded destination)
  set(sources "")
  foreach(file IN LISTS ARGN)
    if(TARGET ${file})
      list(APPEND sources $<TARGET_FILE:${file}>)
    else()
      list(APPEND sources ${file})
    endif()
  endforeach()
  foreach(stage before after)
    set(record_${stage} "set(OMER_INSTALL_RECORD \"${install_record}\")
set(OMER_OWN_FOLDER \"${CMAKE_INSTALL_DOCDIR}\")
set(OMER_RECORD_DIR \"${destination}\")
set(OMER_RECORD_SOURCES \"${sources}\")
set(OMER_RECORD_STAGE ${stage})
include(\"${PROJECT_SOURCE_DIR}/cmake/record-install.cmake\")")
  endforeach()
  install(CODE "${record_before}")
  if(TARGET "${ARGN}")
    install(TARGETS ${ARGN} RUNTIME DESTINATION ${destination})
  else()
    install(FILES ${ARGN} DESTINATION ${destination})
  endif()
  install(CODE "${record_after}")
endfunction()
install_recorded(${CMAKE_INSTALL_BINDIR} omer)
install_recorded(${CMAKE_INSTALL_MANDIR}/man1 ${CMAKE_CURRENT_BINARY_DIR}/omer.1)
add_custom_target(uninstall
  COMMAND ${PROJECT_SOURCE_DIR}/cmake/uninstall ${install_record} ${CMAKE_COMMAND}
  VERBATIM)

option(BUILD_TESTING "Build the tests" ON)
if(BUILD_TESTING)
  enable_testing()
  add_subdirectory(tests)
endif()
