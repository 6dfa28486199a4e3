# The identity of each Windows program: a version resource (product, version, description,
# licence) and an application manifest, both made from packaging/windows/program.*.in and
# compiled by windres. Included by the Windows build; attaches them once the programs exist.
enable_language(RC)

# The version in the four numbers of a version resource: 1.0.0 is 1,0,0,0.
string(REGEX MATCHALL "[0-9]+" FONCONV_RC_NUMBERS "${PROJECT_VERSION}.0.0.0")
list(SUBLIST FONCONV_RC_NUMBERS 0 4 FONCONV_RC_NUMBERS)
list(JOIN FONCONV_RC_NUMBERS "," FONCONV_RC_VERSION_COMMAS)
list(JOIN FONCONV_RC_NUMBERS "." FONCONV_RC_VERSION_DOTS)
# The copyright line of the licence, as the licence says it.
file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE FONCONV_RC_COPYRIGHT REGEX "^Copyright " LIMIT_COUNT 1)

# fonconv keeps the system's code pages (Legacy): what it writes to a pipe or a file is in the
# console's code page, or the OEM code page without a console, byte for byte as always, and a
# UTF-8 process code page would make that UTF-8. The companions work in UTF-8 throughout, so
# their process code page is UTF-8 where Windows offers one (version 1903 and later); they
# take their command line and names as UTF-16 all the same, for the systems before.
function(fonconv_windows_resources program code_page description)
  set(FONCONV_RC_PROGRAM ${program})
  set(FONCONV_RC_CODE_PAGE ${code_page})
  set(FONCONV_RC_DESCRIPTION "${description}")
  set(folder ${PROJECT_BINARY_DIR}/resources)
  set(FONCONV_RC_MANIFEST ${folder}/${program}.manifest)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/program.manifest.in
                 ${FONCONV_RC_MANIFEST} @ONLY)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/program.rc.in ${folder}/${program}.rc
                 @ONLY)
  target_sources(${program} PRIVATE ${folder}/${program}.rc)
  set_property(SOURCE ${folder}/${program}.rc APPEND PROPERTY OBJECT_DEPENDS
               ${FONCONV_RC_MANIFEST})
endfunction()

function(fonconv_attach_windows_resources)
  fonconv_windows_resources(fonconv Legacy
    "Converts a phonebook from the version 4.x to the 4.2 entry layout")
  fonconv_windows_resources(fondump UTF-8
    "Shows the entries of a phonebook as a table, CSV or JSON")
  fonconv_windows_resources(fonsample UTF-8 "Writes a phonebook of fictional entries")
  fonconv_windows_resources(fonbuild UTF-8
    "Makes a phonebook from the CSV or JSON that fondump writes")
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL fonconv_attach_windows_resources)
