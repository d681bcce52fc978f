set(GAME demo-battle-escape)
# New Game; the opening script starts a battle against a slime with a first strike, escape allowed
# with its own case. After the first-strike text the party command window takes Run (two Downs and
# Decision): a first strike always gets away. The script takes its escape case (switch 2) and the
# map comes back with the hero where it stood.
set(ARGS --frames 500 --seed 1 DIZERIVA HideTitle)
set(EXPECTED_EXIT 0)
