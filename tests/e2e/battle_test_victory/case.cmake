set(GAME demo-battle-test)
# The battle test of one hero against a slime, in the alternative layout, won by pressing Decision
# every ten frames: Fight, the hero once its gauge is full, Attack, the slime. The slime's blow and
# the hero's show their damage numbers; the victory pays 12 experience, 7 gold and a potion (the
# test's 99 potions stay 99), and the test closes. Shot 180: the actor command window with the arrow
# on the slime and the gauges in the status window; shot 266: the hero's 31 over the slime as it
# collapses.
set(ARGS --frames 700 --seed 1 BattleTest x Window 1 0 0 0)
set(EXPECTED_EXIT 0)
set(SCREENSHOTS 180 266)
