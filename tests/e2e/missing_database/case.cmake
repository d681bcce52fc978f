set(GAME no-database)
# Without its database the game cannot start: the error names the file, exit code 1.
set(ARGS --frames 10)
set(EXPECTED_EXIT 1)
set(EXPECTED_STDERR "Velmar.ldb")
set(IGNORE_DUMP ON)
