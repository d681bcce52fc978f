set(GAME minimal)
# The real window host (under a virtual X server) runs the same frames as the headless host and
# replays the same input script: F12 in slots 10-12 restarts the game, and after 40 frame slots
# the state and the screenshot match a headless run of the same game and script.
set(HOST sdl)
set(ARGS --frames 40 --seed 1 Play Title Window)
set(SCREENSHOTS 38)
set(EXPECTED_EXIT 0)
