# Runs one end-to-end case: builds its game folder (case.cmake sets GAME_SETUP commands and
# ARGS), runs the player headless, and compares the dump with expected.json. On a mismatch the
# actual dump is left beside the expected one as actual.json.
# Regenerate expectations after a deliberate change: REGENERATE=1 ctest -R e2e
include(${CASE_DIR}/case.cmake)
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR}/game)
file(COPY ${CASE_DIR}/game/ DESTINATION ${WORK_DIR}/game)
set(input_args)
if(EXISTS ${CASE_DIR}/input.txt)
  set(input_args --input ${CASE_DIR}/input.txt)
endif()
execute_process(
  COMMAND ${PLAYER} --headless --game ${WORK_DIR}/game ${input_args} --dump-state ${WORK_DIR}/dump.json ${ARGS}
  RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL ${EXPECTED_EXIT})
  message(FATAL_ERROR "player exited with ${rc} (expected ${EXPECTED_EXIT}): ${err}")
endif()
file(READ ${WORK_DIR}/dump.json actual)
if("$ENV{REGENERATE}" STREQUAL "1")
  file(WRITE ${CASE_DIR}/expected.json "${actual}")
  return()
endif()
file(READ ${CASE_DIR}/expected.json expected)
if(NOT actual STREQUAL expected)
  file(WRITE ${CASE_DIR}/actual.json "${actual}")
  message(FATAL_ERROR "dump differs from expected.json (actual written to ${CASE_DIR}/actual.json):\n${actual}")
endif()
file(REMOVE ${CASE_DIR}/actual.json)
