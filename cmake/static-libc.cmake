# The static link, included by posix.cmake where OMER_STATIC is on: with
# the compiler's own C library, or with the one that OMER_STATIC_LIBC
# holds.  A static position-independent executable where the program is
# hardened and the toolchain takes it; a plain static one otherwise.
if(NOT OMER_STATIC_LIBC)
  if(OMER_HARDENING)
    check_linker_flag(CXX -static-pie OMER_LINKER_TAKES_static_pie)
  endif()
  if(OMER_HARDENING AND OMER_LINKER_TAKES_static_pie)
    target_link_options(omer PRIVATE -static-pie)
  else()
    target_link_options(omer PRIVATE -static)
  endif()
  return()
endif()

# Another C library: the program's own files see its headers alone (the
# core is free-standing and needs none), and the link takes nothing of
# the compiler's C library, nor of its C++ one, which the program does
# not use: only that library's start files and libc.a, and the
# compiler's own run-time, libgcc and the start files that run the
# constructors' sections, each in its place around the objects.
set(libc ${OMER_STATIC_LIBC})
foreach(file include lib/libc.a lib/crt1.o lib/rcrt1.o lib/crti.o lib/crtn.o)
  if(NOT EXISTS ${libc}/${file})
    message(FATAL_ERROR "OMER_STATIC_LIBC is ${libc}, which has no ${file}: not a C library for a static program")
  endif()
endforeach()
# The hardening flags of posix.cmake stay, but for _FORTIFY_SOURCE, which
# has no effect with musl's headers: they have no checked functions.
target_compile_options(omer PRIVATE -nostdinc -isystem ${libc}/include)

# compiler_file NAME VARIABLE: the path of the compiler's own file NAME.
function(compiler_file name variable)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${name}
    OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  if(NOT IS_ABSOLUTE "${path}")
    message(FATAL_ERROR "${CMAKE_CXX_COMPILER} has no ${name}, which a static link needs")
  endif()
  set(${variable} ${path} PARENT_SCOPE)
endfunction()
compiler_file(libgcc.a libgcc)

# static_link KIND START BEGIN END: sets link_first and link_last to what
# a link of KIND (-static-pie or -static) gives before and after the
# objects, with the library's start file START and the compiler's BEGIN
# and END.
macro(static_link kind start begin end)
  compiler_file(${begin} begin_file)
  compiler_file(${end} end_file)
  # The library's debug sections are not the program's to ship, and a
  # newer library's may hold relocations that an older linker does not
  # know (Debian 13's musl for riscv64 and Debian 12's ld, which crashes
  # on R_RISCV_SET_ULEB128): the link reads none of them.
  set(link_first ${kind} -nostdlib -Wl,--strip-debug ${libc}/lib/${start} ${libc}/lib/crti.o ${begin_file})
  # libgcc calls back into the C library (raise, on ARM), so the library comes after it too.
  set(link_last -Wl,--start-group ${libc}/lib/libc.a ${libgcc} -Wl,--end-group ${end_file} ${libc}/lib/crtn.o)
endmacro()

set(pie OFF)
if(OMER_HARDENING)
  # Not every compiler's own rules make -static-pie static (GCC 12's for
  # riscv64 name the dynamic loader): the loader is left out here.
  static_link("-static-pie;-Wl,--no-dynamic-linker" rcrt1.o crtbeginS.o crtendS.o)
  set(CMAKE_REQUIRED_LINK_OPTIONS ${link_first})
  set(CMAKE_REQUIRED_LIBRARIES ${link_last})
  include(CheckCXXSourceCompiles)
  check_cxx_source_compiles("int main() { return 0; }" OMER_LINKER_TAKES_static_pie_with_libc)
  unset(CMAKE_REQUIRED_LINK_OPTIONS)
  unset(CMAKE_REQUIRED_LIBRARIES)
  set(pie ${OMER_LINKER_TAKES_static_pie_with_libc})
endif()
if(NOT pie)
  static_link(-static crt1.o crtbeginT.o crtend.o)
endif()
target_link_options(omer PRIVATE ${link_first})
target_link_libraries(omer PRIVATE ${link_last})
