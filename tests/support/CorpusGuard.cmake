# The corpus guard (VORNEL_CORPUS_OR_SKIP) itself: runs the test binary BINARY over the tests
# FILTER selects with the corpus folder pointed where nothing is. Without VORNEL_REQUIRE_CORPUS
# every one of them must pass or skip; with it they must fail by name ("the corpus is missing"),
# as a CI run without its corpus does: a test that reads the corpus past the guard fails the
# first run, and one that crashes fails either.
set(nowhere "${CMAKE_CURRENT_BINARY_DIR}/no-corpus-here")
file(REMOVE_RECURSE "${nowhere}")
foreach(required 0 1)
  execute_process(
    COMMAND "${CMAKE_COMMAND}" -E env "VORNEL_CORPUS_DIR=${nowhere}" "VORNEL_REQUIRE_CORPUS=${required}"
            "${BINARY}" "--gtest_filter=${FILTER}" --gtest_brief=1
    RESULT_VARIABLE result
    OUTPUT_VARIABLE output
    ERROR_VARIABLE output)
  string(LENGTH "${output}" length)
  if(length GREATER 4000)
    string(SUBSTRING "${output}" 0 4000 output)
  endif()
  if(required STREQUAL "0" AND NOT result STREQUAL "0")
    message(FATAL_ERROR "Without the corpus the tests must skip; they ended with ${result}:\n${output}")
  endif()
  if(required STREQUAL "1")
    if(NOT result STREQUAL "1")
      message(FATAL_ERROR "Without the corpus required, the tests must fail cleanly (1); they ended with ${result}:\n${output}")
    endif()
    if(NOT output MATCHES "the corpus is missing")
      message(FATAL_ERROR "The failures must name the missing corpus:\n${output}")
    endif()
  endif()
endforeach()
