# Debian's hardening flags (dpkg-buildflags with hardening=+all) in every build a user may
# install: the stack protector, position-independent executables, RELRO with immediate binding,
# format checks, and fortified string and I/O calls where the build optimises (their checks need
# it). The sanitizer builds are for the tests and keep their own instrumentation instead; the
# Debian package's build (debian/rules) takes its flags from dpkg-buildflags and turns
# FONCONV_HARDENING off, so that these do not override them.
if(FONCONV_SANITIZE OR NOT FONCONV_HARDENING)
  return()
endif()
add_compile_options(-fstack-protector-strong -Wformat -Werror=format-security
                    "$<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
include(CheckPIESupported)
check_pie_supported()
if(CMAKE_SYSTEM_NAME STREQUAL "Windows")
  # The stack protector and the fortified calls live in libssp there; the PE linker has no RELRO.
  add_link_options(-fstack-protector-strong)
else()
  add_link_options(-Wl,-z,relro -Wl,-z,now)
endif()
