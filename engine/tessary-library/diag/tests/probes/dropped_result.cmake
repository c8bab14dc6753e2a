# Builds the caller that reads its results, which must compile, and the one that drops a
# result, which must fail on the dropped result and on nothing else.
foreach(probe IN ITEMS read drop)
  execute_process(
    COMMAND "${CMAKE_COMMAND}" --build "${BUILD_DIR}" --target "tessary_diag_result_${probe}_probe"
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(probe STREQUAL "read" AND NOT rc EQUAL 0)
    message(FATAL_ERROR "the caller that reads its results does not compile:\n${out}")
  endif()
  if(probe STREQUAL "drop")
    if(rc EQUAL 0)
      message(FATAL_ERROR "a dropped result compiled")
    endif()
    if(NOT out MATCHES "ignoring returned value of type")
      message(FATAL_ERROR "the dropped result failed for another reason:\n${out}")
    endif()
    string(REGEX MATCHALL "error:" errors "${out}")
    list(LENGTH errors count)
    if(NOT count EQUAL 1)
      message(FATAL_ERROR "expected one error, for the dropped result:\n${out}")
    endif()
  endif()
endforeach()
