# The Windows build, beyond its sources (cmake/sources.cmake), hardening and zip
# (cmake/hardening.cmake, cmake/packaging.cmake): the header-only libraries of the build machine
# made visible to the cross build, the C runtime's binary mode and the programs side by side.

# nlohmann/json is header-only: a copy of Debian's headers and package files under a root of
# its own lets find_package find it without also finding the build machine's libraries.
set(FONCONV_HOST_HEADERS ${CMAKE_BINARY_DIR}/host-headers)
if(EXISTS /usr/share/cmake/nlohmann_json AND NOT EXISTS ${FONCONV_HOST_HEADERS}/include/nlohmann)
  file(COPY /usr/include/nlohmann DESTINATION ${FONCONV_HOST_HEADERS}/include)
  file(COPY /usr/share/cmake/nlohmann_json DESTINATION ${FONCONV_HOST_HEADERS}/share/cmake)
endif()
list(APPEND CMAKE_FIND_ROOT_PATH ${FONCONV_HOST_HEADERS})

# Every executable gets the C runtime's binary mode (see binary_mode.cpp).
add_library(fonconv_binary_mode OBJECT src/platform/windows/binary_mode.cpp)
link_libraries(fonconv_binary_mode)

# Two builds of one commit give the same programs: the linker stamps no build time into them
# (a PE file's header has a field for it, which nothing here reads).
add_link_options(LINKER:--no-insert-timestamp)

# The executables side by side, so that the tests find the programs beside themselves.
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)

# The version resource and application manifest of each program.
include(${CMAKE_CURRENT_LIST_DIR}/windows_resources.cmake)
