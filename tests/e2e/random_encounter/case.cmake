set(GAME demo-encounter)
# New Game; the hero walks east through a village where slimes lurk every few steps. A slime meets
# it two cells on; Decision every ten frames fights it off, and the map comes back with the hero on
# the cell where the battle began, 7 gold richer.
set(ARGS --frames 900 --seed 1 DIZERIVA HideTitle)
set(EXPECTED_EXIT 0)
