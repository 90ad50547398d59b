# Writes the manual page from the template, with its OPTIONS section made from what the built
# program prints for --help, so the two never drift apart.
# cmake -DBINARY=... -DTEMPLATE=... -DOUTPUT=... -DVERSION=... -DDATE=... -P manpage.cmake
execute_process(COMMAND "${BINARY}" --help OUTPUT_VARIABLE help RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${BINARY} --help failed (${rc})")
endif()

# roff reads a backslash as an escape and a hyphen as a breakable dash.
function(roff text out)
  string(REPLACE "\\" "\\e" text "${text}")
  string(REPLACE "-" "\\-" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

set(OPTIONS "")
# A semicolon would split CMake's list of lines: it travels as a placeholder.
string(REPLACE ";" "<semicolon>" help "${help}")
string(REPLACE "\n" ";" lines "${help}")
foreach(line IN LISTS lines)
  # "  --flag ARG   what it does": the flags bold, their values italic.
  if(NOT line MATCHES "^  +(-[^ ]*( [^ ]+)*)(   *(.*))?$")
    continue()
  endif()
  set(synopsis "${CMAKE_MATCH_1}")
  set(meaning "${CMAKE_MATCH_4}")
  set(tag "")
  string(REPLACE " " ";" words "${synopsis}")
  foreach(word IN LISTS words)
    roff("${word}" w)
    if(word MATCHES "^-")
      string(APPEND tag " \\fB${w}\\fR")
    else()
      string(APPEND tag " \\fI${w}\\fR")
    endif()
  endforeach()
  string(STRIP "${tag}" tag)
  string(REPLACE "<semicolon>" ";" meaning "${meaning}")
  roff("${meaning}" meaning)
  # \& (roff's zero-width space) keeps a leading dot or quote from reading as a request.
  string(APPEND OPTIONS ".TP\n${tag}\n\\&${meaning}\n")
endforeach()
if(OPTIONS STREQUAL "")
  message(FATAL_ERROR "no options found in the --help text of ${BINARY}")
endif()
string(STRIP "${OPTIONS}" OPTIONS)
configure_file("${TEMPLATE}" "${OUTPUT}" @ONLY)
