# Runs COMMAND with the arguments ARGS (a list) in WORKING_DIRECTORY, and checks its exit
# status against STATUS and its standard error against the file EXPECTED. With NO_FILE,
# also checks that the command left no file at that path. With LINK and LINK_TARGET, first
# makes LINK a symbolic link to LINK_TARGET. With PDF, checks that the command wrote that
# file and that `qpdf --check` accepts it.
if(LINK AND LINK_TARGET)
  get_filename_component(link_folder "${LINK}" DIRECTORY)
  file(MAKE_DIRECTORY "${link_folder}")
  file(REMOVE "${LINK}")
  file(CREATE_LINK "${LINK_TARGET}" "${LINK}" SYMBOLIC)
endif()
if(PDF)
  file(REMOVE "${PDF}")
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
if(PDF)
  if(NOT EXISTS "${PDF}")
    message(FATAL_ERROR "the command wrote no ${PDF}")
  endif()
  find_program(QPDF qpdf)
  if(NOT QPDF)
    message(FATAL_ERROR "qpdf is missing: install the Debian package qpdf")
  endif()
  execute_process(COMMAND "${QPDF}" --check "${PDF}" OUTPUT_VARIABLE check ERROR_VARIABLE check_err
    RESULT_VARIABLE check_status)
  if(NOT check_status EQUAL 0)
    message(FATAL_ERROR "qpdf --check rejects ${PDF}:\n${check}${check_err}")
  endif()
endif()
