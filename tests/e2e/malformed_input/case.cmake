set(GAME minimal)
# A malformed input script names its line and exits with code 2 before the game starts.
set(ARGS --frames 10)
set(EXPECTED_EXIT 2)
set(EXPECTED_STDERR "input script line 3: unknown button \"Jump\"")
set(NO_DUMP ON)
