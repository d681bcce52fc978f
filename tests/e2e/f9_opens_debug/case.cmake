set(GAME demo-talk)
# In test play F9 on the map opens the debug scene (scene 8; shot 300: switch 5 turned on). Switch
# 5 is toggled, then Right moves on to the variables, and variable 3 is set to 42 digit by digit
# (shot 450: the value being edited). Two cancels go back to the map, and the dump shows both.
set(ARGS --frames 520 --seed 1 DIZERIVA HideTitle)
set(EXPECTED_EXIT 0)
set(SCREENSHOTS 300 450)
