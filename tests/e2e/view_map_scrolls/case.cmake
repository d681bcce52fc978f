set(GAME demo)
# The map viewer on the demo village: its first screen (the start waits 20 slots in black), then the view after the arrows held down
# and right have scrolled it (water and the brazier move on meanwhile).
set(ARGS --frames 80 --view-map 1)
set(EXPECTED_EXIT 0)
set(SCREENSHOTS 25 70)
