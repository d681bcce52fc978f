set(GAME minimal)
# A screenshot whose name is a folder is refused before the game starts: one line, exit code 2.
set(ARGS --frames 10 --screenshot 5:${WORK_DIR})
set(EXPECTED_EXIT 2)
set(EXPECTED_STDERR "--screenshot: cannot write ${WORK_DIR}: it is a folder")
set(NO_DUMP ON)
