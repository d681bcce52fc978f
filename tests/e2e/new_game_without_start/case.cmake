set(GAME no-start)
# A game whose map tree has no party start position cannot begin: New Game ends the run with the
# message.
set(ARGS --frames 200 --seed 1 DIZERIVA)
set(EXPECTED_EXIT 1)
set(EXPECTED_STDERR "You must set a starting party position.")
