/*
 * Builds the table that gives each object slot its model file, and answers with the path for a
 * slot number. Build appends names in a fixed order, and a name's position in that order is its
 * slot, so inserting, removing or sorting entries moves the slots after them. ModelSlotNames
 * builds the table once, and ModelSlotPath reads it and then the extra models. The compile-time
 * checks keep object models, glyph runs and extra models from overlapping, and kGlyphRuns
 * describes the glyph slots, which have no path here.
 */
#include "engine/model_slots.h"

#include "engine/font_tables.h"

#include <iterator>
#include <vector>

namespace {

// Each font's run must end before the next font's first slot, so no font overwrites another.
static_assert(CountGlyphs(kTahomaWidthTable) == kTahomaGlyphCount);
static_assert(CountGlyphs(kHeadingWidthTable) == kHeadingGlyphCount);
// 424 + 126 = 550, so slots 550 and 551 stay free before SubTahoma.
static_assert(kTahomaFirstSlot + kTahomaGlyphCount <= kSubTahomaFirstSlot, "Tahoma glyphs run into SubTahoma's slots");
static_assert(kSubTahomaFirstSlot + kTahomaGlyphCount <= kHeadingFirstSlot, "SubTahoma glyphs run into Heading's slots");
// 680 + 88 = 768, the first slot an extra model may take.
static_assert(kHeadingFirstSlot + kHeadingGlyphCount <= kModelSlotCount, "Heading glyphs run past the model table");
static_assert(kObjectSlotCount <= kTahomaFirstSlot, "object models run into the glyph slots");
static_assert(kProgressBarSlot < kObjectSlotCount && kFlareFirstSlot + kFlareCount <= kObjectSlotCount);
// Each extra model in a slot of its own past the glyph runs and inside the table.
constexpr bool ExtraModelsLieApart() {
  for (size_t i = 0; i < std::size(kExtraModels); ++i) {
    const uint32_t slot = kExtraModels[i].slot;
    if (slot < kHeadingFirstSlot + kHeadingGlyphCount || slot >= kModelSlotCount) return false;
    // Comparing with the earlier entries is enough: each pair is met once.
    for (size_t j = 0; j < i; ++j)
      if (kExtraModels[j].slot == slot) return false;
  }
  return true;
}
static_assert(ExtraModelsLieApart(), "an extra model lies in a glyph run, past the table or in another's slot");

// Pads with zeros on the left and never shortens: 25 with 3 digits gives "025", 200 stays "200".
// With digits 1 nothing is padded.
std::string Numbered(const char* stem, int n, int digits) {
  std::string s = std::to_string(n);
  while (static_cast<int>(s.size()) < digits) s = "0" + s;
  return stem + s;
}

// Slot constants in the header such as kHitModelSlot are written by hand and must agree with the
// order here. The entries before "Hit" are 8 flares, 41 weapon names, 11 missiles and 2 mines, 62
// in all, which puts it in slot 62.
std::array<ModelSlotName, kObjectSlotCount> Build() {
  std::vector<ModelSlotName> v;
  auto add = [&](const char* folder, const std::string& name) { v.push_back(ModelSlotName{folder, name}); };
  // Both ends are included, so 1 to 8 adds eight names.
  auto run = [&](const char* folder, const char* stem, int from, int to, int digits = 1) {
    for (int i = from; i <= to; ++i) add(folder, Numbered(stem, i, digits));
  };
  run("Flares", "Flare", 1, 8);
  for (const char* n : {"LaserGlowRed", "LaserGlowOrg", "LaserGlowBlue", "LaserShotRed", "LaserShotRedOrg", "LaserShotYelOrg",
                        "LaserShotYel", "LaserShotBlue", "LaserShotPurple", "CannonMuzzle", "CannonSmoke", "CannonShot",
                        "CannonShotTracer", "PlasmaGlowGreen", "PlasmaGlowCyan", "PlasmaGlowBlue", "PlasmaGlowPurple",
                        "PlasmaGlowRed", "PlasmaTrailGreen", "PlasmaTrailCyan", "PlasmaTrailBlue", "PlasmaTrailPurple",
                        "PlasmaTrailRed", "PlasmaShotGreen", "PlasmaShotCyan", "PlasmaShotBlue", "PlasmaShotPurple",
                        "PlasmaShotRed", "TeslaSpark", "TeslaShot", "AnnihilatorMuzzle", "AnnihilatorShot", "StunShot",
                        "FlamerShot", "FlamerTrail", "FlamerShotPlasma", "FlamerTrailPlasma", "MissileStar",
                        "MissileFlowRed", "MissileFlowBlue", "MissileFlowGreen"})
    add("Weapons", n);
  run("Weapons", "Missile", 1, 11, 2);
  run("Weapons", "Mine", 1, 2, 2);
  add("Explosion", "Hit");
  add("ECM", "ECMFlare");
  add("ECM", "ECMFlareSparkle");
  add("Hoover", "HooverShot");
  run("Hoover", "HooverTrail", 1, 4);
  // The size changes fastest: AsteroidABig is slot 70, AsteroidAMed 71, and AsteroidBBig 74.
  for (const char* letter : {"A", "B", "C", "D"})
    for (const char* size : {"Big", "Med", "Small", "Tiny"}) add("Asteroids", std::string("Asteroid") + letter + size);
  run("Pods", "Cargopod", 1, 6);
  add("Pods", "Lifepod1");
  struct ShipRun {
    const char* stem;
    int count;   // 0: the name alone
  };
  // A count of 1 is not the same as 0: MultiporterMkI becomes "MultiporterMkI1", while Carrier
  // stays "Carrier".
  for (const ShipRun& s : {ShipRun{"CargoStore", 2}, {"GoliathStarcity", 2}, {"TradestationMkI", 2}, {"TradestationMkII", 2},
                           {"TradingPost", 3}, {"PoliceStation", 0}, {"PolicePrison", 0}, {"PirateBase", 3},
                           {"Bulkcarrier", 2}, {"EntrepreneurMkI", 3}, {"EntrepreneurMkII", 3}, {"EntrepreneurMkIII", 3},
                           {"FreightCrawler", 2}, {"FreightWalker", 0}, {"FreightRunner", 0}, {"Intertrader", 4},
                           {"CargoKing", 2}, {"HeavyHauler", 2}, {"MultiporterMkI", 1}, {"MultiporterMkII", 4},
                           {"HighwaymanExplorer", 4}, {"Pelican", 3}, {"SpaceTaxi", 2}, {"TaxiEnforcer", 0},
                           {"Turbine", 6}, {"Dagger", 4}, {"Lightlaser", 2}, {"Biplane", 3}, {"CivilianEnforcer", 2},
                           {"GladiusMkI", 1}, {"GladiusMkII", 6}, {"GladiusMkIII", 5}, {"Glaive", 4}, {"ShadowMoth", 6},
                           {"ShadowCat", 2}, {"WillowWasp", 4}, {"Carrier", 0}, {"BattleStation", 0}, {"LightCarrier", 0},
                           {"Cruiser", 0}, {"Destroyer", 0}, {"RocketMan", 0}, {"Butterfly", 0}, {"Swingback", 0},
                           {"MercenaryEnforcer", 0}, {"Bat1", 0}, {"PoliceEnforcer", 0}, {"DetectiveEnforcer", 0},
                           {"PoliceTransporter", 0}}) {
    if (s.count == 0) add("Ships", s.stem);
    else run("Ships", s.stem, 1, s.count);
  }
  run("Pods", "EscapePod", 1, 4);
  // Not in order of size, and it must not be sorted: Shield025 holds slot 209 and Shield400, the
  // last, slot 231.
  for (int n : {25, 30, 35, 40, 50, 55, 70, 90, 100, 125, 140, 150, 170, 200, 250, 275, 300, 550, 415, 245, 155, 45, 400})
    add("Shields", Numbered("Shield", n, 3));
  for (const char* n : {"TurretPirate", "TurretPolice", "TurretFreight", "TurretEntrepreneur", "TurretMilitary", "TurretTrade"})
    add("Turrets", n);
  for (const char* n : {"SirenBlue", "SirenRed", "SirenYellow"}) add("Sirens", n);
  // Star and flow alternate, so the two models of one number lie side by side: slots 241 and 242
  // for 300.
  for (int p : {300, 600, 900, 1200}) {
    add("Thruster", "ThrustStar" + std::to_string(p));
    add("Thruster", "ThrustFlow" + std::to_string(p));
  }
  // Explosions run 200, 400, 800, 1600, each followed by its spark: 150, 200, 400, 800. The first
  // spark breaks the doubling, hence the special case.
  for (int i = 0; i < 4; ++i) {
    add("Explosion", "Explosion" + std::to_string(200 << i));
    add("Explosion", "Spark" + std::to_string(i == 0 ? 150 : 100 << i));
  }
  // The flares follow the same 150, 200, 400, 800 series, but the crosses are simply numbered 1 to
  // 4.
  for (int i = 0; i < 4; ++i) {
    add("Flares", "HyperFlare" + std::to_string(i == 0 ? 150 : 100 << i));
    add("Flares", "HyperCross" + std::to_string(i + 1));
  }
  add("Intro", "ScreenWhite");
  // The three green boxes come first, in slots 266 to 268, then the three red ones.
  for (const char* colour : {"Green", "Red"})
    for (const char* box : {"HUDGyroBox", "HUDNavBox", "HUDTargetBox"}) add("HUD", std::string(box) + colour);
  add("HUD", "HUDDockingRing");
  run("HUD", "HUDGeneratorCharge", 1, 4);
  add("HUD", "HUDHyperdriveCharge");
  add("HUD", "HUDAlertRed");
  add("HUD", "HUDAlertYellow");
  add("HUD", "Radar");
  run("HUD", "RadarBlip", 1, 4);
  run("HUD", "Sweep", 0, 17, 2);
  // These two stand in reverse: slot 303 holds Sweep19 and slot 304 Sweep18. For the other sweeps
  // the slot is 285 plus the number, so code that goes from a number to a slot must allow for the
  // pair.
  add("HUD", "Sweep19");
  add("HUD", "Sweep18");
  run("HUD", "Sweep", 20, 63, 2);
  // The four directions lie together for each number: N1, E1, S1, W1 in slots 349 to 352, then N2
  // in 353.
  for (int k = 1; k <= 3; ++k)
    for (const char* d : {"N", "E", "S", "W"}) add("HUD", std::string("HUDDamage") + d + std::to_string(k));
  add("HUD", "HUDDamageShield");
  for (const char* n : {"BackdropCockpit", "MousePointer", "MouseGlow", "Window32x24", "SubWindow18x9", "SubWindow16x5",
                        "Icon0100x0100LeftOff", "Icon0100x0100LeftOn", "Icon0100x0100RightOff", "Icon0100x0100RightOn",
                        "IconScrollUpOff", "IconScrollUpOn", "IconScrollDownOff", "IconScrollDownOn", "Icon0200x0100Off",
                        "Icon0200x0100On", "Icon0400x0100Off", "Icon0400x0100On", "Icon0600x0100Off", "Icon0600x0100On",
                        "Icon0800x0100Off", "Icon0800x0100On", "Icon1200x0100Off", "Icon1200x0100On", "Icon1600x0100Off",
                        "Icon1600x0100On", "Icon2050x0200Off", "Icon2050x0200On", "IconSub0400x0100Off",
                        "IconSub0400x0100On"})
    add("Icons", n);
  for (const char* n : {"GalaxyBackdrop", "GalaxyUnexplored", "GalaxySector", "GalaxyPlayer", "GalaxyTarget", "GalaxyAsteroids",
                        "GalaxyShip", "GalaxyBase", "GalaxyPoliceBase", "GalaxyPirateBase", "GalaxyNebula"})
    add("Map", n);
  add("Clouds", "Stars");
  run("Clouds", "Clouds", 1, 4);
  run("Clouds", "NebulaRear", 1, 4);
  run("Clouds", "NebulaFore", 1, 4);
  for (const char* n : {"IntroTunnelThin", "IntroTunnel", "IntroFlare", "IntroGlowBack", "IntroGlowFront", "IntroTitle",
                        "Progress1", "Progress2"})
    add("Intro", n);
  std::array<ModelSlotName, kObjectSlotCount> out{};
  // Bounded by both sizes, so a list of the wrong length cannot write past the table. A list that
  // is too short leaves the last folders null.
  for (size_t i = 0; i < out.size() && i < v.size(); ++i) out[i] = v[i];
  // A miscounted run would shift every later slot: make that impossible to miss.
  if (v.size() != kObjectSlotCount) out[0].name = "SLOT_TABLE_MISCOUNTED_" + std::to_string(v.size());
  return out;
}

}  // namespace


// Built on the first call and kept until the program ends, so references to its entries stay
// valid. Being a local static, it can also be used while other globals are still being
// initialised.
const std::array<ModelSlotName, kObjectSlotCount>& ModelSlotNames() {
  static const std::array<ModelSlotName, kObjectSlotCount> table = Build();
  return table;
}

// Slot 62 gives Objects\Explosion\Hit.hec and slot 768 gives Objects\Icons\SubWindow16x5Title.hec.
std::string ModelSlotPath(uint32_t slot) {
  if (slot < kObjectSlotCount) {
    const ModelSlotName& n = ModelSlotNames()[slot];
    return std::string("Objects\\") + n.folder + "\\" + n.name + ".hec";
  }
  for (const ExtraModel& e : kExtraModels)
    if (e.slot == slot) return std::string("Objects\\") + e.folder + "\\" + e.name + ".hec";
  // Glyph slots such as 424 end here too, as do free slots such as 550, so callers must check for
  // an empty path.
  return "";
}

// The first two runs point to the same width table and so must have the same glyph count; only
// folder and first slot differ.
const GlyphRun kGlyphRuns[kGlyphRunCount] = {
    {"Fonts\\Tahoma\\", kTahomaWidthTable.data(), kTahomaFirstSlot, kTahomaGlyphCount},
    {"Fonts\\SubTahoma\\", kTahomaWidthTable.data(), kSubTahomaFirstSlot, kTahomaGlyphCount},
    {"Fonts\\Heading\\", kHeadingWidthTable.data(), kHeadingFirstSlot, kHeadingGlyphCount},
};
