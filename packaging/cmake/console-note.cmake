# The texts that go beside the Windows and the DOS program: a short note
# for the console's own user, made from notes/note.in and the console's
# part, the release notes and the licence, each in CR LF.  Included by
# the kit's CMakeLists.txt for those builds; the release zips take them.
if(OMER_PLATFORM STREQUAL "dos")
  set(NOTE_CONSOLE "MS-DOS")
  set(NOTE_PROGRAM "OMER")
  set(NOTE_EXAMPLE "    C:\\>OMER")
  set(reasons "REASON is DOS's own words for what went wrong: ${OMER_DOS_REASONS};
${OMER_DOS_SHORT_WRITE} for a write cut short; error N for any other code. The errorlevel
is then ${OMER_EXIT_FAILURE}, and ${OMER_EXIT_SUCCESS} when both lines were written: IF ERRORLEVEL ${OMER_EXIT_FAILURE} in a batch
file tells a failure.")
  omer_fill(NOTE_REASONS reasons 74)
  set(program_file OMER.COM)
  set(text_suffix .TXT)  # 8.3 names
else()
  set(NOTE_CONSOLE "Windows")
  set(NOTE_PROGRAM "omer")
  # The folder that the release's zip unpacks into.
  set(NOTE_FOLDER ${OMER_RELEASE_WINDOWS})
  set(NOTE_EXAMPLE "    C:\\${NOTE_FOLDER}>omer")
  set(NOTE_REASONS "REASON is Windows' own message for what went wrong, in the language of
the console, or error N where Windows has none. The exit status is then
${OMER_EXIT_FAILURE}, and ${OMER_EXIT_SUCCESS} when both lines were written: %ERRORLEVEL% in cmd and
$LASTEXITCODE in PowerShell show it.")
  set(program_file omer.exe)
  set(text_suffix .txt)
endif()
set(note README${text_suffix})
set(notes CHANGES${text_suffix})
set(licence LICENSE${text_suffix})
# The note's list of the files beside it, each name in a column of 13.
set(NOTE_FILES "")
foreach(entry "${program_file};the program" "${note};this note" "${notes};the release notes, newest first"
    "${licence};the licence (MIT)")
  list(GET entry 0 name)
  list(GET entry 1 role)
  string(LENGTH "${name}" length)
  math(EXPR padding "13 - ${length}")
  string(REPEAT " " ${padding} blanks)
  string(APPEND NOTE_FILES "${name}${blanks}${role}\n")
endforeach()
string(STRIP "${NOTE_FILES}" NOTE_FILES)
set(OMER_RELEASE_IMAGE ${OMER_RELEASE_DOS}.img)
file(READ ${PROJECT_SOURCE_DIR}/notes/note-${OMER_PLATFORM}.in NOTE_RUNNING)
string(CONFIGURE "${NOTE_RUNNING}" NOTE_RUNNING @ONLY)
# Each text in CR LF, written only where it changed.
function(write_crlf text name)
  string(REPLACE "\n" "\r\n" text "${text}")
  file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/${name}.new "${text}")
  configure_file(${CMAKE_CURRENT_BINARY_DIR}/${name}.new ${name} COPYONLY)
endfunction()
foreach(source ${PROJECT_SOURCE_DIR}/notes/note.in ${PROJECT_SOURCE_DIR}/notes/note-${OMER_PLATFORM}.in ${omer_top}/CHANGES ${omer_top}/LICENSE)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
endforeach()
file(READ ${PROJECT_SOURCE_DIR}/notes/note.in text)
string(CONFIGURE "${text}" text @ONLY)
write_crlf("${text}" ${note})
file(READ ${omer_top}/CHANGES text)
write_crlf("${text}" ${notes})
file(READ ${omer_top}/LICENSE text)
write_crlf("${text}" ${licence})
