set(GAME demo)
# New Game, one step right, the same game saved in slots 4 and 9 (headless saves share one time),
# then F12 back to the title and Continue. The load screen opens on slot 4, the lower of the two
# latest (shot 350: slots 2-4, cursor on 4); Down to slot 5 slides the list up by one (shot 380:
# slots 3-5); Decision on the empty slot 5 only buzzes; Up and Decision load slot 4, and the game
# is back on the map with the hero one step right of the start (20, 17), facing right.
set(ARGS --frames 580 --seed 1 --save 200:4 --save 201:9 DIZERIVA HideTitle)
set(EXPECTED_EXIT 0)
set(SCREENSHOTS 350 380)
