set(GAME endless-call)
# New Game starts an opening script that calls a common event calling itself: the run ends with
# the overflow message after 1000 calls.
set(ARGS --frames 300 --seed 1 DIZERIVA HideTitle)
set(EXPECTED_EXIT 1)
set(EXPECTED_STDERR "Event call stack overflow.")
