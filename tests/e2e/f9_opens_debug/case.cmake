set(GAME demo-talk)
# In test play F9 on the map opens the debug scene (scene 8).
set(ARGS --frames 260 --seed 1 DIZERIVA HideTitle)
set(EXPECTED_EXIT 0)
