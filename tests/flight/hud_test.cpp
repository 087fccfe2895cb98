// The HUD read as data: which models stand where in the main list, with which alpha, for the
// ship states that change them; the alert and radar sounds on the null audio backend.
#include "flight/hud/hud.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/engine_record.h"
#include "engine/fonts.h"
#include "engine/game_globals.h"
#include "engine/model_files.h"
#include "engine/settings.h"
#include "engine/sound.h"
#include "engine/sprite_animation.h"
#include "engine/text_bank.h"
#include "flight/flight_fixture.h"
#include "flight/hud/message_line.h"
#include "flight/ships/flight_globals.h"
#include "flight/ships/item_stacks.h"
#include "platform/audio_device.h"
#include "platform/null_backend.h"
#include "platform/window.h"
#include "support/model_fixture.h"

namespace {

// Drives the HUD through its create, update and destroy calls and reads the result back from the
// engine's main sprite list, where HUD sprites are known by their tag. Tests set up the player's
// ship, the update counter and the player state directly, call an update, then compare model
// slots, positions and alphas with worked values. Sirens and radar pings are read from the status
// of the buffers in the sound slots. The key-help tests use the same setup but swap the text bank
// for their own text and group the drawn glyphs into rows.
struct Shown {
  int32_t slot;
  float x, y, alpha;
};

// Holds one player ship with full armour and no fitted items. The tests add what they need with
// Fit, FitRadar and Other, and create the HUD themselves, because several of them check what
// happens before it exists.
class Hud : public FlightFixture {
 protected:
  void SetUp() override {
    FlightFixture::SetUp();
    FreeAllModels();
    // The HUD models are just marked as loaded, which is enough to identify sprites by slot
    // without reading model files.
    for (int32_t s = kHudGyroBoxGreenSlot; s <= kHudDamageShieldSlot; ++s) MarkModelLoaded(&gEngine.models[s]);
    PlatformInit(PlatformBackend::Null);
    SetNullBackendFailures(0);
    ASSERT_TRUE(CreateSoundSystem());
    gListenerPos[0] = gListenerPos[1] = 0.0f;
    for (uint32_t s : {kSoundRedAlert, kSoundYellowAlert, kSoundMissileArm, kRadarSound})
      gSoundSlots[s].buffer = AudioCreateBuffer(4410, 1);
    // The blink follows this counter, so starting at 0 gives a known alpha of 1.0 until a test
    // sets another value.
    gGameTick = 0;
    FindCachedSectionLines();
    // The launcher is needed by the missile test, and the 40 left between size and hull tonnage
    // gives room for the items that the tests fit.
    hull = FindHull([](const HullDef* h) { return h->launcherCount >= 1 && h->size - h->hullTonnage >= 40; });
    ASSERT_NE(hull, nullptr);
    ship = MakeShip(hull);
    ship->body = AddSprite(&model, 1);
    gPlayerState.playerShip = ship;
    for (int q = 0; q < 4; ++q) ship->armour[q] = ship->armourMax[q] = 100;
  }
  // The order matters: ships first, then the sound slots, then the sound system, and the platform
  // last, since each step still relies on what is released after it.
  void TearDown() override {
    DeleteAllShips();
    ReleaseAllSoundSlots();
    ReleaseSoundSystem();
    PlatformShutdown();
    FlightFixture::TearDown();
  }

  // A sprite's model pointer lies inside the engine's model array, so the difference is its slot.
  // A missing sprite gives -1 and fails a comparison instead of crashing.
  static int32_t SlotOf(const SpriteNode* n) { return n ? static_cast<int32_t>(n->model - gEngine.models) : -1; }
  // Every live HUD sprite of the main list.
  static std::vector<Shown> HudSprites() {
    std::vector<Shown> v;
    for (SpriteNode* n = gEngine.mainSprites; n; n = n->next)
      if (n->tag == kHudTag) v.push_back({SlotOf(n), n->x, n->y, n->alpha});
    return v;
  }
  static int CountSlot(int32_t slot) {
    int k = 0;
    for (const Shown& s : HudSprites()) k += s.slot == slot;
    return k;
  }
  // Slots 281 to 284 are taken as the radar blip models. Blips carry the HUD tag too, so they also
  // count in HudSprites.
  static int Blips() {
    int k = 0;
    for (const Shown& s : HudSprites()) k += s.slot >= 281 && s.slot <= 284;
    return k;
  }
  static uint32_t Status(uint32_t slot) { return AudioGetStatus(gSoundSlots[slot].buffer); }
  static bool Looping(uint32_t slot) {
    const uint32_t st = Status(slot);
    return (st & kAudioStatusPlaying) && (st & kAudioStatusLooping);
  }
  ShipRecord* Other(float x, float y) {
    ShipRecord* o = MakeShip(hull);
    o->body = AddSprite(&model, 1);
    o->body->x = x;
    o->body->y = y;
    return o;
  }
  ItemStack* Fit(uint32_t type) {
    ItemStack* s = AddItemUnit(ship, ItemOfType(type));
    EXPECT_NE(s, nullptr) << type;
    return s;
  }
  // The ship's radar, with a range of 10 units and its sound in a slot of ours.
  ItemDef* FitRadar() {
    ItemStack* s = Fit(kItemRadar);
    // The range and sound are written to the item definition that the stack points at, not to the
    // stack. The squared range is a separate field and has to be kept in step by hand: 10 and 100.
    s->item->radarRange = 10.0f;
    s->item->radarRangeSq = 100.0f;
    s->item->sound = kRadarSound;
    return s->item;
  }
  static constexpr uint32_t kRadarSound = 40;
  HullDef* hull = nullptr;
  ShipRecord* ship = nullptr;
};

TEST_F(Hud, CreateBuildsWhatTheShipCarriesAtItsPlaces) {
  struct Case {
    bool hyperdrive, radar, launcherArmed, alertRunning;
  } cases[] = {{false, false, false, false}, {true, true, true, true}, {true, false, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.hyperdrive << c.radar << c.launcherArmed << c.alertRunning);
    // The same ship serves the three cases, so the items of the last one have to go first.
    ClearItemStacks(ship);
    if (c.hyperdrive) Fit(kItemHyperdrive);
    if (c.radar) Fit(kItemRadar);
    ship->selectedLauncher = c.launcherArmed ? 1 : 0;
    gPlayerState.alertTimer = c.alertRunning ? 50 : 0;
    // Red is set in each case, also where the timer is 0, to show that the timer alone decides
    // whether a light is made.
    gPlayerState.alertRed = 1;
    CreateHUD(&gPlayerState);
    EXPECT_NE(gPlayerState.hudActive, 0u);
    EXPECT_EQ(SlotOf(gPlayerState.hudGyroBox), c.launcherArmed ? kHudGyroBoxRedSlot : kHudGyroBoxGreenSlot);
    struct Want {
      SpriteNode* node;
      bool present;
      int32_t slot;
      float x, y;
    } wants[] = {
        {gPlayerState.hudGenerator, true, kHudGeneratorChargeFirstSlot, -0.3f, -0.8f},
        {gPlayerState.hudHyperdrive, c.hyperdrive, kHudHyperdriveChargeSlot, -0.4f, -0.8f},
        {gPlayerState.hudAlert, c.alertRunning, kHudAlertRedSlot, 0.3f, -0.8f},
        {gPlayerState.hudRadar, c.radar, kHudRadarSlot, 0.0f, -0.75f},
        {gPlayerState.hudRadarSweep, c.radar, kHudSweepFirstSlot, 0.0f, -0.75f},
        {gPlayerState.hudArmourN, true, kHudDamageFirstSlot + 8, 0.8f, -0.8f},
        {gPlayerState.hudArmourE, true, kHudDamageFirstSlot + 9, 0.8f, -0.8f},
        {gPlayerState.hudArmourS, true, kHudDamageFirstSlot + 10, 0.8f, -0.8f},
        {gPlayerState.hudArmourW, true, kHudDamageFirstSlot + 11, 0.8f, -0.8f},
        {gPlayerState.hudShield, true, kHudDamageShieldSlot, 0.8f, -0.8f},
    };
    for (const Want& w : wants) {
      ASSERT_EQ(w.node != nullptr, w.present) << w.slot;
      if (!w.node) continue;
      EXPECT_EQ(SlotOf(w.node), w.slot);
      EXPECT_FLOAT_EQ(w.node->x, w.x);
      EXPECT_FLOAT_EQ(w.node->y, w.y);
      EXPECT_EQ(w.node->tag, kHudTag);
    }
    EXPECT_EQ(Looping(kSoundRedAlert), c.alertRunning) << "a running alert sounds again";
    EXPECT_EQ(gPlayerState.hudShield->alpha, 0.0f) << "no shield fitted";
    // Seven sprites are there in each case: gyro box, generator, four armour icons and shield. The
    // hyperdrive and the alert add one each, the radar two for disc and sweep, so the fully fitted
    // case has 11 and the last case 9.
    const size_t expected = 7u + c.hyperdrive + c.alertRunning + 2u * c.radar;
    EXPECT_EQ(HudSprites().size(), expected);

    DestroyHUD(&gPlayerState);
    EXPECT_EQ(gPlayerState.hudActive, 0u);
    EXPECT_TRUE(HudSprites().empty());
    for (SpriteNode* h : {gPlayerState.hudGyroBox, gPlayerState.hudGenerator, gPlayerState.hudHyperdrive,
                          gPlayerState.hudAlert, gPlayerState.hudRadar, gPlayerState.hudRadarSweep,
                          gPlayerState.hudArmourN, gPlayerState.hudShield})
      EXPECT_EQ(h, nullptr);
    EXPECT_FALSE(Status(kSoundRedAlert) & kAudioStatusPlaying) << "the siren stops with the HUD";
  }

  gPlayerState.playerShip = nullptr;
  CreateHUD(&gPlayerState);
  EXPECT_EQ(gPlayerState.hudActive, 0u) << "no HUD without a ship";
  EXPECT_TRUE(HudSprites().empty());
}

// On this bare ship a HUD has seven sprites. If the second create did not clear the first, there
// would be 14, and the first seven would have lost their pointers.
TEST_F(Hud, ASecondCreateLeavesOneHud) {
  CreateHUD(&gPlayerState);
  const size_t once = HudSprites().size();
  CreateHUD(&gPlayerState);
  EXPECT_EQ(HudSprites().size(), once);
}

TEST_F(Hud, BlinkFollowsTheUpdateCounter) {
  const float want[8] = {1.0f, 1.0f, 0.7f, 0.7f, 0.4f, 0.4f, 0.7f, 0.7f};
  for (uint32_t t = 0; t < 16; ++t) EXPECT_FLOAT_EQ(HudBlinkAlpha(t), want[t % 8]) << t;
  // The pattern repeats after 8 updates. The largest counter value leaves 7, so alpha is 0.7, and
  // the wrap to 0 carries on with 1.0 without a jump.
  EXPECT_FLOAT_EQ(HudBlinkAlpha(UINT32_MAX), 0.7f);
}

TEST_F(Hud, GeneratorGaugeShowsTheChargeBand) {
  CreateHUD(&gPlayerState);
  gGameTick = 4;   // blink 0.4
  UpdateHUD(&gPlayerState);
  // A ship without a generator shows the fourth model, the same as for an almost empty one, and it
  // blinks.
  EXPECT_EQ(SlotOf(gPlayerState.hudGenerator), kHudGeneratorChargeFirstSlot + 3) << "no generator";
  EXPECT_FLOAT_EQ(gPlayerState.hudGenerator->alpha, 0.4f);

  const ItemDef* gen = Fit(kItemGenerator)->item;
  // The thresholds must rise strictly for the table below to mean four separate bands.
  ASSERT_GT(gen->lowEnergyLevel, 0);
  ASSERT_LT(gen->lowEnergyLevel, gen->halfEnergyLevel);
  ASSERT_LT(gen->halfEnergyLevel, gen->threeQuarterEnergyLevel);
  ship->energyMax = gen->capacity;
  // A threshold value belongs to the lower band. With levels of 25, 50 and 75 out of 100, a charge
  // of 76 shows model 1, 75 shows 2, 50 shows 3 and 25 shows 4. A full generator hides the gauge,
  // and a negative charge stays in the last band.
  struct Case {
    int32_t energy;
    int32_t model;   // 1..4, 0 hidden
  } cases[] = {{gen->capacity, 0},
               {gen->capacity - 1, 1},
               {gen->threeQuarterEnergyLevel + 1, 1},
               {gen->threeQuarterEnergyLevel, 2},
               {gen->halfEnergyLevel + 1, 2},
               {gen->halfEnergyLevel, 3},
               {gen->lowEnergyLevel + 1, 3},
               {gen->lowEnergyLevel, 4},
               {0, 4},
               {-5, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.energy);
    ship->energy = c.energy;
    gGameTick = 2;   // blink 0.7
    UpdateHUD(&gPlayerState);
    if (c.model == 0) {
      EXPECT_EQ(gPlayerState.hudGenerator->alpha, 0.0f);
    } else {
      EXPECT_EQ(SlotOf(gPlayerState.hudGenerator), kHudGeneratorChargeFirstSlot + c.model - 1);
      EXPECT_FLOAT_EQ(gPlayerState.hudGenerator->alpha, 0.7f);
    }
  }
}

TEST_F(Hud, ArmourIconsShowNoneHalfAndMore) {
  CreateHUD(&gPlayerState);
  // State 1 is exactly zero, 2 is up to half, 3 is more than half. Zero is told apart by equality,
  // so -3 of 100 counts as state 2. Odd maxima split without a gap: 3 of 7 is state 2, 4 of 7 is
  // state 3. With a maximum of 0, armour 0 gives state 1 and armour 5 gives state 3.
  struct Case {
    int32_t armour, armourMax;
    int32_t state;
  } cases[] = {{0, 100, 1}, {50, 100, 2}, {51, 100, 3}, {100, 100, 3}, {1, 100, 2},
               {3, 7, 2},   {4, 7, 3},    {0, 0, 1},    {-3, 100, 2}, {5, 0, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.armour << "/" << c.armourMax);
    for (int q = 0; q < 4; ++q) {
      // Only the quadrant under test changes; the others stay full.
      for (int k = 0; k < 4; ++k) ship->armour[k] = ship->armourMax[k] = 100;
      ship->armour[q] = c.armour;
      ship->armourMax[q] = c.armourMax;
      UpdateHUD(&gPlayerState);
      SpriteNode* icons[4] = {gPlayerState.hudArmourN, gPlayerState.hudArmourE, gPlayerState.hudArmourS,
                              gPlayerState.hudArmourW};
      // The slots come in groups of four, one group for each state, in the order N, E, S, W. The
      // south icon (k = 2) in state 2 is the first slot plus 4 * 1 + 2 = 6. The other three icons
      // must stay in state 3.
      for (int k = 0; k < 4; ++k)
        EXPECT_EQ(SlotOf(icons[k]), kHudDamageFirstSlot + 4 * ((k == q ? c.state : 3) - 1) + k) << q << k;
    }
  }
}

TEST_F(Hud, ShieldIconAlphaIsTheShareLeftAndNeverDividesByZero) {
  CreateHUD(&gPlayerState);
  UpdateHUD(&gPlayerState);
  EXPECT_EQ(gPlayerState.hudShield->alpha, 0.0f) << "no shield";
  Fit(kItemShield);
  // Alpha is shield over maximum, held between 0 and 1: 40 of 80 is 0.5, 90 of 80 is cut to 1, and
  // -8 gives 0. With a maximum of 0 there is no share to work out: 0 of 0 shows as full and 5 of 0
  // as nothing.
  struct Case {
    int32_t shield, shieldMax;
    float alpha;
  } cases[] = {{80, 80, 1.0f}, {40, 80, 0.5f}, {0, 80, 0.0f}, {0, 0, 1.0f},
               {5, 0, 0.0f},   {90, 80, 1.0f}, {-8, 80, 0.0f}};
  for (const Case& c : cases) {
    ship->shield = c.shield;
    ship->shieldMax = c.shieldMax;
    UpdateHUD(&gPlayerState);
    EXPECT_FLOAT_EQ(gPlayerState.hudShield->alpha, c.alpha) << c.shield << "/" << c.shieldMax;
  }
}

TEST_F(Hud, HyperdriveIconBlinksOnlyWhileTheDriveCools) {
  Fit(kItemHyperdrive);
  CreateHUD(&gPlayerState);
  ship->hyperdriveCooldown = 30;
  // Update 5 falls in the dim step of the blink, 0.4. Once the cooldown is 0 the icon stays in the
  // list with alpha 0.
  gGameTick = 5;
  UpdateHUD(&gPlayerState);
  EXPECT_FLOAT_EQ(gPlayerState.hudHyperdrive->alpha, 0.4f);
  ship->hyperdriveCooldown = 0;
  UpdateHUD(&gPlayerState);
  EXPECT_EQ(gPlayerState.hudHyperdrive->alpha, 0.0f);
}

TEST_F(Hud, AlertsAddUpAndOnlyEverTurnRed) {
  struct Raise {
    int32_t red;
    uint32_t duration;
  };
  // Durations add up and red sticks: 3000 red followed by 500 yellow gives 3500, still red. A
  // non-zero flag such as -1 counts as red. A duration of 0 is stored as 1, so that the countdown
  // has something to bring to 0.
  struct Case {
    std::vector<Raise> raises;
    bool red;
    uint32_t timer;
  } cases[] = {
      {{{0, 500}}, false, 500},
      {{{0, 500}, {0, 500}}, false, 1000},
      {{{0, 500}, {0, 500}, {1, 200}}, true, 1200},
      {{{1, 3000}, {0, 500}}, true, 3500},
      {{{-1, 200}}, true, 200},
      {{{0, 0}}, false, 1},   // a zero duration still ends
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.raises.size() << " raises, last " << c.raises.back().red);
    // CreateHUD brings back the light of a running alert, so timer and colour are cleared before
    // it to start each case from no alert.
    gPlayerState.alertTimer = 0;
    gPlayerState.alertRed = 0;
    CreateHUD(&gPlayerState);
    for (const Raise& r : c.raises) RaiseAlert(&gPlayerState, r.red, r.duration);
    EXPECT_EQ(gPlayerState.alertRed != 0, c.red);
    EXPECT_EQ(gPlayerState.alertTimer, c.timer);
    EXPECT_EQ(CountSlot(kHudAlertRedSlot) + CountSlot(kHudAlertYellowSlot), 1) << "one light";
    EXPECT_EQ(SlotOf(gPlayerState.hudAlert), c.red ? kHudAlertRedSlot : kHudAlertYellowSlot);
    EXPECT_EQ(Looping(kSoundRedAlert), c.red);
    // Just one siren may loop: when a yellow alert turns red, the yellow siren has to stop as the
    // red one starts.
    EXPECT_EQ(Looping(kSoundYellowAlert), !c.red);
    DestroyHUD(&gPlayerState);
  }
}

TEST_F(Hud, AlertLightBlinksAndGoesWithItsSirenWhenTheTimeIsUp) {
  CreateHUD(&gPlayerState);
  // Three updates long: light and siren are still there after the second, and the third brings the
  // timer to 0 and removes both.
  RaiseAlert(&gPlayerState, 0, 3);
  gGameTick = 4;
  UpdateHUD(&gPlayerState);
  EXPECT_FLOAT_EQ(gPlayerState.hudAlert->alpha, 0.4f);
  UpdateHUD(&gPlayerState);
  ASSERT_NE(gPlayerState.hudAlert, nullptr);
  EXPECT_TRUE(Looping(kSoundYellowAlert));
  UpdateHUD(&gPlayerState);
  EXPECT_EQ(gPlayerState.alertTimer, 0u);
  EXPECT_EQ(gPlayerState.hudAlert, nullptr);
  EXPECT_EQ(CountSlot(kHudAlertYellowSlot), 0);
  EXPECT_FALSE(Status(kSoundYellowAlert) & kAudioStatusPlaying);
}

// CreateHUD is not called here. RaiseAlert must then leave the timer at 0; a stored time would
// make the light and siren appear with the next HUD.
TEST_F(Hud, AnAlertWithoutTheHudIsLost) {
  RaiseAlert(&gPlayerState, 1, 200);
  EXPECT_EQ(gPlayerState.alertTimer, 0u);
  EXPECT_TRUE(HudSprites().empty());
  EXPECT_FALSE(Status(kSoundRedAlert) & kAudioStatusPlaying);
}

TEST_F(Hud, RadarPingsEachShipOncePerTurnWithinRange) {
  FitRadar();
  // At distance 5 its square, 25, is inside the radar's 100; the other ship's 400 is not.
  ShipRecord* ahead = Other(0.0f, 5.0f);      // passed in the first half-turn
  ShipRecord* far = Other(0.0f, -20.0f);      // beyond the range
  CreateHUD(&gPlayerState);
  std::vector<uint32_t> pings;
  // The line takes 64 updates for a turn, so 128 make two. A ship is pinged when the line first
  // passes it, and its contact mark has to lapse in the other half of the turn before it can be
  // pinged again. That gives pings at updates 1 and 65.
  for (uint32_t u = 1; u <= 128; ++u) {
    const int before = Blips();
    UpdateHUD(&gPlayerState);
    if (Blips() > before) {
      pings.push_back(u);
      EXPECT_EQ(Blips() - before, 1);
      EXPECT_TRUE(Status(kRadarSound) & kAudioStatusPlaying) << "the radar's own sound";
    }
    EXPECT_EQ(gPlayerState.radarSweepFrame, u % 64);
    EXPECT_EQ(SlotOf(gPlayerState.hudRadarSweep), kHudSweepFirstSlot + static_cast<int32_t>(u % 64));
    // Stopped after each update, so that a playing sound at the next ping must have been started
    // by that ping. The sprite list is updated too, which lets old blips fade.
    StopSoundSlot(&gSoundSlots[kRadarSound]);
    UpdateSpriteList();
  }
  EXPECT_EQ(pings, (std::vector<uint32_t>{1, 65}));
  EXPECT_EQ(ahead->radarContact, 0) << "the line stands on it after two turns";
  EXPECT_EQ(far->radarContact, 0);
  EXPECT_EQ(ship->radarContact, 0) << "the player's own ship is never beyond the line";
}

TEST_F(Hud, BlipStandsAtTheScaledOffsetAndFadesIn40Updates) {
  FitRadar();
  // The player's ship stands away from the origin, so a blip placed by world position instead of
  // by offset would fail.
  ship->body->x = 3.0f;
  ship->body->y = -2.0f;
  Other(3.0f - 4.0f, -2.0f + 6.0f);   // dx -4, dy 6: the first step of the line passes it
  CreateHUD(&gPlayerState);
  UpdateHUD(&gPlayerState);
  std::vector<Shown> blips;
  for (const Shown& s : HudSprites())
    if (s.slot >= 281 && s.slot <= 284) blips.push_back(s);
  ASSERT_EQ(blips.size(), 1u);
  EXPECT_EQ(blips[0].slot, ModelSlotOf(hull->radarBlipModel));
  // The offset is divided by the range and scaled to the disc, whose centre is at y -0.75. Here -4
  // / 10 * 0.1725 = -0.069 and 6 / 10 * 0.23 - 0.75 = -0.612. The two scales differ, so x and y
  // cannot share one factor.
  EXPECT_FLOAT_EQ(blips[0].x, -0.4f * 0.1725f);
  EXPECT_FLOAT_EQ(blips[0].y, 0.6f * 0.23f - 0.75f);
  // Blips age with the sprite list and not with the HUD update. After 39 list updates the blip is
  // still there, and two more leave none.
  for (int i = 0; i < 39; ++i) UpdateSpriteList();
  EXPECT_EQ(Blips(), 1);
  UpdateSpriteList();
  UpdateSpriteList();
  EXPECT_EQ(Blips(), 0);
}

// The contact mark set by the first ping must hold while the ship stays on the side already
// passed. Were it cleared on each update, the ship would be pinged continually.
TEST_F(Hud, AShipThatStaysBeyondTheLineIsNotPingedAgain) {
  FitRadar();
  ShipRecord* o = Other(0.0f, 5.0f);
  CreateHUD(&gPlayerState);
  UpdateHUD(&gPlayerState);
  EXPECT_EQ(Blips(), 1);
  // It moves but stays on the far side of the line: no second blip.
  o->body->x = -1.0f;
  UpdateHUD(&gPlayerState);
  UpdateHUD(&gPlayerState);
  EXPECT_EQ(Blips(), 1);
}

TEST_F(Hud, ADamagedOrRangelessRadarPingsNothing) {
  // A damaged radar stops its line at frame 0. One with a range of 0 keeps turning: 70 updates end
  // at frame 70 - 64 = 6. In that case a ship at distance 5 is within the squared range of 100,
  // but its blip offset would be divided by 0, so no blip may be made.
  struct Case {
    bool damaged;
    float range;
    bool turns;
  } cases[] = {{true, 10.0f, false}, {false, 0.0f, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.damaged);
    ClearItemStacks(ship);
    ItemDef* radar = FitRadar();
    radar->radarRange = c.range;
    if (c.damaged) ship->radarSlot->flags |= kStackDamaged;
    else radar->radarRangeSq = 100.0f;   // a broken record: squared range without a range
    Other(0.0f, 5.0f);
    CreateHUD(&gPlayerState);
    // More than one full turn, so a turning line has certainly passed the ship.
    for (int i = 0; i < 70; ++i) UpdateHUD(&gPlayerState);
    EXPECT_EQ(Blips(), 0);
    EXPECT_NE(gPlayerState.hudRadar, nullptr) << "the disc stays";
    EXPECT_NE(gPlayerState.hudRadarSweep, nullptr);
    EXPECT_EQ(gPlayerState.radarSweepFrame, c.turns ? 70u % 64u : 0u);
    DestroyHUD(&gPlayerState);
  }
}

TEST_F(Hud, RefreshRebuildsTheRadarForTheEquipmentFitted) {
  CreateHUD(&gPlayerState);
  EXPECT_EQ(gPlayerState.hudRadar, nullptr);
  FitRadar();
  RefreshRadarDisplay(&gPlayerState);
  ASSERT_NE(gPlayerState.hudRadar, nullptr);
  UpdateHUD(&gPlayerState);
  EXPECT_EQ(gPlayerState.radarSweepFrame, 1u);
  // A rebuild starts the sweep again at frame 0 and removes the old disc first, which the count of
  // one disc confirms. With the radar gone from the ship, the refresh just removes.
  RefreshRadarDisplay(&gPlayerState);
  EXPECT_EQ(gPlayerState.radarSweepFrame, 0u);
  EXPECT_EQ(CountSlot(kHudRadarSlot), 1);
  ClearItemStacks(ship);
  RefreshRadarDisplay(&gPlayerState);
  EXPECT_EQ(gPlayerState.hudRadar, nullptr);
  EXPECT_EQ(CountSlot(kHudRadarSlot), 0);
}

TEST_F(Hud, BackdropScrollsAgainstTheShipAndWraps) {
  gPlayerState.starLayer = AddSprite(&model, 1);
  gPlayerState.cloudLayerRear = AddSprite(&model, 1);
  gPlayerState.cloudLayerFront = AddSprite(&model, 1);
  // For each unit of ship speed the star, rear and front layers move 0.025, 0.05 and 0.075 the
  // other way. The stars wrap at 0.5 over a span of 1, the clouds at 1 over a span of 2: with vx 4
  // the rear layer goes from -0.9 to -1.1 and comes back in at 0.9.
  struct Case {
    float vx;         // the ship flies (vx, -vx)
    float start[3];   // x of the star, rear and front layers; y starts at 0
    float want[3];
    float wantY[3];
  } cases[] = {
      {-4.0f, {0.4f, 0.0f, 0.0f}, {-0.5f, 0.2f, 0.3f}, {-0.1f, -0.2f, -0.3f}},   // 0.4 + 0.1 reaches 0.5
      {4.0f, {-0.4f, -0.9f, -0.8f}, {0.5f, 0.9f, 0.9f}, {0.1f, 0.2f, 0.3f}},
      {1.0f, {0.1f, 0.5f, 0.5f}, {0.075f, 0.45f, 0.425f}, {0.025f, 0.05f, 0.075f}},
  };
  // The backdrop has to scroll without a HUD as well, so the cases run once before it is created
  // and once after.
  for (bool hudUp : {false, true}) {
    if (hudUp) CreateHUD(&gPlayerState);
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << hudUp << " " << c.vx);
      SpriteNode* layers[3] = {gPlayerState.starLayer, gPlayerState.cloudLayerRear, gPlayerState.cloudLayerFront};
      for (int i = 0; i < 3; ++i) {
        layers[i]->x = c.start[i];
        layers[i]->y = 0.0f;
      }
      ship->body->vx = c.vx;
      ship->body->vy = -c.vx;
      UpdateHUD(&gPlayerState);
      for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(layers[i]->x, c.want[i], 1e-5f) << i;
        EXPECT_NEAR(layers[i]->y, c.wantY[i], 1e-5f) << i;
      }
    }
  }
  // Missing layers must be skipped; getting through the update without a crash is the check.
  gPlayerState.cloudLayerRear = gPlayerState.cloudLayerFront = nullptr;   // a sector without clouds
  UpdateHUD(&gPlayerState);
}

TEST_F(Hud, MarkersFollowTheShipItsTargetAndItsPort) {
  ShipRecord* station = Other(10.0f, 20.0f);
  // With sine 1 and cosine 0 the approach offset (2, 3) turns into (-3, 2), so the ring belongs at
  // (7, 22).
  station->headingSin = 1.0f;   // turned a quarter
  station->headingCos = 0.0f;
  station->body->angleZ = 16384;
  ship->portStation = station;
  ship->approachX = 2.0f;
  ship->approachY = 3.0f;
  ship->portAngle = 1000;
  ShipRecord* target = Other(-4.0f, 7.0f);
  ship->targets[0] = target;
  ship->targetDirX[0] = 0.5f;
  ship->targetDirY[0] = -0.25f;
  ship->body->x = 1.0f;
  ship->body->y = 2.0f;
  ship->steerSin = 0.6f;
  ship->steerCos = 0.8f;
  CreateHUD(&gPlayerState);
  ASSERT_NE(gPlayerState.hudDockingRing, nullptr);
  EXPECT_FLOAT_EQ(gPlayerState.hudDockingRing->x, 10.0f - 3.0f);
  EXPECT_FLOAT_EQ(gPlayerState.hudDockingRing->y, 20.0f + 2.0f);
  // The target marks belong to the target read-out; here they are stand-ins to be placed.
  gPlayerState.hudTargetBox = AddSprite(&gEngine.models[kHudTargetBoxGreenSlot], kHudTag);
  gPlayerState.hudNavBox = AddSprite(&gEngine.models[kHudNavBoxGreenSlot], kHudTag);

  // Docking faces into the port, half a turn from the way out: 16384 - 1000 + 32768 = 48152,
  // against 15384 for launching. In another AI state the heading of 777 must be left alone.
  struct Case {
    uint32_t aiState;
    uint16_t heading;
  } cases[] = {{kAiDockIn, static_cast<uint16_t>(16384 - 1000 + 32768)},
               {kAiLaunchOut, static_cast<uint16_t>(16384 - 1000)},
               {0, 777}};
  for (const Case& c : cases) {
    gPlayerState.heading = 777;
    ship->aiState = c.aiState;
    // The station moves before each update, so a ring placed just once at creation would be left
    // behind.
    station->body->x += 1.0f;
    UpdateHUD(&gPlayerState);
    EXPECT_EQ(gPlayerState.heading, c.heading) << c.aiState;
    EXPECT_FLOAT_EQ(gPlayerState.hudDockingRing->x, station->body->x - 3.0f);
    // The gyro box stands one unit from the ship along (-sin, cos) of the steering direction: (1 -
    // 0.6, 2 + 0.8) = (0.4, 2.8).
    EXPECT_FLOAT_EQ(gPlayerState.hudGyroBox->x, 1.0f - 0.6f);
    EXPECT_FLOAT_EQ(gPlayerState.hudGyroBox->y, 2.0f + 0.8f);
    EXPECT_EQ(gPlayerState.hudGyroBox->angleZ, c.heading);
    EXPECT_FLOAT_EQ(gPlayerState.hudTargetBox->x, -4.0f);
    EXPECT_FLOAT_EQ(gPlayerState.hudTargetBox->y, 7.0f);
    // The nav box is the ship's position minus the target direction: 1 - 0.5 = 0.5 and 2 + 0.25 =
    // 2.25.
    EXPECT_FLOAT_EQ(gPlayerState.hudNavBox->x, 0.5f);
    EXPECT_FLOAT_EQ(gPlayerState.hudNavBox->y, 2.25f);
  }
  ship->targets[0] = nullptr;
  DestroyHUD(&gPlayerState);
  EXPECT_EQ(gPlayerState.hudTargetBox, nullptr);
  EXPECT_EQ(gPlayerState.hudNavBox, nullptr);
  EXPECT_EQ(gPlayerState.hudDockingRing, nullptr);
}

TEST_F(Hud, ArmingAMissileTurnsTheMarkersRedAndNamesIt) {
  ItemStack* launcher = Fit(kItemMissile);
  ASSERT_NE(ship->launcherSlots[0], nullptr);
  CreateHUD(&gPlayerState);
  gPlayerState.hudNavBox = AddSprite(&gEngine.models[kHudNavBoxGreenSlot], kHudTag);
  // The selection counts from 1, with 0 for none armed, so 1 means `launcherSlots[0]`, checked
  // above to be filled.
  ship->selectedLauncher = 1;
  ShowMissileArmed(&gPlayerState);
  EXPECT_EQ(SlotOf(gPlayerState.hudGyroBox), kHudGyroBoxRedSlot);
  EXPECT_EQ(SlotOf(gPlayerState.hudNavBox), kHudNavBoxRedSlot);
  EXPECT_TRUE(Status(kSoundMissileArm) & kAudioStatusPlaying);
  EXPECT_EQ(std::string(gTextBank.scratch),
            std::string(TextLine(&gTextBank, launcher->item->textLine + 1)) + " armed");
  EXPECT_EQ(gPlayerState.messageTimer, kMessageLineShowTime);
}

// No missile is fitted, so selection 1 leads to an empty slot, while the values outside the range
// must be refused before they are used as an index. Message, marker colour and sound must all stay
// as they were.
TEST_F(Hud, ArmingAnEmptiedOrMissingLauncherShowsNothing) {
  CreateHUD(&gPlayerState);
  for (int32_t selected : {1, 12, 13, -1}) {   // empty slots, and selections past the launchers
    ship->selectedLauncher = selected;
    ShowMissileArmed(&gPlayerState);
    EXPECT_EQ(gPlayerState.messageTimer, 0u) << selected;
    EXPECT_EQ(SlotOf(gPlayerState.hudGyroBox), kHudGyroBoxGreenSlot);
    EXPECT_FALSE(Status(kSoundMissileArm) & kAudioStatusPlaying);
  }
}

// The key-help page, drawn with glyphs that count as loaded.
class KeyHelp : public Hud {
 protected:
  void SetUp() override {
    Hud::SetUp();
    LoadFontGlyphs(&gTahomaFont, "Fonts\\Tahoma\\", gTahomaWidths.data(), kTahomaFirstSlot, 0);
    for (int c = 0; c < 128; ++c)
      if (gTahomaFont.present[c]) MarkModelLoaded(&gEngine.models[gTahomaFont.modelSlot[c]]);
    // The page prints the names of bound keys, so the bindings are set to their defaults to make
    // its text predictable.
    for (uint32_t i = 0; i < kControlActionCount; ++i) gControlKeys[i] = kControlKeyInfo[i].defaultCode;
  }
  void Load(const std::string& text) {
    FreeTextBank(&gTextBank);
    ASSERT_TRUE(LoadPlainTextBytes(&gTextBank, reinterpret_cast<const uint8_t*>(text.data()), text.size()));
    // Centred lines and the right-hand column are placed by their width, so new text has to be
    // measured with the font before the page is drawn.
    MeasureTextLines(&gTextBank, &gTahomaFont);
  }
  // The rows of the page: y -> (leftmost x, rightmost end) of the glyphs on it.
  struct Row {
    float y, left, right;
    int glyphs;
  };
  // Rebuilds the page's rows from its glyph sprites. Glyphs within 0.0001 in y share a row, and a
  // glyph's advance is found by looking for the character whose model slot it uses. Rows come back
  // from top to bottom, since y grows upwards.
  static std::vector<Row> Rows() {
    std::vector<Row> rows;
    for (SpriteNode* n = gEngine.mainSprites; n; n = n->next) {
      if (n->tag != kKeyHelpTag) continue;
      const uint32_t slot = static_cast<uint32_t>(n->model - gEngine.models);
      float adv = 0;
      for (int c = 0; c < 128; ++c)
        if (gTahomaFont.present[c] && gTahomaFont.modelSlot[c] == slot) adv = gTahomaFont.advance[c];
      Row* r = nullptr;
      for (Row& x : rows)
        if (std::fabs(x.y - n->y) < 1e-4f) r = &x;
      if (!r) {
        rows.push_back({n->y, n->x, n->x + adv, 0});
        // The pointer is taken after the push, because growing the vector can move the rows. The
        // new row starts with 0 glyphs and the common increment below counts its first one.
        r = &rows.back();
      }
      r->left = std::min(r->left, n->x);
      r->right = std::max(r->right, n->x + adv);
      ++r->glyphs;
    }
    std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.y > b.y; });
    return rows;
  }
};

TEST_F(KeyHelp, ThePageShowsBothColumnsAndTheCentredLines) {
  std::string text = "Keys\n[KEYHELP1]\n";   // a section on line 0 would read as missing
  // Piece by piece: GCC 12 at -O3 sees an overlap in "L" + ... that is not there.
  for (int k = 1; k <= 13; ++k) (text += "L") += std::to_string(k) += "\n";
  text += "[KEYHELP2]\n";
  for (int k = 1; k <= 13; ++k) (text += "R") += std::to_string(k) += "\n";
  // The `&&ingamehelp` escape is replaced by the name of the key bound to that action. The space
  // draws no sprite, so the line comes to five glyphs for "Press" and two for "F1".
  text += "[KEYHELP3]\nTOP\nPress &&ingamehelp\n[CONTROL KEYS]\n";
  // The key names are looked up by key code counted from the top of this section. Just code 59 is
  // called F1, so a wrong lookup would print K and change the glyph count.
  for (int k = 0; k < 256; ++k) text += k == 59 ? "F1\n" : "K\n";
  Load(text);
  ToggleKeyHelp(&gPlayerState);
  EXPECT_NE(gPlayerState.keyHelpShown, 0u);
  const std::vector<Row> rows = Rows();
  // One top line, 13 rows that the two columns share, and one bottom line. Columns at different
  // heights would give more rows.
  ASSERT_EQ(rows.size(), 15u);
  EXPECT_NEAR(rows[0].y, 0.675f, 1e-5f);
  EXPECT_NEAR(rows[0].left + rows[0].right, 0.0f, 1e-5f) << "centred";
  for (int k = 1; k <= 13; ++k) {
    const Row& r = rows[static_cast<size_t>(k)];
    EXPECT_NEAR(r.y, 0.575f - 0.075f * static_cast<float>(k - 1), 1e-5f) << k;
    // The left column starts at -0.8 and the right column ends at 0.8, so the right one is aligned
    // by its end. R10 is wider than R1 and has to start further left.
    EXPECT_NEAR(r.left, -0.8f, 1e-5f) << k;
    EXPECT_NEAR(r.right, 0.8f, 1e-5f) << k;
  }
  EXPECT_NEAR(rows[13].y, -0.325f, 1e-5f);
  EXPECT_NEAR(rows[14].y, -0.45f, 1e-5f);
  // "Press " and the bound key's name, F1, in place of the escape.
  EXPECT_EQ(rows[14].glyphs, 5 + 2);
  EXPECT_NEAR(rows[14].left + rows[14].right, 0.0f, 1e-5f);

  ToggleKeyHelp(&gPlayerState);
  EXPECT_EQ(gPlayerState.keyHelpShown, 0u);
  EXPECT_TRUE(Rows().empty());
  EXPECT_TRUE(HudSprites().empty()) << "nothing else was touched";
}

TEST_F(KeyHelp, MissingSectionsDrawOnlyWhatIsThere) {
  // A missing section is skipped without disturbing the others: the third alone gives its two
  // centred lines, the first alone its 13 rows. Even with no section at all the page counts as
  // shown, so the next toggle closes it.
  struct Case {
    const char* text;
    size_t rows;
  } cases[] = {
      {"x\ny\nz\n[KEYHELP3]\nTOP\nBOTTOM\n", 2},
      {"x\ny\nz\n[KEYHELP1]\nA\nB\nC\nD\nE\nF\nG\nH\nI\nJ\nK\nL\nM\n", 13},
      {"x\ny\nz\n", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Load(c.text);
    gPlayerState.keyHelpShown = 0;
    ToggleKeyHelp(&gPlayerState);
    EXPECT_EQ(Rows().size(), c.rows);
    EXPECT_NE(gPlayerState.keyHelpShown, 0u);
    ToggleKeyHelp(&gPlayerState);
  }
}

TEST_F(KeyHelp, TheShippedPageNamesTheBoundKeys) {
  const std::string bytes = ReadHostFile(std::string(KELDRAVIN_DATA_DIR) + "/Data/Text0.txt");
  Load(bytes);
  ToggleKeyHelp(&gPlayerState);
  const std::vector<Row> rows = Rows();
  ASSERT_EQ(rows.size(), 15u);
  // Screen x runs from -1 to 1, so the real text has to fit with the default key names filled in.
  for (const Row& r : rows) {
    EXPECT_GT(r.left, -1.0f) << r.y;
    EXPECT_LT(r.right, 1.0f) << r.y;
  }
  // Every escape of the two columns names an action: none is drawn as raw "&&".
  for (const char* key : {"[KEYHELP1]", "[KEYHELP2]", "[KEYHELP3]"}) {
    const uint32_t at = FindTextSection(&gTextBank, key, 0);
    ASSERT_NE(at, 0u) << key;
    // The third section has two lines, the columns 13 each. A line starting with a bracket would
    // mean that a section is too short and the count has run into the next heading.
    for (uint32_t k = 1; k <= (std::string(key) == "[KEYHELP3]" ? 2u : 13u); ++k) {
      const char* line = TextLine(&gTextBank, at + k);
      ASSERT_NE(line[0], '[') << key << " " << k;
      // Goes on two characters past each escape, so a line with several is checked in full. A
      // result below the action count means that the name after the escape was recognised.
      for (const char* p = std::strstr(line, "&&"); p; p = std::strstr(p + 2, "&&"))
        EXPECT_LT(MatchControlAction(p + 2), kControlActionCount) << line;
    }
  }
}

}  // namespace
