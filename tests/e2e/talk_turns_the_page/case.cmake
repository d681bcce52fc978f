set(GAME demo-talk)
# The first answer turns switch 1 on; the villager takes her second page (another sprite) and,
# spoken to again, says her other words, which stay on screen until a key.
set(ARGS --frames 420 --seed 1 DIZERIVA HideTitle)
set(EXPECTED_EXIT 0)
set(SCREENSHOTS 419)
