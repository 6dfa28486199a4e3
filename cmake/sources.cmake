# The sources of the program, each listed once for every build: Linux and Windows (the top
# CMakeLists.txt) and the page's WebAssembly module (src/web/CMakeLists.txt). The paths are made
# absolute at the end, so that any folder's CMakeLists.txt may use them.

# The conversion and the routines it calls that ask nothing of the system: every build.
set(FONCONV_CORE_SOURCES
  src/base/cp437_text.cpp
  src/base/cp437_unicode.cpp
  src/convert/convert_entry.cpp
  src/model/layout_guess.cpp
  src/support/calendar.cpp
  src/support/date_picture.cpp
  src/support/file_name.cpp
  src/support/shown_text.cpp
  src/support/text.cpp
)

# The run, and the routines that ask the system through the platform layer (names on disk, the
# date): the programs, not the page.
set(FONCONV_RUN_SOURCES
  src/convert/conversion_run.cpp
  src/convert/phone_file_names.cpp
  src/support/file_present.cpp
  src/support/name_list.cpp
  src/support/name_matching.cpp
  src/support/name_patterns.cpp
  src/support/start_date.cpp
)

# fondump's listing, built from the file's bytes alone, and what a conversion loses, which its
# preview tells: fondump and the page.
set(FONDUMP_LISTING_SOURCES
  src/convert/conversion_loss.cpp
  src/tools/fondump/entry_fields.cpp
  src/tools/fondump/listing.cpp
  src/tools/fondump/output.cpp
)

# fonbuild's core, built from the input's text alone: fonbuild and the page.
set(FONBUILD_CORE_SOURCES
  src/tools/fonbuild/build_phonebook.cpp
  src/tools/fonbuild/builder.cpp
  src/tools/fonbuild/csv_reader.cpp
  src/tools/fonbuild/json_reader.cpp
)

# The platform layer: its contracts are the headers of src/platform/; the units every host
# shares are in src/platform/common/, and each host's own in its folder, of which the build
# takes one. The file layer's system calls are a unit of their own (system_calls.h of the
# host's folder): the programs link the plain calls, the test build fonconv_faulty a test plan
# in their place, and both the same objects otherwise. The companions' calls on the host are
# the host's too (tool_io.cpp).
set(FONCONV_PLATFORM_SOURCES
  src/platform/common/argument_requests.cpp
  src/platform/common/pending_io_error.cpp
)
if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
  list(APPEND FONCONV_PLATFORM_SOURCES
    src/platform/linux/clock.cpp
    src/platform/linux/command_line.cpp
    src/platform/linux/console.cpp
    src/platform/linux/file_system.cpp
    src/platform/linux/list_input.cpp
    src/platform/linux/locale_text.cpp
    src/platform/linux/name_hazards.cpp
    src/platform/linux/process_exit.cpp
    src/platform/linux/process_start.cpp
    src/platform/linux/record_file.cpp
    src/platform/linux/replace_file.cpp
    src/platform/linux/signals.cpp
    src/platform/linux/start_folder.cpp
    src/platform/linux/system_error_text.cpp
    src/platform/linux/terminal_mode.cpp
    src/platform/linux/write_all.cpp
  )
  set(FONCONV_SYSTEM_CALLS_SOURCE src/platform/linux/system_calls.cpp)
  set(FONBUILD_PLATFORM_SOURCES src/platform/common/safe_file_outcome.cpp
    src/platform/linux/safe_file.cpp)  # fonbuild's safe write
  set(FONCONV_TOOL_IO_SOURCE src/platform/linux/tool_io.cpp)
elseif(CMAKE_SYSTEM_NAME STREQUAL "Windows")
  list(APPEND FONCONV_PLATFORM_SOURCES
    src/platform/windows/clock.cpp
    src/platform/windows/command_line.cpp
    src/platform/windows/console.cpp
    src/platform/windows/cp437_wide.cpp
    src/platform/windows/file_system.cpp
    src/platform/windows/list_input.cpp
    src/platform/windows/key_translation.cpp
    src/platform/windows/locale_text.cpp
    src/platform/windows/own_window.cpp
    src/platform/windows/name_hazards.cpp
    src/platform/windows/process_exit.cpp
    src/platform/windows/process_start.cpp
    src/platform/windows/record_file.cpp
    src/platform/windows/replace_file.cpp
    src/platform/windows/signals.cpp
    src/platform/windows/system_error_text.cpp
    src/platform/windows/wide_path.cpp
  )
  set(FONCONV_SYSTEM_CALLS_SOURCE src/platform/windows/system_calls.cpp)
  set(FONBUILD_PLATFORM_SOURCES src/platform/common/safe_file_outcome.cpp
    src/platform/windows/safe_file.cpp)  # fonbuild's safe write
  set(FONCONV_TOOL_IO_SOURCE src/platform/windows/tool_io.cpp)
elseif(NOT EMSCRIPTEN)  # the page has no platform layer
  message(FATAL_ERROR "There is no platform layer for ${CMAKE_SYSTEM_NAME}: src/platform/ has "
                      "one folder for Linux and one for Windows")
endif()

foreach(list FONCONV_CORE_SOURCES FONCONV_RUN_SOURCES FONDUMP_LISTING_SOURCES
        FONBUILD_CORE_SOURCES FONCONV_PLATFORM_SOURCES FONCONV_SYSTEM_CALLS_SOURCE
        FONCONV_TOOL_IO_SOURCE FONBUILD_PLATFORM_SOURCES)
  list(TRANSFORM ${list} PREPEND ${PROJECT_SOURCE_DIR}/)
endforeach()
