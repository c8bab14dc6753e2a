# Runs COMMAND with the arguments ARGS (a list) in WORKING_DIRECTORY, and checks its exit
# status against STATUS and its standard error against the file EXPECTED. With NO_FILE,
# also checks that the command left no file at that path. With LINK and LINK_TARGET, first
# makes LINK a symbolic link to LINK_TARGET.
if(LINK AND LINK_TARGET)
  get_filename_component(link_folder "${LINK}" DIRECTORY)
  file(MAKE_DIRECTORY "${link_folder}")
  file(REMOVE "${LINK}")
  file(CREATE_LINK "${LINK_TARGET}" "${LINK}" SYMBOLIC)
endif()
execute_process(COMMAND "${COMMAND}" ${ARGS}
  WORKING_DIRECTORY "${WORKING_DIRECTORY}"
  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status)
file(READ "${EXPECTED}" expected)
if(NOT status STREQUAL STATUS)
  message(FATAL_ERROR "exit status ${status}, expected ${STATUS}:\n${out}${err}")
endif()
if(NOT err STREQUAL expected)
  message(FATAL_ERROR "standard error differs from ${EXPECTED}:\n${err}")
endif()
if(NO_FILE AND EXISTS "${NO_FILE}")
  message(FATAL_ERROR "the command wrote ${NO_FILE}")
endif()
