set(GAME demo-talk)
# Test play without the title picture: New Game, face the villager beside the start, talk, take the
# second answer. The question and both answers share one window (shot 299); the answer sets
# variable 1 and the window is gone afterwards.
set(ARGS --frames 400 --seed 1 DIZERIVA HideTitle)
set(EXPECTED_EXIT 0)
set(SCREENSHOTS 299)
