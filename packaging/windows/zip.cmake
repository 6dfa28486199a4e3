# The Windows zip (cpack -G ZIP in the Windows build): fonconv-VERSION-win64.zip with the
# three programs, their manual pages as HTML, the licence and a README.txt for Windows users,
# in one folder. Included by cmake/packaging.cmake once the programs are defined.
set(FONCONV_ZIP_COMPONENT windows_zip)
install(TARGETS fonconv fondump fonsample RUNTIME DESTINATION . COMPONENT ${FONCONV_ZIP_COMPONENT})
# Notepad of every Windows version shows CR LF line ends.
configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_BINARY_DIR}/zip/LICENSE.txt
               NEWLINE_STYLE WIN32)
install(FILES ${PROJECT_BINARY_DIR}/zip/LICENSE.txt DESTINATION .
        COMPONENT ${FONCONV_ZIP_COMPONENT})

# The manual pages beside the programs, as HTML that any browser opens (mandoc -Thtml), with
# the version this build gives them.
find_program(FONCONV_MANDOC mandoc)
if(NOT FONCONV_MANDOC)
  message(FATAL_ERROR "the Windows zip's manual pages are made by mandoc, which was not found: "
                      "install the package mandoc (apt-get install mandoc)")
endif()
foreach(page fonconv fondump fonsample)
  if(NOT EXISTS ${PROJECT_SOURCE_DIR}/man/${page}.1.in)
    continue()
  endif()
  set(source ${PROJECT_BINARY_DIR}/zip/man/${page}.1)
  set(html ${PROJECT_BINARY_DIR}/zip/${page}.html)
  configure_file(${PROJECT_SOURCE_DIR}/man/${page}.1.in ${source} @ONLY)
  add_custom_command(OUTPUT ${html} COMMAND ${FONCONV_MANDOC} -Thtml ${source} > ${html}
                     DEPENDS ${source} VERBATIM)
  list(APPEND FONCONV_ZIP_PAGES ${html})
  # README.txt's line for the page, in its list of what the folder holds (CR LF, as the
  # rest of it: configure_file changes only the line ends of the template itself).
  string(SUBSTRING "${page}.html                 " 0 17 name_column)
  string(APPEND FONCONV_ZIP_PAGE_LINES
         "    ${name_column}the manual page of ${page}.exe, for any web browser\r\n")
endforeach()
add_custom_target(windows_zip_pages ALL DEPENDS ${FONCONV_ZIP_PAGES})
install(FILES ${FONCONV_ZIP_PAGES} DESTINATION . COMPONENT ${FONCONV_ZIP_COMPONENT})

# README.txt, with the list of the pages made above.
configure_file(${CMAKE_CURRENT_LIST_DIR}/README.txt ${PROJECT_BINARY_DIR}/zip/README.txt
               @ONLY NEWLINE_STYLE WIN32)
install(FILES ${PROJECT_BINARY_DIR}/zip/README.txt DESTINATION .
        COMPONENT ${FONCONV_ZIP_COMPONENT})
