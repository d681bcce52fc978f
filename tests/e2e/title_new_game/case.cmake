set(GAME minimal)
# Test play skips the logo: the title is up by slot 70, New Game is chosen in slot 80, and after
# the title's fade and music wait the field is the scene.
set(ARGS --frames 200 --seed 1 DIZERIVA)
set(EXPECTED_EXIT 0)
