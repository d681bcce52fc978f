set(GAME full-demo)
# The bundled game's boat: from the start, down to the pier, aboard the boat beside it at (17, 25),
# five cells west along the shore and one south. Shallow water lets the boat through and the deep
# water beyond does not, so the party ends at (12, 26), facing down (shot 1399: the boat off the
# beach, the pier to its east).
set(ARGS --frames 1400 --seed 1)
set(EXPECTED_EXIT 0)
set(SCREENSHOTS 1399)
