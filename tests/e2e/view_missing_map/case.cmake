set(GAME minimal)
# The map viewer on a map the game does not have: the data-file error names the file, exit code 1.
set(ARGS --frames 30 --view-map 99)
set(EXPECTED_EXIT 1)
set(EXPECTED_STDERR "Map0099.lmu")
set(IGNORE_DUMP ON)
