set(GAME demo-party)
# An opening script takes a third hero into the party and names it in a message (shot 190), makes
# it a lancer, equips a spear and gives it experience past two levels: the level-up line waits in
# the message window (shot 299) and the dump shows the hero's class, level, skill and equipment.
set(ARGS --frames 300 --seed 1 DIZERIVA HideTitle)
set(EXPECTED_EXIT 0)
set(SCREENSHOTS 190 299)
