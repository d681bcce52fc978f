set(GAME demo-teleport)
# The opening script erases the village in blinds, teleports the party to the showcase map facing
# left and shows it by a vertical split: the village half under the blinds, the showcase opening,
# then the showcase with the hero on its new cell.
set(ARGS --frames 300 --seed 1 DIZERIVA HideTitle)
set(EXPECTED_EXIT 0)
set(SCREENSHOTS 200 250 299)
