# Read by cpack before it installs the zip's files (CPACK_PROJECT_CONFIG_FILE). The install
# strips the programs, and strip stamps each with a time: SOURCE_DATE_EPOCH's, which is the
# release's time here unless the caller gave one, so that two builds of one commit give the
# same programs.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  set(ENV{SOURCE_DATE_EPOCH} ${CPACK_FONCONV_ZIP_EPOCH})
endif()
