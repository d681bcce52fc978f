set(GAME minimal)
# A state dump that cannot be written is refused before the game starts: one line, exit code 2.
set(ARGS --frames 10 --dump-state ${WORK_DIR}/missing/dump.json)
set(EXPECTED_EXIT 2)
set(EXPECTED_STDERR "--dump-state: cannot write ${WORK_DIR}/missing/dump.json: no folder ${WORK_DIR}/missing")
set(NO_DUMP ON)
