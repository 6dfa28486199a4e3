# The compiler's warnings, in every build of the programs and the tests. Conversions between
# signed and unsigned widths are where a byte format goes wrong quietly: every one is written
# out. FONCONV_WERROR (the CI builds) makes each warning an error.
add_compile_options(-Wall -Wextra -Wpedantic -Wconversion -Wsign-conversion -Wshadow
                    -Wold-style-cast)
if(FONCONV_WERROR)
  add_compile_options(-Werror)
endif()
