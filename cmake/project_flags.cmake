# What the project's own targets are compiled with, as two interface targets that each of them
# links (a usage requirement, not a global option, so that the libraries of others that the
# build compiles, such as GoogleTest in the Windows build, take none of it):
#   fonconv_flags          every program, library, test and benchmark of the project: the
#                          source folder for includes, the version, _GNU_SOURCE, the warnings;
#   fonconv_program_flags  what is shipped, beyond: no exceptions in product code (the tests
#                          that link it may use them).
# The libraries of the programs link fonconv_flags PUBLIC, so whatever links them (the tests
# too) is compiled with the same warnings, and fonconv_program_flags PRIVATE.
#
# The compiler's warnings: conversions between signed and unsigned widths are where a byte
# format goes wrong quietly, so every one is written out. FONCONV_WERROR (the CI builds) makes
# each warning an error, the link's too: with link-time optimisation the optimiser's own
# warnings (such as -Wstringop-overflow) come at the link.
add_library(fonconv_flags INTERFACE)
target_include_directories(fonconv_flags INTERFACE ${PROJECT_SOURCE_DIR}/src)
target_compile_definitions(fonconv_flags INTERFACE FONCONV_VERSION="${PROJECT_VERSION}"
                           _GNU_SOURCE)
set(FONCONV_WARNINGS -Wall -Wextra -Wpedantic -Wconversion -Wsign-conversion -Wshadow
    -Wold-style-cast)
if(FONCONV_WERROR)
  list(APPEND FONCONV_WARNINGS -Werror)
  target_link_options(fonconv_flags INTERFACE -Werror)
endif()
target_compile_options(fonconv_flags INTERFACE "$<$<COMPILE_LANGUAGE:CXX>:${FONCONV_WARNINGS}>")

add_library(fonconv_program_flags INTERFACE)
target_link_libraries(fonconv_program_flags INTERFACE fonconv_flags)
target_compile_options(fonconv_program_flags INTERFACE
                       "$<$<COMPILE_LANGUAGE:CXX>:-fno-exceptions>")
