set(GAME demo-effects)
# The village's opening script tints the evening in over a second (170: on its way), starts strong
# rain, shows a turning star and a waving one over the map and substitutes the grass (250: all of
# it settled), shows a growing ring on the hero with a yellow screen flash (284, 288, 292), then a
# red flash fading and a shake (330). Variable 1 is set once the shake has run out.
set(ARGS --frames 420 --seed 1 DIZERIVA HideTitle)
set(EXPECTED_EXIT 0)
set(SCREENSHOTS 170 250 284 288 292 330)
