# What goes with the installed programs, and the packages made of an install: cpack -G DEB (the
# Debian package) and, in the Windows build, cpack -G ZIP. Included once every program and its
# install rule is defined.

# A stripped install (the package's) also drops the compiler's version notes, as Debian's own
# packaging tools do.
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    foreach(program fonconv fondump fonsample fonbuild)
      execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
        \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/\${program}\")
    endforeach()
  endif()")

# The licence, in Debian's machine-readable form, and the changelog go into the documentation
# folder, as Debian's policy asks; both are the Debian source package's own (debian/), which a
# tree without that folder (the Debian upstream tarball) does not have.
set(FONCONV_MAINTAINER "fonconv developers <fonconv@example.org>" CACHE STRING
    "The package's maintainer, name and address, for the Debian package")
find_program(FONCONV_GZIP gzip REQUIRED)
if(FONCONV_PACKAGE_FILES AND EXISTS ${PROJECT_SOURCE_DIR}/debian/changelog)
  file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/packaging)
  add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/packaging/changelog.gz
    COMMAND ${FONCONV_GZIP} -9nc ${PROJECT_SOURCE_DIR}/debian/changelog >
            ${PROJECT_BINARY_DIR}/packaging/changelog.gz
    DEPENDS debian/changelog)
  add_custom_target(package_changelog ALL DEPENDS ${PROJECT_BINARY_DIR}/packaging/changelog.gz)
  install(FILES debian/copyright ${PROJECT_BINARY_DIR}/packaging/changelog.gz
          DESTINATION ${CMAKE_INSTALL_DOCDIR})
  install(FILES packaging/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
          RENAME fonconv)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME fonconv)
set(CPACK_PACKAGE_VENDOR "fonconv developers")
set(CPACK_PACKAGE_CONTACT "${FONCONV_MAINTAINER}")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
# The same summary and description as debian/control's.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "convert Valmora phonebooks from version 4.x to 4.2")
set(CPACK_PACKAGE_DESCRIPTION
    "The Valmora program keeps its phone directory in a file of its own, the
phonebook (extension FON: 200 entries of 118 bytes). Version 4.2 of the
program stores the entries in a new layout. fonconv converts a phonebook of
version 4.x to the 4.2 layout, keeping the old file as its backup.

fondump shows the entries of a phonebook of either version as a table, CSV
or JSON, and previews a conversion without writing anything. fonbuild makes
a phonebook back from fondump's CSV or JSON. fonsample writes a sample
phonebook of fictional entries to try them on.")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
find_program(FONCONV_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(FONCONV_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6 (>= 2.34)")
endif()

if(CMAKE_SYSTEM_NAME STREQUAL "Windows")
  # The zip holds only what a Windows user needs (packaging/windows/zip.cmake), not the manual
  # pages that the other install rules add.
  set(CPACK_PACKAGE_FILE_NAME fonconv-${PROJECT_VERSION}-win64)
  set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
  set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
  set(CPACK_COMPONENTS_ALL windows_zip)
  # No folder inside: Explorer's Extract All makes one after the zip's name already.
  set(CPACK_COMPONENT_INCLUDE_TOPLEVEL_DIRECTORY OFF)
  include(packaging/windows/zip.cmake)
endif()

# The source package (make package_source) holds the tree as a checkout has it: no version
# control, no build folder (the presets', debhelper's, or this one wherever it is), nothing
# that a build of the Debian package leaves in debian/.
string(REGEX REPLACE "([][+.*()^$?|\\\\])" "\\\\\\1" FONCONV_SOURCE_PATTERN
       "${PROJECT_SOURCE_DIR}")
string(REGEX REPLACE "([][+.*()^$?|\\\\])" "\\\\\\1" FONCONV_BINARY_PATTERN
       "${PROJECT_BINARY_DIR}")
set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_PACKAGE_FILE_NAME fonconv-${PROJECT_VERSION})
set(CPACK_SOURCE_IGNORE_FILES "^${FONCONV_BINARY_PATTERN}/")
foreach(pattern [.]git/ [.]git$ build/ build-[^/]*/ obj-[^/]*/ node_modules/ debian/[.]debhelper/
        debian/fonconv/ debian/tmp/ debian/files$ debian/[^/]*[.]substvars$
        debian/[^/]*[.]debhelper[.]log$ debian/debhelper-build-stamp$)
  list(APPEND CPACK_SOURCE_IGNORE_FILES "^${FONCONV_SOURCE_PATTERN}/${pattern}")
endforeach()
include(CPack)
