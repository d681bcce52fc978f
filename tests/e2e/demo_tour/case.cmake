set(GAME full-demo)
# The bundled game played from its logo and title: New Game; the elder's greeting and 100 G; the
# name entry left at "Aldo"; into the elder's house and his choice; the chest (50 G, a potion,
# switch 2); two potions bought from the merchant; east over the bridge into the meadows at dusk;
# the hound's scripted battle won with plain attacks (its troop page heals it once; switch 3, a
# potion dropped, 48 experience: both heroes reach level 2); saved in slot 1 from the menu; F12 to
# the title, Continue, slot 1 loaded, and one step west on the meadows. The dump: map 3 at (20, 9),
# 150 G, four potions, switches 1 to 3, both heroes at level 2.
set(ARGS --frames 6400 --seed 1)
set(EXPECTED_EXIT 0)
