// The target display: the short text and the two marks that follow the first target, and the
// scanner's read-out of a table of targets, read back from the glyph sprites they draw.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/fonts.h"
#include "engine/game_globals.h"
#include "engine/model_slots.h"
#include "engine/settings.h"
#include "flight/hud/hud_services.h"
#include "flight/ship_fixture.h"
#include "support/drawn_text.h"

namespace {

// Draws the target display for a player ship built by hand and checks it by turning the glyph
// sprites back into lines of text. SetUp puts the player, with a private copy of a scanner record,
// into gPlayerState; each test then fills the player's target list and calls the show, scan, hide
// or clear functions, which work through that state. The outcome is read from the sprites, the two
// marks and fields such as scanShown and radioMode. Stacks and markets hung on ships belong to the
// fixture, which detaches them before it frees them.
class TargetInfoTest : public ShipTest {
 public:
  ShipRecord* player = nullptr;
  // Held by value, so tests may rewrite scanFlags without touching the catalogue. The player's
  // scanner stack points at this member, so a new mask counts from the next scan on.
  ItemDef scanner{};
  // Owns each stack made by Stack. Deleting through this list frees every one once, even when
  // stacks are chained by next.
  std::vector<ItemStack*> stacks;
  std::vector<StationMarket*> markets;

  void SetUp() override {
    ShipTest::SetUp();
    // The font has to be loaded first, because the measuring below is handed the same font.
    LoadFontGlyphs(&gTahomaFont, "Fonts\\Tahoma\\", gTahomaWidths.data(), kTahomaFirstSlot, 0);
    MeasureTextLines(&gTextBank, &gTahomaFont);
    FindCachedSectionLines();
    scanner = *FindFirstItemOfType(kItemScanner);
    scanner.scanFlags = 0x7F;
    scanner.sound = 0;
    player = ShipAt(AnyHull(), 1.0f, 2.0f);
    player->controller = kControllerPlayer;
    player->inputMode = kInputFlight;
    player->scannerSlot = Stack(&scanner);
    // The display functions are given only gPlayerState, so the player ship and the HUD switch
    // must be set there.
    gPlayerState.playerShip = player;
    gPlayerState.hudActive = 1;
  }
  // Clears the ships' items and market pointers before the base class runs and deletes the records
  // only afterwards, so neither field is left pointing at freed memory.
  void TearDown() override {
    // The stacks and markets here are the test's own, not the ships'.
    for (ShipRecord* s = gShipList; s; s = s->next) {
      s->items = nullptr;
      s->market = nullptr;
    }
    ShipTest::TearDown();
    for (ItemStack* s : stacks) delete s;
    for (StationMarket* m : markets) delete m;
  }

  static HullDef* AnyHull() { return gHullList; }
  ShipRecord* ShipAt(HullDef* hull, float x, float y) {
    ShipRecord* s = AppendNewShip();
    s->hull = hull;
    s->body = AddSprite(&gEngine.models[1], 1);
    s->body->x = x;
    s->body->y = y;
    s->freeBerths = 4;
    return s;
  }
  // Leaves the stack unlinked; the caller puts it in a slot or a list. The fixture keeps
  // ownership, so a test must not delete it.
  ItemStack* Stack(ItemDef* item, uint16_t count = 1, bool damaged = false) {
    ItemStack* s = new ItemStack{};
    s->count = count;
    s->flags = damaged ? kStackDamaged : 0;
    s->item = item;
    stacks.push_back(s);
    return s;
  }
  StationMarket* Market(uint32_t tier, uint32_t type) {
    StationMarket* m = new StationMarket{};
    m->demandedTier = tier;
    m->economyType = type;
    markets.push_back(m);
    return m;
  }
  // The name stands at textLine + 1, so expected lines follow the loaded text bank and not a fixed
  // spelling.
  static std::string Name(const HullDef* h) { return TextLine(&gTextBank, h->textLine + 1); }
  static std::string Name(const ItemDef* i) { return TextLine(&gTextBank, i->textLine + 1); }
  // The hint names the key bound to the scan.
  static std::string ScanHint() {
    const uint32_t keys = FindTextSection(&gTextBank, "[CONTROL KEYS]", 0);
    return "Press " + std::string(TextLine(&gTextBank, keys + 1 + gControlKeys[kActionScan])) + " to scan the target";
  }
  // Sprites numbered 2 carry the target display and 3 the radio page, so the two texts are
  // compared apart.
  static std::vector<DrawnLine> Texts() { return DrawnLines(gEngine.mainSprites, 2); }
  // The distance of the model from the start of the model array is its slot number, which holds
  // only for models inside that array. A missing mark gives a readable name instead of a null
  // access.
  static std::string SlotName(const SpriteNode* n) {
    return n ? ModelSlotNames()[static_cast<size_t>(n->model - gEngine.models)].name : "(none)";
  }
};

// Only the height is given, because the lines share the left edge x = -0.95. Rows start at 0.9 and
// go down in steps of 0.075.
struct Expected {
  float y;
  std::string text;
};

void ExpectLines(const std::vector<DrawnLine>& got, const std::vector<Expected>& want) {
  // Keeps the loop from reading past the drawn lines. A failure here leaves only this helper; the
  // calling test goes on.
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_NEAR(got[i].x, -0.95f, 1e-5f) << i;
    EXPECT_NEAR(got[i].y, want[i].y, 1e-5f) << want[i].text;
    EXPECT_EQ(got[i].text, want[i].text);
  }
}

TEST_F(TargetInfoTest, ShortTextAndMarksFollowTheFirstTarget) {
  HullDef* h1 = gHullList;
  HullDef* h2 = gHullList->next;
  ShipRecord* first = ShipAt(h1, 5.0f, 6.0f);
  ShipRecord* second = ShipAt(h2, -3.0f, 4.0f);
  player->targets[0] = first;
  player->targets[1] = second;
  // Set by hand and unlike the real bearing, since the first target lies (4, 4) from the player.
  // The navigation mark can pass only if it is placed from these stored values.
  player->targetDirX[0] = 0.6f;
  player->targetDirY[0] = 0.8f;
  player->targetDirX[1] = -1.0f;
  player->targetDirY[1] = 0.0f;

  ShowTargetInfo(&gPlayerState);
  ExpectLines(Texts(), {{0.9f, Name(h1)}, {0.825f, ScanHint()}});
  ASSERT_NE(gPlayerState.hudTargetBox, nullptr);
  ASSERT_NE(gPlayerState.hudNavBox, nullptr);
  EXPECT_EQ(SlotName(gPlayerState.hudTargetBox), "HUDTargetBoxGreen");
  EXPECT_EQ(SlotName(gPlayerState.hudNavBox), "HUDNavBoxGreen");
  EXPECT_EQ(gPlayerState.hudTargetBox->tag, 9u);
  EXPECT_FLOAT_EQ(gPlayerState.hudTargetBox->x, 5.0f);
  EXPECT_FLOAT_EQ(gPlayerState.hudTargetBox->y, 6.0f);
  // The mark stands at the player's position minus the stored direction: 1 - 0.6 = 0.4 and 2 - 0.8
  // = 1.2.
  EXPECT_FLOAT_EQ(gPlayerState.hudNavBox->x, 1.0f - 0.6f);
  EXPECT_FLOAT_EQ(gPlayerState.hudNavBox->y, 2.0f - 0.8f);

  // A launcher armed later leaves the marks' colour alone; the next target takes them over.
  SpriteNode* bracket = gPlayerState.hudTargetBox;
  player->selectedLauncher = 1;
  player->scannerSlot->flags = kStackDamaged;   // a damaged scanner gives no hint
  ShowNextTargetInfo(&gPlayerState);
  ExpectLines(Texts(), {{0.9f, Name(h2)}});
  // The sprite is moved, not made anew, which is why it keeps its green model although a launcher
  // is now armed.
  EXPECT_EQ(gPlayerState.hudTargetBox, bracket);
  EXPECT_EQ(SlotName(gPlayerState.hudTargetBox), "HUDTargetBoxGreen");
  EXPECT_FLOAT_EQ(gPlayerState.hudTargetBox->x, -3.0f);
  // The second direction entry is in use now: 1 - (-1) = 2.
  EXPECT_FLOAT_EQ(gPlayerState.hudNavBox->x, 2.0f);

  // Marks made while armed are red.
  ClearTargetInfo(&gPlayerState);
  EXPECT_TRUE(Texts().empty());
  EXPECT_EQ(gPlayerState.hudTargetBox, nullptr);
  EXPECT_EQ(gPlayerState.hudNavBox, nullptr);
  // With no marks left this call makes new ones, and the colour is chosen again while
  // selectedLauncher is still 1.
  ShowTargetInfo(&gPlayerState);
  EXPECT_EQ(SlotName(gPlayerState.hudTargetBox), "HUDTargetBoxRed");
  EXPECT_EQ(SlotName(gPlayerState.hudNavBox), "HUDNavBoxRed");
  // A target list emptied under the display clears it.
  player->targets[0] = player->targets[1] = nullptr;
  ShowTargetInfo(&gPlayerState);
  EXPECT_TRUE(Texts().empty());
  EXPECT_EQ(gPlayerState.hudTargetBox, nullptr);
}

// A target and a sound scanner are both present, so hudActive at 0 is what keeps both calls from
// drawing and scanShown at 0.
TEST_F(TargetInfoTest, WithoutTheHudOnlyTheRadioPageFollows) {
  player->targets[0] = ShipAt(gHullList, 5.0f, 6.0f);
  gPlayerState.hudActive = 0;
  ShowTargetInfo(&gPlayerState);
  ScanTarget(&gPlayerState);
  EXPECT_TRUE(Texts().empty());
  EXPECT_EQ(gPlayerState.hudTargetBox, nullptr);
  EXPECT_EQ(gPlayerState.scanShown, 0u);
}

TEST_F(TargetInfoTest, LosingTheTargetRedrawsOrClosesTheRadioPage) {
  ShipRecord* target = ShipAt(gHullList, 5.0f, 6.0f);
  player->targets[0] = target;
  ShowTargetInfo(&gPlayerState);

  // Page 1 keeps its three lines, without the one that named the target.
  gPlayerState.radioMode = 1;
  AddSprite(&gEngine.models[kTahomaFirstSlot], 3);   // a stale panel glyph
  // The target is still in the list, so the clearing does not depend on the list being empty.
  ClearTargetInfo(&gPlayerState);
  const std::vector<DrawnLine> page = DrawnLines(gEngine.mainSprites, 3);
  // Exactly three lines also shows that the stale glyph was removed before the page was drawn
  // again.
  ASSERT_EQ(page.size(), 3u);
  EXPECT_EQ(page[0].text, TextLine(&gTextBank, gRadioTextLine + 1));
  EXPECT_EQ(page[1].text, TextLine(&gTextBank, gRadioTextLine + 2));
  EXPECT_EQ(page[2].text, TextLine(&gTextBank, gRadioTextLine + 3));
  EXPECT_NEAR(page[2].x, -0.5f, 1e-6f);
  EXPECT_NEAR(page[2].y, 0.3f, 1e-6f);
  EXPECT_EQ(gPlayerState.radioMode, 1u);

  // Page 3 talks to the target: it closes and the keys fly the ship again.
  gPlayerState.radioMode = 3;
  // Moved away from flight first, so the check below proves that closing the page gives the keys
  // back.
  player->inputMode = kInputRadio;
  ClearTargetInfo(&gPlayerState);
  EXPECT_TRUE(DrawnLines(gEngine.mainSprites, 3).empty());
  EXPECT_EQ(gPlayerState.radioMode, 0u);
  EXPECT_EQ(player->inputMode, kInputFlight);
}

// The read-out of one target under one scanner mask.
struct ScanCase {
  const char* what;
  // Chooses the lines. Going by the cases, 0x01 asks for weapons, 0x04 for the pilot, 0x18 for
  // both rewards, 0x20 for the economy and 0x40 for cargo. The order on screen is fixed and does
  // not follow the bits: cargo and economy stand above the pilot.
  uint32_t mask;
  std::function<void(TargetInfoTest&, ShipRecord*)> fit;
  // Called after the scan, so the expected text can be built from the finished ship, such as its
  // name or captain.
  std::function<std::vector<Expected>(TargetInfoTest&, ShipRecord*)> lines;
};

TEST_F(TargetInfoTest, ScannerReadOutOfATableOfTargets) {
  ItemDef* commodity = FindFirstItemOfType(kItemCommodity);
  ItemDef* gun = FindFirstItemOfType(kItemForwardWeapon);
  ItemDef* turretGun = FindFirstItemOfType(kItemTurretWeapon);
  ItemDef* shield = FindFirstItemOfType(kItemShield);
  ItemDef* flares = FindFirstItemOfType(kItemCountermeasure);
  ItemDef* armour = FindFirstItemOfType(kItemArmour);
  ASSERT_TRUE(commodity && gun && turretGun && shield && flares && armour);
  // The armed trader fills mounts 0 to 2, so its hull needs at least three. The other cases use a
  // hull without turrets, whose weapon line carries no turret count.
  HullDef* turreted = nullptr;
  for (HullDef* h = gHullList; h; h = h->next)
    if (h->turretCount >= 3 && !turreted) turreted = h;
  ASSERT_NE(turreted, nullptr);
  HullDef* plain = nullptr;
  for (HullDef* h = gHullList; h; h = h->next)
    if (h->turretCount == 0 && !plain) plain = h;
  ASSERT_NE(plain, nullptr);

  // The captain's seed picks the two reward factors and the fine points are multiplied by them.
  auto crewed = [](ShipRecord* s, uint32_t seed, uint16_t points) {
    CrewMember* c = AddCrewMember(s, seed, kCrewOnDuty);
    ASSERT_NE(c, nullptr);
    c->finePoints = points;
    s->captain = c;
  };
  // Reads the captain, so it is only for ships that crewed has dealt with.
  auto pilotName = [](const ShipRecord* s) {
    char name[kPersonTextSize];
    MakePersonName(s->captain, name);
    return std::string(name);
  };

  const std::vector<ScanCase> cases = {
      {"an armed trader with a wanted captain (seed odd: kill x 10, capture x 25)", 0x7F,
       [&](TargetInfoTest& t, ShipRecord* s) {
         s->hull = turreted;
         s->role = kRoleTrader;
         s->forwardWeaponSlot = t.Stack(gun);
         // Three mounts: sound and manned, damaged and manned, sound without a gunner.
         s->turretSlots[0] = t.Stack(turretGun);
         s->turretSlots[1] = t.Stack(turretGun, 1, true);
         s->turretSlots[2] = t.Stack(turretGun);
         s->freeBerths = 4;
         // 13 is odd, so 40 points give 40 x 10 = 400 and 40 x 25 = 1,000.
         crewed(s, 13, 40);
         // Mount 2 gets no gunner and mount 1 is damaged, which leaves mount 0 as the one manned
         // turret.
         s->gunners[0] = s->gunners[1] = s->captain;
         s->shieldSlot = t.Stack(shield);
         s->countermeasureSlot = t.Stack(flares);
         // The count must go on past the armour in the middle: 12 + 5 = 17.
         ItemStack* cargo = t.Stack(commodity, 12);
         cargo->next = t.Stack(armour, 3);   // equipment is not cargo
         cargo->next->next = t.Stack(commodity, 5);
         s->items = cargo;
       },
       [&](TargetInfoTest&, ShipRecord* s) -> std::vector<Expected> {
         return {{0.9f, s->name},
                 {0.825f, "Weapons: " + Name(gun) + " (1 manned turrets)"},
                 {0.75f, "Shield: " + std::to_string(shield->shieldStrength)},
                 {0.675f, "Countermeasure: " + Name(flares) + " (power " + std::to_string(flares->countermeasurePower) + ")"},
                 {0.6f, "Cargo: 17t"},
                 {0.525f, "No market of its own"},
                 {0.45f, "Pilot: " + pilotName(s)},
                 {0.375f, "Bounty for the kill: $400"},
                 {0.3f, "Reward for the capture: $1,000"}};
       }},
      {"a ship whose gear is damaged and which nobody flies", 0x7F,
       [&](TargetInfoTest& t, ShipRecord* s) {
         s->hull = plain;
         s->role = kRoleTrader;
         // Damaged stacks fill all three slots, yet each reads as empty. Without a captain the
         // reward lines are missing although the mask asks for them.
         s->forwardWeaponSlot = t.Stack(gun, 1, true);
         s->shieldSlot = t.Stack(shield, 1, true);
         s->countermeasureSlot = t.Stack(flares, 1, true);
       },
       [&](TargetInfoTest&, ShipRecord* s) -> std::vector<Expected> {
         return {{0.9f, s->name},
                 {0.825f, "Weapons: no forward weapon"},
                 {0.75f, "Shield: none"},
                 {0.675f, "Countermeasure: none"},
                 {0.6f, "Cargo: 0t"},
                 {0.525f, "No market of its own"},
                 {0.45f, "No pilot aboard"}};
       }},
      {"an asteroid reads no cargo whatever it holds", 0x40,
       [&](TargetInfoTest& t, ShipRecord* s) {
         s->hull = plain;
         s->role = kRoleAsteroid;
         s->items = t.Stack(commodity, 30);
       },
       [&](TargetInfoTest&, ShipRecord* s) -> std::vector<Expected> { return {{0.9f, s->name}, {0.825f, "Cargo: 0t"}}; }},
      {"a trade station counts its market's goods and tells its economy", 0x60,
       [&](TargetInfoTest& t, ShipRecord* s) {
         s->hull = plain;
         s->role = kRoleTradeStation;
         s->market = t.Market(4, 2);
         // The ship's own 2 and the market's 100 add up to 102; the 7 shields are left out.
         s->items = t.Stack(commodity, 2);
         s->market->goods = t.Stack(commodity, 100);
         s->market->goods->next = t.Stack(shield, 7);
       },
       [&](TargetInfoTest&, ShipRecord* s) -> std::vector<Expected> {
         return {{0.9f, s->name}, {0.825f, "Cargo: 102t"}, {0.75f, "Demands tier 4 goods"}, {0.675f, "Produces tier 2 goods"}};
       }},
      {"a pirate base demands without producing; a police station has no economy", 0x20,
       [&](TargetInfoTest& t, ShipRecord* s) {
         s->hull = plain;
         s->role = kRolePirateBase;
         // With economy type 0 the second line changes its wording but is still drawn.
         s->market = t.Market(3, 0);
       },
       [&](TargetInfoTest&, ShipRecord* s) -> std::vector<Expected> {
         return {{0.9f, s->name}, {0.825f, "Demands tier 3 goods"}, {0.75f, "Produces nothing for sale"}};
       }},
      {"a police station", 0x24,
       [&](TargetInfoTest& t, ShipRecord* s) {
         s->hull = plain;
         s->role = kRolePoliceStation;
         // Having a market record is not enough for the economy lines; this one reads as no
         // market.
         s->market = t.Market(0, 0);
       },
       [&](TargetInfoTest&, ShipRecord* s) -> std::vector<Expected> {
         return {{0.9f, s->name}, {0.825f, "No market of its own"}, {0.75f, "No pilot aboard"}};
       }},
      {"weapons and pilot only: two lines under the name", 0x05,
       [&](TargetInfoTest& t, ShipRecord* s) {
         s->hull = plain;
         s->forwardWeaponSlot = t.Stack(gun);
         // The points would earn rewards, but mask 0x05 leaves those lines out and the lines it
         // asks for close up without gaps.
         crewed(s, 4, 40);
       },
       [&](TargetInfoTest&, ShipRecord* s) -> std::vector<Expected> {
         return {{0.9f, s->name}, {0.825f, "Weapons: " + Name(gun)}, {0.75f, "Pilot: " + pilotName(s)}};
       }},
      {"the rewards of a seed of 4 mod 8 (kill x 25, capture x 5)", 0x18,
       [&](TargetInfoTest&, ShipRecord* s) {
         s->hull = plain;
         // 12 mod 8 is 4: 40 x 25 = 1,000 and 40 x 5 = 200.
         crewed(s, 12, 40);
       },
       [&](TargetInfoTest&, ShipRecord* s) -> std::vector<Expected> {
         return {{0.9f, s->name}, {0.825f, "Bounty for the kill: $1,000"}, {0.75f, "Reward for the capture: $200"}};
       }},
      {"the rewards of a seed of 0 mod 8 (no kill reward, capture x 50)", 0x18,
       [&](TargetInfoTest&, ShipRecord* s) {
         s->hull = plain;
         // 16 mod 8 is 0: the capture gives 40 x 50 = 2,000, and the kill keeps its line with $0.
         crewed(s, 16, 40);
       },
       [&](TargetInfoTest&, ShipRecord* s) -> std::vector<Expected> {
         return {{0.9f, s->name}, {0.825f, "Bounty for the kill: $0"}, {0.75f, "Reward for the capture: $2,000"}};
       }},
      {"rewards without a captain take no line", 0x18, [&](TargetInfoTest& t, ShipRecord* s) { s->hull = plain; (void)t; },
       [&](TargetInfoTest&, ShipRecord* s) -> std::vector<Expected> { return {{0.9f, s->name}}; }},
  };

  for (const ScanCase& c : cases) {
    SCOPED_TRACE(c.what);
    ShipRecord* target = ShipAt(plain, 4.0f, 4.0f);
    std::snprintf(target->name, sizeof target->name, "Scanned %u", target->id);
    c.fit(*this, target);
    player->targets[0] = target;
    scanner.scanFlags = c.mask;
    ShowTargetInfo(&gPlayerState);
    SpriteNode* bracket = gPlayerState.hudTargetBox;
    ScanTarget(&gPlayerState);
    EXPECT_EQ(gPlayerState.scanShown, 0xFFFFFFFFu);
    ExpectLines(Texts(), c.lines(*this, target));
    // Back to the short text; the marks stay as they were.
    HideScanReadout(&gPlayerState);
    EXPECT_EQ(gPlayerState.scanShown, 0u);
    // The short text names the hull, not the ship, and fit may have changed the hull.
    ExpectLines(Texts(), {{0.9f, Name(target->hull)},
                          {0.825f, ScanHint()}});
    EXPECT_EQ(gPlayerState.hudTargetBox, bracket);
    // Leaves no target, text or marks behind, so the next case makes its own bracket.
    player->targets[0] = nullptr;
    ClearTargetInfo(&gPlayerState);
  }
}

// Damage takes the hint out of the short text but does not stop ScanTarget itself. Mask 0x04
// leaves just the pilot line under the name.
TEST_F(TargetInfoTest, ADamagedScannerStillReadsWhenCalled) {
  ShipRecord* target = ShipAt(gHullList, 4.0f, 4.0f);
  std::snprintf(target->name, sizeof target->name, "Lone Rock");
  player->targets[0] = target;
  player->scannerSlot->flags = kStackDamaged;
  scanner.scanFlags = 0x04;
  ShowTargetInfo(&gPlayerState);
  ExpectLines(Texts(), {{0.9f, Name(gHullList)}});
  ScanTarget(&gPlayerState);
  ExpectLines(Texts(), {{0.9f, "Lone Rock"}, {0.825f, "No pilot aboard"}});
  // Without a target the read-out only clears.
  player->targets[0] = nullptr;
  // The last read-out is still on screen, so empty text shows that this call removed it.
  ScanTarget(&gPlayerState);
  EXPECT_TRUE(Texts().empty());
}

}  // namespace
