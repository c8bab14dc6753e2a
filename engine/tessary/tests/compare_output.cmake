# Runs COMMAND --root ROOT FILE and compares its standard output with the file EXPECTED.
execute_process(COMMAND "${COMMAND}" --root "${ROOT}" "${FILE}"
  OUTPUT_VARIABLE actual ERROR_VARIABLE errors RESULT_VARIABLE status)
file(READ "${EXPECTED}" expected)
if(NOT actual STREQUAL expected)
  message(FATAL_ERROR "output differs from ${EXPECTED} (exit ${status}):\n${actual}\n${errors}")
endif()
