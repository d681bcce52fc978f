set(GAME minimal)
# A --game folder that does not exist: one line naming it, exit code 2, nothing run.
set(ARGS --frames 10 --game ${WORK_DIR}/nowhere)
set(EXPECTED_EXIT 2)
set(EXPECTED_STDERR "no game folder ${WORK_DIR}/nowhere")
set(NO_DUMP ON)
