set(GAME minimal)
# The real window host (under a virtual X server) runs the same frames as the headless host: after
# 30 frame slots the state matches a headless run of the same game.
set(HOST sdl)
set(ARGS --frames 30 --seed 1 Play Title Window)
set(EXPECTED_EXIT 0)
