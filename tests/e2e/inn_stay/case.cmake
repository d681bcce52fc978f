set(GAME demo-inn)
# New Game; the opening gives 100 gold, raises both heroes' maximum HP by 50 and SP by 20 (so they
# are hurt) and asks them to stay at an inn for 30 (shot 215: the question with the gold window).
# Staying fades the map out (shot 260: dark) and back in; the dump shows 70 gold, every hero at
# full HP and SP, and switch 1 on from the stayed branch.
set(ARGS --frames 400 --seed 1 DIZERIVA HideTitle)
set(EXPECTED_EXIT 0)
set(SCREENSHOTS 215 260)
