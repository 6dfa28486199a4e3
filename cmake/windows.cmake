# The Windows build: what differs from the Linux one beyond the platform layer's folder, and the
# header-only libraries of the build machine made visible to the cross build.

# nlohmann/json is header-only: a copy of Debian's headers and package files under a root of
# its own lets find_package find it without also finding the build machine's libraries.
set(FONCONV_HOST_HEADERS ${CMAKE_BINARY_DIR}/host-headers)
if(EXISTS /usr/share/cmake/nlohmann_json AND NOT EXISTS ${FONCONV_HOST_HEADERS}/include/nlohmann)
  file(COPY /usr/include/nlohmann DESTINATION ${FONCONV_HOST_HEADERS}/include)
  file(COPY /usr/share/cmake/nlohmann_json DESTINATION ${FONCONV_HOST_HEADERS}/share/cmake)
endif()
list(APPEND CMAKE_FIND_ROOT_PATH ${FONCONV_HOST_HEADERS})

# The stack protector and the fortified calls of the hardened build live in libssp here.
if(NOT FONCONV_SANITIZE)
  add_link_options(-fstack-protector-strong)
endif()

# Every executable gets the C runtime's binary mode (see binary_mode.cpp).
add_library(fonconv_binary_mode OBJECT src/platform/windows/binary_mode.cpp)
link_libraries(fonconv_binary_mode)

# The executables side by side, so that the tests find the programs beside themselves.
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)

# fondump converts code page 437 with the system's MultiByteToWideChar, and its command line
# finds the Windows console's forms of the two terminal notions it uses.
set(FONDUMP_CP437_SOURCE src/tools/fondump/windows/cp437.cpp)
cmake_language(DEFER CALL target_include_directories fondump BEFORE PRIVATE
               ${PROJECT_SOURCE_DIR}/src/tools/fondump/windows/posix)

# The zip holds only what a Windows user needs (packaging/windows/zip.cmake), not the manual
# pages that the other install rules add.
set(CPACK_PACKAGE_FILE_NAME fonconv-${PROJECT_VERSION}-win64)
set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_COMPONENTS_ALL windows_zip)
set(CPACK_COMPONENT_INCLUDE_TOPLEVEL_DIRECTORY ON)
cmake_language(DEFER CALL include ${PROJECT_SOURCE_DIR}/packaging/windows/zip.cmake)
