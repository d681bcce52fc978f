set(GAME demo-battle-party)
# New Game; the opening script starts a battle against a wasp that stings. Fight, then Decision
# every ten frames gives whoever is ready an attack on the wasp. The troop's page at the party's
# first turn brings Brina in: she gets her gauge, her place behind Aldo, her row in the status
# window and her command window (shot 840, her turn, Aldo still beside her), and attacks. The page
# at the sixth turn sends Aldo away: from then on the battle's units are Brina and the wasp, only
# Brina acts and the wasp's stings, aimed at the party's first place, find her.
set(ARGS --frames 2000 --seed 1 DIZERIVA HideTitle)
set(SCREENSHOTS 840)
set(EXPECTED_EXIT 0)
