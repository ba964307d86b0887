# The program's plain lists, each in the form that its own header
# comment states: src/exhortations/texts.txt, src/platform/dos-reasons.txt
# and src/frame/messages.txt.  The build makes C++ headers of them
# (omer_write_list_headers), and doc/prose.cmake the texts about omer.
set(OMER_LISTS_DIR ${CMAKE_CURRENT_LIST_DIR}/..)
set(OMER_TEXTS_LIST ${OMER_LISTS_DIR}/src/exhortations/texts.txt)
set(OMER_DOS_REASONS_LIST ${OMER_LISTS_DIR}/src/platform/dos-reasons.txt)
set(OMER_MESSAGES_LIST ${OMER_LISTS_DIR}/src/frame/messages.txt)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  ${OMER_TEXTS_LIST} ${OMER_DOS_REASONS_LIST} ${OMER_MESSAGES_LIST})

# The lines of FILE but its comments and blank ones, as a list; each line
# is checked to be plain text that a C++ string and a CMake list can hold.
function(omer_list_lines out file)
  file(READ ${file} content)
  string(REGEX REPLACE "(^|\n)#[^\n]*" "\\1" content "${content}")
  if(content MATCHES ";")
    message(FATAL_ERROR "${file}: a semicolon, which its header rules out")
  endif()
  string(REPLACE "\n" ";" lines "${content}")
  set(kept "")
  foreach(line IN LISTS lines)
    if(line STREQUAL "" OR line MATCHES "^#")
      continue()
    endif()
    if(NOT line MATCHES "^[ -~]+$" OR line MATCHES "[]\"\\\\[]" OR line MATCHES "^ | $")
      message(FATAL_ERROR "${file}: not plain text as its header states: ${line}")
    endif()
    list(APPEND kept "${line}")
  endforeach()
  set(${out} "${kept}" PARENT_SCOPE)
endfunction()

# The rows "NAME VALUE" of FILE: NAMES gets the names, in order, and
# VALUE_<NAME> each one's value.  Every name must match NAME_PATTERN and
# every value VALUE_PATTERN.
function(omer_list_rows file name_pattern value_pattern names_out)
  omer_list_lines(lines ${file})
  set(names "")
  foreach(line IN LISTS lines)
    if(NOT line MATCHES "^(${name_pattern}) (.+)$")
      message(FATAL_ERROR "${file}: not a row \"CONSTANT VALUE\": ${line}")
    endif()
    set(name ${CMAKE_MATCH_1})
    set(value "${CMAKE_MATCH_2}")
    if(NOT value MATCHES "${value_pattern}")
      message(FATAL_ERROR "${file}: not a value of ${name} as its header states: ${value}")
    endif()
    list(APPEND names ${name})
    set(VALUE_${name} "${value}" PARENT_SCOPE)
  endforeach()
  set(${names_out} ${names} PARENT_SCOPE)
endfunction()

# The exhortations, slot 1 first: OMER_TEXTS.
omer_list_lines(OMER_TEXTS ${OMER_TEXTS_LIST})
list(LENGTH OMER_TEXTS OMER_EXHORTATION_COUNT)
if(OMER_EXHORTATION_COUNT EQUAL 0)
  message(FATAL_ERROR "${OMER_TEXTS_LIST} holds no text")
endif()

# DOS's reasons: OMER_DOS_CODES, the constants in order, each with
# VALUE_<CONSTANT>, "0xCODE WORDS".
omer_list_rows(${OMER_DOS_REASONS_LIST} "k[A-Za-z]+" "^0x[0-9A-F]([0-9A-F]?[0-9A-F]?[0-9A-F]?) [^ ]" OMER_DOS_CODES)
set(others ${OMER_DOS_CODES})
list(REMOVE_ITEM others kShortWrite)
list(FIND OMER_DOS_CODES kShortWrite short_write)  # IN_LIST needs a policy that a script lacks
if(short_write EQUAL -1 OR NOT others)
  message(FATAL_ERROR "${OMER_DOS_REASONS_LIST} names no reason for a failure, or none for a write cut short")
endif()

# The exit statuses and the error lines' starts: OMER_MESSAGES, the
# names in order, each one also a variable of its value (OMER_EXIT_SUCCESS,
# OMER_ERROR_DATE, ...): a status, or a start as the program writes it,
# up to the system's reason.
omer_list_rows(${OMER_MESSAGES_LIST} "OMER_[A-Z_]+" "." OMER_MESSAGES)
foreach(name IN LISTS OMER_MESSAGES)
  if(NOT name MATCHES "^OMER_EXIT_")
    string(APPEND VALUE_${name} ": ")
  elseif(NOT VALUE_${name} MATCHES "^[0-9]+$")
    message(FATAL_ERROR "${OMER_MESSAGES_LIST}: ${name} is not a whole number: ${VALUE_${name}}")
  endif()
  set(${name} "${VALUE_${name}}")
endforeach()

# Writes TEXT to FILE where it differs from what FILE holds, so that an
# unchanged list rebuilds nothing.
function(omer_write_if_changed file text)
  file(WRITE ${file}.new "${text}")
  configure_file(${file}.new ${file} COPYONLY)
endfunction()

# The headers of the lists, under FOLDER, which the compiler searches:
# exhortations/count.h (kExhortationCount) and exhortations/texts.h (the
# table, for exhortations.cpp alone), frame/messages.h and
# platform/dos_reasons.h (for os_dos.cpp alone).
function(omer_write_list_headers folder)
  set(made "// Made by the build from")

  set(count "${made} src/exhortations/texts.txt: edit that instead.\n")
  string(APPEND count "#include <stdint.h>\n\nconstexpr int32_t kExhortationCount = ${OMER_EXHORTATION_COUNT};\n")
  omer_write_if_changed(${folder}/exhortations/count.h "${count}")

  set(table "${made} src/exhortations/texts.txt: edit that instead.\n")
  string(APPEND table "// Slot 1 first.\nnamespace {\nconstexpr const char* kExhortations[] = {\n")
  foreach(text IN LISTS OMER_TEXTS)
    string(APPEND table "    \"${text}\",\n")
  endforeach()
  string(APPEND table "};\n}  // namespace\n")
  omer_write_if_changed(${folder}/exhortations/texts.h "${table}")

  set(messages "${made} src/frame/messages.txt: edit that instead.\n")
  foreach(name IN LISTS OMER_MESSAGES)
    if(name MATCHES "^OMER_EXIT_")
      string(APPEND messages "#define ${name} ${VALUE_${name}}\n")
    else()
      string(APPEND messages "#define ${name} \"${VALUE_${name}}\"\n")
    endif()
  endforeach()
  omer_write_if_changed(${folder}/frame/messages.h "${messages}")


  set(codes "")
  set(cases "")
  foreach(name IN LISTS OMER_DOS_CODES)
    string(REGEX MATCH "^([^ ]+) (.*)$" row "${VALUE_${name}}")
    string(APPEND codes "constexpr uint16_t ${name} = ${CMAKE_MATCH_1};\n")
    string(APPEND cases "    case ${name}: return \"${CMAKE_MATCH_2}\";\n")
  endforeach()
  set(reasons "${made} src/platform/dos-reasons.txt: edit that instead.\n#include <stdint.h>\n\nnamespace {\n\n${codes}\n")
  string(APPEND reasons "// In the words of DOS's own messages, or none for a code without them.\n")
  string(APPEND reasons "const char* dos_reason(uint16_t code) {\n    switch (code) {\n${cases}    }\n")
  string(APPEND reasons "    return nullptr;\n}\n\n}  // namespace\n")
  omer_write_if_changed(${folder}/platform/dos_reasons.h "${reasons}")
endfunction()
