set(GAME demo-battle-page)
# New Game; the opening script starts a battle against a jelly that only guards. Fight is chosen and
# nobody else is given a command; the jelly's first action is the party's first turn, and before it
# is carried out the troop's page for turn 1 takes 5 of the jelly's 60 HP and turns switch 4 on.
# The page runs once: the jelly's second guard leaves it at 55.
set(ARGS --frames 800 --seed 1 DIZERIVA HideTitle)
set(EXPECTED_EXIT 0)
