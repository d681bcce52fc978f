set(GAME no-package)
# A game folder without "FullPackageFlag" and no asset package registered: the start-up message,
# exit code 0, no game run.
set(ARGS --frames 10)
set(EXPECTED_EXIT 0)
set(EXPECTED_STDERR "The Mythwright Runtime Package is not present or not registered.")
set(NO_DUMP ON)
