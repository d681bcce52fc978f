set(GAME demo-battle-defeat)
# New Game; the opening script starts a battle against an ogre no hero survives, with defeat not
# ending the game. Decision now and then answers the hero's command window and closes the defeat
# text; the script then takes its defeat case (switch 3) and the map is back.
set(ARGS --frames 700 --seed 1 DIZERIVA HideTitle)
set(EXPECTED_EXIT 0)
