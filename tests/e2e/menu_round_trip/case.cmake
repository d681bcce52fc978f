set(GAME demo-menu)
# New Game; the menu over the field (shot 225: commands, gold, both heroes wounded). A potion for
# Brina, Brina's heal on Aldo, the sword for Aldo, the order turned round, then Save into slot 3
# (shot 715: the save screen on slot 3). F12, Continue, and slot 3 loads: the dump shows the party
# as saved (Brina first, the sword worn, the dagger back in the bag, one potion fewer).
set(ARGS --frames 1000 --seed 1 DIZERIVA HideTitle)
set(EXPECTED_EXIT 0)
set(SCREENSHOTS 225 715)
