set(GAME demo-walker)
# The map viewer on the village with a villager pacing its own route: one cell east of its start
# after a few steps, and back west again later.
set(ARGS --frames 90 --view-map 1)
set(EXPECTED_EXIT 0)
set(SCREENSHOTS 40 85)
