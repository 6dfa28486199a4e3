# Run by cpack once it has made the zip (CPACK_POST_BUILD_SCRIPTS): the zip written again by
# same_zip.py with the release's time, CPACK_FONCONV_ZIP_EPOCH, in place of the times of the
# build, so that two builds of one commit give the same zip.
foreach(zip IN LISTS CPACK_PACKAGE_FILES)
  execute_process(COMMAND ${CPACK_FONCONV_PYTHON3} ${CPACK_FONCONV_SAME_ZIP} ${zip}
                          ${CPACK_FONCONV_ZIP_EPOCH}
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${zip} could not be given the release's time: ${status}")
  endif()
endforeach()
