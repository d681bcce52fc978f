set(GAME battle-test-party)
# A battle test naming a troop the database lacks ends the run with the game's error message.
set(ARGS --frames 100 --seed 1 BattleTest "" Window 9 0 0 0)
set(EXPECTED_EXIT 1)
set(EXPECTED_STDERR "Event script referenced a monster group that does not exist.")
