# The Windows zip (cpack -G ZIP in the Windows build): fonconv-VERSION-win64.zip with the
# programs, their manual pages as HTML, the licence and a README.txt for Windows users, at the
# top of the zip. Included by cmake/packaging.cmake once the programs are defined.
set(FONCONV_ZIP_COMPONENT windows_zip)
install(TARGETS fonconv fondump fonsample fonbuild RUNTIME DESTINATION .
        COMPONENT ${FONCONV_ZIP_COMPONENT})
# Notepad of every Windows version shows CR LF line ends.
configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_BINARY_DIR}/zip/LICENSE.txt
               NEWLINE_STYLE WIN32)
install(FILES ${PROJECT_BINARY_DIR}/zip/LICENSE.txt DESTINATION .
        COMPONENT ${FONCONV_ZIP_COMPONENT})

# The manual pages beside the programs, as HTML that any browser opens (mandoc -Thtml), with
# the version this build gives them and a first line that points to README.txt for where
# Windows differs (html_page.cmake).
find_program(FONCONV_MANDOC mandoc)
if(NOT FONCONV_MANDOC)
  message(FATAL_ERROR "the Windows zip's manual pages are made by mandoc, which was not found: "
                      "install the package mandoc (apt-get install mandoc)")
endif()
foreach(page fonconv fondump fonsample fonbuild)
  if(NOT EXISTS ${PROJECT_SOURCE_DIR}/man/${page}.1.in)
    continue()
  endif()
  set(source ${PROJECT_BINARY_DIR}/zip/man/${page}.1)
  set(html ${PROJECT_BINARY_DIR}/zip/${page}.html)
  configure_file(${PROJECT_SOURCE_DIR}/man/${page}.1.in ${source} @ONLY)
  add_custom_command(OUTPUT ${html}
                     COMMAND ${CMAKE_COMMAND} -DMANDOC=${FONCONV_MANDOC} -DPAGE_SOURCE=${source}
                             -DPAGE_HTML=${html} -P ${CMAKE_CURRENT_LIST_DIR}/html_page.cmake
                     DEPENDS ${source} ${CMAKE_CURRENT_LIST_DIR}/html_page.cmake VERBATIM)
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

# Two builds of one commit give the same zip: the programs are stripped with the release's time
# (cmake/release_date.cmake) as their stamp (zip_config.cmake), and once cpack has made the zip,
# same_zip.py writes it again with that time on every file, in place of the times of the build
# (zip_times.cmake).
find_program(FONCONV_PYTHON3 python3)
if(NOT FONCONV_PYTHON3)
  message(FATAL_ERROR "the Windows zip is written by python3, which was not found: install "
                      "the package python3 (apt-get install python3)")
endif()
set(CPACK_FONCONV_PYTHON3 ${FONCONV_PYTHON3})
set(CPACK_FONCONV_SAME_ZIP ${CMAKE_CURRENT_LIST_DIR}/same_zip.py)
set(CPACK_FONCONV_ZIP_EPOCH ${FONCONV_RELEASE_EPOCH})
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/zip_config.cmake)
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/zip_times.cmake)
