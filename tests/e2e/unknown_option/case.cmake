set(GAME minimal)
# An unknown option: one line naming it with the usage, exit code 2, nothing run.
set(ARGS --frames 10 --fast)
set(EXPECTED_EXIT 2)
set(EXPECTED_STDERR "unknown option --fast; usage: player")
set(NO_DUMP ON)
