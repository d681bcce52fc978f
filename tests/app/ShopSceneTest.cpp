// The shop opened by a script and traded in with scripted keys.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/LS_Shop.h"
#include "data/GameBuilder.h"
#include "game/KesRuntime.h"
#include "game/KesScene.h"
#include "gfx/CobaltImage.h"
#include "party/LGD_PartyInfo.h"
#include "support/GamePlay.h"
#include "world/LGD_System.h"

namespace {
namespace fs = std::filesystem;

// Plays a small generated game through its shop and checks the gold, item counts and branch
// switches that come out. The fixture writes the game to a folder of its own, turns a list of key
// names into a timed input script and plays it; the tests then read the outcome from the runtime's
// globals. These ids tie the database items to the shop's goods and to the counts checked at the
// end.
enum : int32_t { kCheap = 1, kDear = 2, kFree = 3 };

struct ShopScene : ::testing::Test {
  // Declared first so that it is destroyed last, after the play below.
  TKesRuntimeScope runtime;
  fs::path folder = fs::temp_directory_path() / ("shop-scene-" + std::to_string(::getpid()));
  TGamePlay play;

  ShopScene() { play.options.arguments = {"DIZERIVA", "HideTitle"}; }
  ~ShopScene() override {
    // The form goes while its game folder still exists.
    play.form.reset();
    fs::remove_all(folder);
  }

  // Items at 25, 300 and 0 gold. The opening gives `gold` and `held` of the item at 300, opens a
  // shop of `type` selling all three, and turns switch 1 on after a trade, switch 2 without one.
  void Run(int32_t type, int32_t gold, int32_t held, const std::vector<const char*>& keys, int32_t cheapHeld = 0) {
    fs::remove_all(folder);
    TGameBuilder game;
    game.AddActor("Alex", "Hero1");
    game.AddMap(1, "Field", 20, 15);
    game.SetStart(1, 10, 7);
    TKesDatabase& db = game.Database();
    db.Switches.SetCount(10);
    // The first entry spells out the tuple, which fixes the type for the bare braces after it.
    for (const auto& [id, name, price] : {std::tuple{kCheap, "Herb", 25}, {kDear, "Tonic", 300}, {kFree, "Pebble", 0}}) {
      TKesItemItem& item = db.Items.GetOrCreate(id);
      item.Name = name, item.Price = price;
    }
    TKesEventItem& opening = game.AddEvent(game.Map(1), 1, 1, "Opening");
    opening.Pages[0].Trigger = 3;
    TScriptBuilder(opening.Pages[0].Script)
        .Line(10310, {}, {0, 0, gold})
        .Line(10320, {}, {0, 0, kDear, 0, held})
        .Line(10320, {}, {0, 0, kCheap, 0, cheapHeld})
        .Line(10720, {}, {type, 0, 0, 0, kCheap, kDear, kFree})
        .Line(20720).Indent(1).Switch(1, true).Indent(-1)
        .Line(20721).Indent(1).Switch(2, true).Indent(-1)
        .EraseEvent();
    game.WriteTo(folder);
    WriteBlankCharSet(folder);
    // The press at 60 starts a new game from the title. The keys follow from 200, ten frames
    // apart; Wait presses nothing and adds 40 frames. So Cancel, Wait means Cancel at 200 and an
    // end at 290 (200 + 10 + 40 + 40).
    std::string script = "60 Decision\n";
    long frame = 200;
    for (const std::string key : keys) {
      if (key != "Wait") script += std::to_string(frame) + " " + key + "\n";
      frame += key == "Wait" ? 40 : 10;
    }
    play.Play(folder, frame + 40, script);
  }
  static TKesShopScene& Shop() { return static_cast<TKesShopScene&>(*Kes().scenes[sceneShop]); }
  static TKesgPartyInfo& Party() { return *Kes().partyInfo; }
};

}  // namespace

TEST_F(ShopScene, ABuyOnlyShopOpensOnItsGoodsAndLeavingUntradedTakesThatBranch) {
  Run(1, 100, 0, {"Cancel", "Wait"});
  ASSERT_EQ(play.error, "");
  EXPECT_EQ(Kes().system->SceneId, sceneField);
  EXPECT_FALSE(Kes().system->GetSwitch(1));
  EXPECT_TRUE(Kes().system->GetSwitch(2));
  // Without keys the run ends at 240 with the shop still up, so the state it opened in can be
  // read.
  Run(1, 100, 0, {});
  EXPECT_EQ(Shop().State(), TKesShopScene::stBuy);
}

TEST_F(ShopScene, QuantitiesStopAtTheGoldAndAtNinetyNine) {
  struct Case {
    const char* name;
    int32_t gold, held;
    std::vector<const char*> keys;
    int32_t goldAfter, dearAfter, freeAfter;
  };
  const Case cases[] = {
      // 1000 gold buys three at 300, but 97 held leave room for two.
      {"room for two", 1000, 97, {"Down", "Decision", "Up", "Decision", "Wait"}, 400, 99, 0},
      // A free item fills the bag to 99 without gold.
      {"free to 99", 0, 0, {"Down", "Down", "Decision", "Up", "Up", "Up", "Up", "Up", "Up", "Up", "Up", "Up", "Up", "Decision", "Wait"},
       0, 0, 99},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Run(1, c.gold, c.held, c.keys);
    ASSERT_EQ(play.error, "");
    // Two tonics cost 600, which leaves 400 of the 1000.
    EXPECT_EQ(Party().Gold(), c.goldAfter);
    EXPECT_EQ(Party().ItemCount(kDear), c.dearAfter);
    EXPECT_EQ(Party().ItemCount(kFree), c.freeAfter);
  }
}

TEST_F(ShopScene, SellingPaysHalfThePriceRoundedDown) {
  // Three herbs at 25 bring 12 each.
  Run(2, 0, 0, {"Decision", "Right", "Right", "Decision", "Wait", "Cancel", "Wait"}, 5);
  ASSERT_EQ(play.error, "");
  // The price is halved per item before multiplying: 25 / 2 gives 12 and 3 x 12 is 36, while
  // halving the total of 75 would give 37.
  EXPECT_EQ(Party().Gold(), 36);
  EXPECT_EQ(Party().ItemCount(kCheap), 2);
  EXPECT_TRUE(Kes().system->GetSwitch(1));
}
