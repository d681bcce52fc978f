set(GAME demo-name)
# New Game; the opening asks for Aldo's name. "R", "i" and "n" from the letters page (shot 390:
# the face, "Rin" and the cursor on "n"), then down to "<Done>": the dump shows actor 1 named Rin,
# back on the map.
set(ARGS --frames 500 --seed 1 DIZERIVA HideTitle)
set(EXPECTED_EXIT 0)
set(SCREENSHOTS 390)
