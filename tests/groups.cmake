# The tests come in groups, each with a label of its own: the program's
# in tests/, the kit's in packaging/tests/; both include this file.  Without what
# a group, or a part of one, needs, the program still builds and the
# suite holds, in its place, one test that names the Debian packages to
# install: skipped in a plain build, as a distribution configures it, and
# failing for the groups that OMER_REQUIRE_TESTS names, or for every
# group and part where it is `all`, as the presets have it.  The
# tools are looked for when the build is configured, so it must be
# configured again once they are installed.  OMER_REQUIRE_TESTS is set
# in the top CMakeLists.txt, for a build without tests too.
set(skipped_status 77)
# missing_tools(PART PACKAGES): PART is a group, or GROUP.PART for the
# tests of a group that need more than the rest of it.
function(missing_tools part packages)
  string(REGEX REPLACE "[.].*" "" group ${part})
  list(JOIN packages ", " listed)
  list(JOIN packages " " words)
  # A group that must run requires its parts, but for those that need a
  # tool of their own: such a part must run only where it is named.
  required_tests(required ${part})
  if(required)
    message(STATUS "The ${part} tests need ${listed}, and must run")
    set(status 1)
  else()
    message(STATUS "The ${part} tests are skipped: they need ${listed}")
    set(status ${skipped_status})
  endif()
  add_test(NAME ${part}.tools_missing COMMAND sh -c
    "echo 'the ${part} tests need ${listed}: apt-get install ${words}, then configure this build again'; exit ${status}")
  set_tests_properties(${part}.tools_missing PROPERTIES LABELS ${group} SKIP_RETURN_CODE ${skipped_status})
endfunction()

# test_names(NAME...): the groups and parts that a layer's tests have,
# whether their tools are found or not.  Once the whole build is read,
# OMER_REQUIRE_TESTS may name these and `all` alone: a name of no group
# or part would require nothing, unseen.
function(test_names)
  set_property(GLOBAL APPEND PROPERTY omer_test_names ${ARGN})
  get_property(deferred GLOBAL PROPERTY omer_required_names_deferred)
  if(NOT deferred)
    set_property(GLOBAL PROPERTY omer_required_names_deferred ON)
    cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL omer_check_required_names)
  endif()
endfunction()
function(omer_check_required_names)
  get_property(names GLOBAL PROPERTY omer_test_names)
  set(unknown "")
  foreach(name IN LISTS OMER_REQUIRE_TESTS)
    if(NOT name STREQUAL "all" AND NOT name IN_LIST names)
      list(APPEND unknown "${name}")
    endif()
  endforeach()
  if(unknown)
    list(JOIN unknown ", " unknown)
    list(JOIN names ", " names)
    message(FATAL_ERROR "OMER_REQUIRE_TESTS names ${unknown}, which this build's tests have no group or part of: "
      "it takes all, or of ${names}")
  endif()
endfunction()

# Whether OMER_REQUIRE_TESTS requires the group or part NAME: sets
# RESULT in the caller.
function(required_tests result name)
  if("all" IN_LIST OMER_REQUIRE_TESTS OR name IN_LIST OMER_REQUIRE_TESTS)
    set(${result} ON PARENT_SCOPE)
  else()
    set(${result} OFF PARENT_SCOPE)
  endif()
endfunction()

# Sets RESULT, in the caller, to the list of the packages of the tools
# not found: check_tools(RESULT VAR package VAR package ...).
function(check_tools result)
  list(LENGTH ARGN words)
  math(EXPR odd "${words} % 2")
  if(odd)
    message(FATAL_ERROR "check_tools(RESULT VAR package ...) takes pairs after its result: ${ARGN}")
  endif()
  set(absent "")
  while(ARGN)
    list(POP_FRONT ARGN variable package)
    if(NOT ${variable})
      list(APPEND absent ${package})
    endif()
  endwhile()
  list(REMOVE_DUPLICATES absent)
  set(${result} "${absent}" PARENT_SCOPE)
endfunction()

# The tools that the groups of both layers run: dpkg-buildflags, Wine,
# DOSBox and mtools.
find_program(DPKG_BUILDFLAGS dpkg-buildflags)
# Wine's 64-bit loader and its server, where Debian puts them: under
# /usr/lib/wine up to Debian 13, under the multiarch folder after it.
set(wine_folders /usr/lib/wine /usr/lib/${CMAKE_LIBRARY_ARCHITECTURE}/wine /usr/lib/x86_64-linux-gnu/wine)
find_program(WINE64 NAMES wine64 wine PATHS ${wine_folders} NO_DEFAULT_PATH)
find_program(WINESERVER wineserver PATHS ${wine_folders} NO_DEFAULT_PATH)
find_program(DOSBOX dosbox)
find_program(MCOPY mcopy)
find_program(MDIR mdir)

# A Wine prefix of the tests' own, set up before the group's tests and
# its server stopped after them; the kit's release tests have one too.
function(wine_prefix_fixture group prefix)
  foreach(action start stop)
    add_test(NAME ${group}.wine.${action}
      COMMAND ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/windows/wine-prefix ${action} ${prefix} ${WINE64} ${WINESERVER})
  endforeach()
  set_tests_properties(${group}.wine.start PROPERTIES FIXTURES_SETUP ${group} LABELS ${group} TIMEOUT 300)
  # Started after the group's build, however long a busy machine takes
  # for that: the server, left idle meanwhile, would end after its
  # persistence, and the first test's Wine would start another under its
  # frozen clock, which stalls it.
  if(TEST ${group}.build)
    set_tests_properties(${group}.wine.start PROPERTIES DEPENDS ${group}.build)
  endif()
  set_tests_properties(${group}.wine.stop PROPERTIES FIXTURES_CLEANUP ${group} LABELS ${group})
endfunction()

# Tests write only inside this build: their temporary folders too.
set(test_tmp ${CMAKE_CURRENT_BINARY_DIR}/tmp)
file(MAKE_DIRECTORY ${test_tmp})

# Every other group is GoogleTest's: the installed one natively, and in
# a cross build the sources that libgtest-dev ships, built here by the
# target's compiler, since the installed library is the build machine's.
set(googletest_sources /usr/src/googletest)
if(CMAKE_CROSSCOMPILING AND EXISTS ${googletest_sources}/CMakeLists.txt)
  set(BUILD_GMOCK ON)
  set(INSTALL_GTEST OFF)
  add_subdirectory(${googletest_sources} googletest EXCLUDE_FROM_ALL)
  # GoogleTest's own warnings (its -Wall) bring GCC 12's false -Wrestrict
  # in gtest.cc: not an error here, and not shown, as the code is not ours.
  set_target_properties(gtest PROPERTIES COMPILE_WARNING_AS_ERROR OFF)
  target_compile_options(gtest PRIVATE -w)
else()
  find_package(GTest)
  # GoogleMock's matchers: libgmock-dev's GTest::gmock where it is
  # installed, and else built here from the sources that libgtest-dev
  # brings along.
  if(TARGET GTest::gtest AND NOT TARGET GTest::gmock AND EXISTS ${googletest_sources}/googlemock/src/gmock-all.cc)
    add_library(omer_gmock STATIC EXCLUDE_FROM_ALL ${googletest_sources}/googlemock/src/gmock-all.cc)
    target_include_directories(omer_gmock SYSTEM PUBLIC ${googletest_sources}/googlemock/include
      PRIVATE ${googletest_sources}/googlemock)
    target_link_libraries(omer_gmock PUBLIC GTest::gtest)
    set_target_properties(omer_gmock PROPERTIES COMPILE_WARNING_AS_ERROR OFF)
    target_compile_options(omer_gmock PRIVATE -w)
    # Global, as the library is: where the kit includes this file a
    # second time, it is there already.
    add_library(GTest::gmock ALIAS omer_gmock)
  endif()
endif()
# Without GoogleTest, its groups are left out like those of any tool
# missing: googletest_missing(GROUP...) below stands in for them.
if(TARGET GTest::gtest_main AND TARGET GTest::gmock)
  set(googletest_found ON)
  include(GoogleTest)
else()
  set(googletest_found OFF)
endif()
# A test for each GROUP in its place where GoogleTest is missing; true
# in RESULT then, so that the caller adds none of the groups' own.
function(googletest_missing result)
  if(googletest_found)
    set(${result} OFF PARENT_SCOPE)
    return()
  endif()
  foreach(group IN LISTS ARGN)
    missing_tools(${group} libgtest-dev)
  endforeach()
  set(${result} ON PARENT_SCOPE)
endfunction()

find_file(LIBFAKETIME libfaketime.so.1
  PATHS /usr/lib/${CMAKE_LIBRARY_ARCHITECTURE}/faketime /usr/lib/faketime /usr/local/lib/faketime
  NO_DEFAULT_PATH)
if(LIBFAKETIME)
  set(libfaketime "${LIBFAKETIME}")
else()
  set(libfaketime "")  # the groups that need it say so; the others use the shim's clock
endif()

# test_group(GROUP SOURCES... DEFINITIONS... LIBRARIES... RUNS... LEAVES_OUT... PROPERTIES...):
# GROUP_tests, each test labelled GROUP, with its TMPDIR in this build.
function(test_group group)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;DEFINITIONS;LIBRARIES;RUNS;LEAVES_OUT;PROPERTIES")
  add_executable(${group}_tests ${arg_SOURCES})
  target_link_libraries(${group}_tests PRIVATE ${arg_LIBRARIES} test_support GTest::gmock GTest::gtest_main omer_warnings)
  target_compile_definitions(${group}_tests PRIVATE ${arg_DEFINITIONS} LIBFAKETIME="${libfaketime}"
    FAULT_SHIM="$<TARGET_FILE:fault_shim>")
  add_dependencies(${group}_tests fault_shim ${arg_RUNS})
  list(JOIN arg_LEAVES_OUT ":" left_out)
  gtest_discover_tests(${group}_tests NO_PRETTY_VALUES TEST_FILTER "*-${left_out}"
    PROPERTIES LABELS ${group} ENVIRONMENT TMPDIR=${test_tmp} ${arg_PROPERTIES})
endfunction()
