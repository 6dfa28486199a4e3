# One manual page as HTML for the Windows zip: mandoc -Thtml of PAGE_SOURCE into PAGE_HTML, with
# a line at the top of the page that sends the reader to README.txt, since the page describes
# the program on Linux (the terminal, signals, the locale's variables, /dev files).
# Usage: cmake -DMANDOC=... -DPAGE_SOURCE=... -DPAGE_HTML=... -P html_page.cmake
cmake_minimum_required(VERSION 3.25)

# In the text of the variable `text`, replaces each `from` with `to` within every block that
# begins with `open` and ends before `close`, twice over (so that runs of `from` that share
# their ends are all replaced); the text outside the blocks stays as it is.
function(replace_in_blocks text open close from to)
  set(rest "${${text}}")
  set(done "")
  while(1)
    string(FIND "${rest}" "${open}" start)
    if(start LESS 0)
      break()
    endif()
    string(SUBSTRING "${rest}" 0 ${start} before)
    string(SUBSTRING "${rest}" ${start} -1 rest)
    string(FIND "${rest}" "${close}" end)
    if(end LESS 0)
      message(FATAL_ERROR "${PAGE_SOURCE}: a block begun by ${open} has no end")
    endif()
    string(SUBSTRING "${rest}" 0 ${end} block)
    string(SUBSTRING "${rest}" ${end} -1 rest)
    string(REPLACE "${from}" "${to}" block "${block}")
    string(REPLACE "${from}" "${to}" block "${block}")
    string(APPEND done "${before}${block}")
  endwhile()
  set(${text} "${done}${rest}" PARENT_SCOPE)
endfunction()

# An empty line of a block of unfilled text (.nf to .fi) is an empty line of the page, which
# mandoc's HTML leaves out: the page given to mandoc has .sp in its place, which it keeps.
file(READ ${PAGE_SOURCE} page)
replace_in_blocks(page "\n.nf" "\n.fi\n" "\n\n" "\n.sp\n")
file(WRITE ${PAGE_HTML}.1 "${page}")
execute_process(COMMAND ${MANDOC} -Thtml ${PAGE_HTML}.1 OUTPUT_VARIABLE html
                RESULT_VARIABLE status)
file(REMOVE ${PAGE_HTML}.1)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "mandoc -Thtml ${PAGE_SOURCE} failed: ${status}")
endif()
# In a block of preformatted text mandoc marks the break before each line that starts with a
# blank with a <br/> of its own, which the browser shows as an empty line after the line end
# the block has already: the examples would look double-spaced. Those breaks go.
replace_in_blocks(html "<pre" "</pre>" "\n<br/>\n" "\n")
string(FIND "${html}" "<body>\n" body)
if(body LESS 0)
  message(FATAL_ERROR "mandoc's HTML of ${PAGE_SOURCE} has no <body> line")
endif()
string(REPLACE "<body>\n"
       "<body>\n<p><strong>On Windows:</strong> this page describes the program on Linux; \
README.txt, in this folder, tells where Windows differs.</p>\n"
       html "${html}")
file(WRITE ${PAGE_HTML} "${html}")
