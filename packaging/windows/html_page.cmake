# One manual page as HTML for the Windows zip: mandoc -Thtml of PAGE_SOURCE into PAGE_HTML, with
# a line at the top of the page that sends the reader to README.txt, since the page describes
# the program on Linux (the terminal, signals, the locale's variables, /dev files).
# Usage: cmake -DMANDOC=... -DPAGE_SOURCE=... -DPAGE_HTML=... -P html_page.cmake
execute_process(COMMAND ${MANDOC} -Thtml ${PAGE_SOURCE} OUTPUT_VARIABLE html
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "mandoc -Thtml ${PAGE_SOURCE} failed: ${status}")
endif()
string(FIND "${html}" "<body>\n" body)
if(body LESS 0)
  message(FATAL_ERROR "mandoc's HTML of ${PAGE_SOURCE} has no <body> line")
endif()
string(REPLACE "<body>\n"
       "<body>\n<p><strong>On Windows:</strong> this page describes the program on Linux; \
README.txt, in this folder, tells where Windows differs.</p>\n"
       html "${html}")
file(WRITE ${PAGE_HTML} "${html}")
