set(GAME battle-test-party)
# A battle test takes its party from the database's test party: the listed order, each hero at its
# level with what it may wear, full HP and SP, and 99 of every item usable in battle. Nobody gives a
# command, so the battle against the bat is still on when the frame limit ends the run.
set(ARGS --frames 120 --seed 1 BattleTest x Window 1 0 0 0)
set(EXPECTED_EXIT 0)
