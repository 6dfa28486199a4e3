# The Windows zip (cpack -G ZIP in the Windows build): fonconv-VERSION-win64.zip with the
# three programs, the licence and a README.txt for Windows users, in one folder. Included by
# cmake/packaging.cmake once the programs are defined.
set(FONCONV_ZIP_COMPONENT windows_zip)
install(TARGETS fonconv fondump fonsample RUNTIME DESTINATION . COMPONENT ${FONCONV_ZIP_COMPONENT})
# Notepad of every Windows version shows CR LF line ends.
configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_BINARY_DIR}/zip/LICENSE.txt
               NEWLINE_STYLE WIN32)
install(FILES ${PROJECT_BINARY_DIR}/zip/LICENSE.txt DESTINATION .
        COMPONENT ${FONCONV_ZIP_COMPONENT})
configure_file(${CMAKE_CURRENT_LIST_DIR}/README.txt ${PROJECT_BINARY_DIR}/zip/README.txt
               @ONLY NEWLINE_STYLE WIN32)
install(FILES ${PROJECT_BINARY_DIR}/zip/README.txt DESTINATION .
        COMPONENT ${FONCONV_ZIP_COMPONENT})
