# The release's version and date have one home, debian/changelog's last entry: its upstream
# version (before the Debian revision) must be the project's VERSION, or the configure step
# stops, and its date is the manual pages' date (FONCONV_RELEASE_DATE, yyyy-mm-dd), unless
# SOURCE_DATE_EPOCH is set, as Debian's tools and reproducible builds set it, which wins.

block(PROPAGATE FONCONV_RELEASE_DATE FONCONV_RELEASE_EPOCH)
set(FONCONV_CHANGELOG ${PROJECT_SOURCE_DIR}/debian/changelog)
set(FONCONV_CHANGELOG_EPOCH "")
if(EXISTS ${FONCONV_CHANGELOG})
  file(STRINGS ${FONCONV_CHANGELOG} changelog_lines)
  # The first line names the last entry's version; the first trailer line ends that entry.
  list(GET changelog_lines 0 changelog_head)
  if(NOT changelog_head MATCHES "^fonconv \\(([0-9.]+)(-[^)]*)?\\) ")
    message(FATAL_ERROR "${FONCONV_CHANGELOG}: its first line names no version of fonconv: "
                        "${changelog_head}")
  endif()
  if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
    message(FATAL_ERROR "${FONCONV_CHANGELOG} is for version ${CMAKE_MATCH_1}, and "
                        "project(VERSION) for ${PROJECT_VERSION}: give both the same version")
  endif()
  foreach(line IN LISTS changelog_lines)
    if(line MATCHES "^ -- .*  [A-Z][a-z][a-z], +([0-9]+) ([A-Z][a-z][a-z]) ([0-9]+) ([0-9]+):([0-9]+):([0-9]+) ([+-])([0-9][0-9])([0-9][0-9])$")
      set(day ${CMAKE_MATCH_1})
      set(month_name ${CMAKE_MATCH_2})
      set(year ${CMAKE_MATCH_3})
      set(seconds "${CMAKE_MATCH_4} * 3600 + ${CMAKE_MATCH_5} * 60 + ${CMAKE_MATCH_6}")
      set(offset "${CMAKE_MATCH_7}(${CMAKE_MATCH_8} * 3600 + ${CMAKE_MATCH_9} * 60)")
      set(month_names Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
      list(FIND month_names ${month_name} month)
      if(month LESS 0)
        message(FATAL_ERROR "${FONCONV_CHANGELOG}: no month ${month_name} in: ${line}")
      endif()
      math(EXPR month "${month} + 1")
      # Days from 1 January 1970 to the date (the proleptic Gregorian calendar, counted in
      # years that begin on 1 March, so that the leap day ends a year).
      if(month GREATER 2)
        math(EXPR march_year "${year}")
        math(EXPR march_month "${month} - 3")
      else()
        math(EXPR march_year "${year} - 1")
        math(EXPR march_month "${month} + 9")
      endif()
      math(EXPR days "${march_year} * 365 + ${march_year} / 4 - ${march_year} / 100 \
        + ${march_year} / 400 + (153 * ${march_month} + 2) / 5 + ${day} - 1 - 719468")
      math(EXPR FONCONV_CHANGELOG_EPOCH "${days} * 86400 + ${seconds} - ${offset}")
      break()
    endif()
  endforeach()
  if(FONCONV_CHANGELOG_EPOCH STREQUAL "")
    message(FATAL_ERROR "${FONCONV_CHANGELOG}: its last entry has no trailer line with a date")
  endif()
endif()

# string(TIMESTAMP) reads SOURCE_DATE_EPOCH itself; the changelog's time stands in when it is
# not set, and the time of the configure step where there is no changelog.
# FONCONV_RELEASE_EPOCH is the same moment in seconds, for the Windows zip's file times.
if(DEFINED ENV{SOURCE_DATE_EPOCH} OR FONCONV_CHANGELOG_EPOCH STREQUAL "")
  string(TIMESTAMP FONCONV_RELEASE_DATE "%Y-%m-%d" UTC)
  string(TIMESTAMP FONCONV_RELEASE_EPOCH "%s" UTC)
else()
  set(ENV{SOURCE_DATE_EPOCH} ${FONCONV_CHANGELOG_EPOCH})
  string(TIMESTAMP FONCONV_RELEASE_DATE "%Y-%m-%d" UTC)
  string(TIMESTAMP FONCONV_RELEASE_EPOCH "%s" UTC)
  unset(ENV{SOURCE_DATE_EPOCH})
endif()
endblock()
