set(GAME foreign-save)
# Starting from a slot whose file is no save: the run ends with the bad-header error, exit 1, and
# the dump shows the game as it stood (still the start-up's reset state, on no map).
set(ARGS --frames 40 --load 1 DIZERIVA HideTitle)
set(EXPECTED_EXIT 1)
set(EXPECTED_STDERR "Event script referenced a \"shigunichi\" that does not exist.")
