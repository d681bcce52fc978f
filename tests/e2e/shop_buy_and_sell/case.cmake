set(GAME demo-shop)
# New Game; the opening gives 100 gold and opens a shop. Three potions at 20 (shot 240: the
# quantity at 3 with its total of 60), the elixir at 500 refused, one potion sold for 10. Leaving,
# the script takes the traded branch: the dump shows 50 gold, two potions and switch 1 on.
set(ARGS --frames 460 --seed 1 DIZERIVA HideTitle)
set(EXPECTED_EXIT 0)
set(SCREENSHOTS 240)
