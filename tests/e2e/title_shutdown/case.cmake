set(GAME minimal)
# Quit, the third command, fades out and closes the program well before the frame limit.
set(ARGS --frames 300 --seed 1 DIZERIVA)
set(EXPECTED_EXIT 0)
