# Run by CPack on the staged files before packing: removes the .comment and .note sections from
# the program, as Debian's own packaging does.
find_program(STRIP_PROGRAM strip REQUIRED)
file(GLOB_RECURSE programs "${CPACK_TEMPORARY_DIRECTORY}/*/games/cookaboo")
if(NOT programs)
  message(FATAL_ERROR "no program found to strip below ${CPACK_TEMPORARY_DIRECTORY}")
endif()
foreach(program IN LISTS programs)
  execute_process(COMMAND ${STRIP_PROGRAM} --strip-unneeded --remove-section=.comment --remove-section=.note
    "${program}" RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "strip failed on ${program}")
  endif()
endforeach()
