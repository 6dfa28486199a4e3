# The manual pages (man/*.1.in) carry the version set in the top CMakeLists.txt and the
# release's date (cmake/release_date.cmake), and are installed compressed, as man finds them
# and Debian wants them; -n keeps the file's name and time out of the archive, so a build
# gives the same bytes every time.
find_program(FONCONV_GZIP gzip REQUIRED)
include(${CMAKE_CURRENT_LIST_DIR}/release_date.cmake)
foreach(page fonconv fondump fonsample fonbuild)
  set(configured ${PROJECT_BINARY_DIR}/man/${page}.1)
  configure_file(man/${page}.1.in ${configured} @ONLY)
  add_custom_command(OUTPUT ${configured}.gz
    COMMAND ${FONCONV_GZIP} -9nc ${configured} > ${configured}.gz
    DEPENDS ${configured})
  list(APPEND FONCONV_COMPRESSED_PAGES ${configured}.gz)
endforeach()
add_custom_target(manual_pages ALL DEPENDS ${FONCONV_COMPRESSED_PAGES})
install(FILES ${FONCONV_COMPRESSED_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
