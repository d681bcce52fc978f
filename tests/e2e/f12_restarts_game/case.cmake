set(GAME minimal)
# F12 in slot 30, held through slot 34: the game resets at once, stays black while F12 is held,
# waits 20 more frames, then runs the title scene again with a fresh frame counter (test play, so
# no logo holds the title back).
set(ARGS --frames 100 --seed 1 DIZERIVA)
set(EXPECTED_EXIT 0)
