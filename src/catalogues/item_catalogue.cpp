// The contents of the item catalogue: every item of the game as a row of one table per type,
// appended to gItemList in ascending id order.
#include <cstdio>
#include <iterator>
#include <string_view>

#include "catalogues/item_defs.h"
#include "catalogues/section_index.h"
#include "engine/effects.h"
#include "engine/messages.h"
#include "engine/text_bank.h"

namespace {

// A model or effect column that names nothing.
constexpr int32_t kNo = -1;

// Three weights that AppendItem copies to stockWeight[0], [1] and [2] in this order. The rows fill
// them by position, so swapping two members would compile and quietly move the figures of each row
// to another place.
struct Stock {
  int32_t trade, police, pirate;
};

// One weapon's figures, filled by position, so a member added or moved here shifts the columns of
// kWeapons. Forward and turret weapons share the table, which is why type is a column; the other
// tables hold one type each and their Append functions pass it as a constant. Models, effects and
// sounds sit at the same index of kWeaponLooks.
struct WeaponRow {
  uint32_t id;
  // Becomes the section header in the text bank: RFLASER is looked up as [ITEM RFLASER]. Keys may
  // repeat, and ids 200 to 203 share one key and therefore one text line, so the id and not the
  // key identifies an item.
  const char* key;
  uint32_t type;
  int32_t size, price;
  Stock stock;
  // A stun of -1 appears on ids 400 and 450; the other weapons have 0.
  int32_t energy, life, damage, stun, reload;
  // In these rows range equals life times speed: 40 * 0.3 = 12 for id 100, 140 * 0.1 = 14 for id
  // 500. Both figures are copied as written and nothing here compares them, so a change to one
  // calls for reworking the other by hand.
  float range, speed;
  // Holds 0 or -1. The -1 rows are ids 103, 106 and 800 to 802, and AppendMissiles stores the same
  // -1 for its items.
  int32_t explodes;
};

// Forward and turret weapons, types 4 and 5 interleaved by id.
constexpr WeaponRow kWeapons[] = {
    // id, key, type, size, price, stock, energy, life, damage, stun, reload, range, speed, explodes
    {100, "M2MACHINEGUN", 4, 1, 1000, {50, 0, 50}, 0, 40, 6, 0, 4, 12.0f, 0.3f, 0},
    {101, "CANNON", 4, 2, 2750, {50, 0, 50}, 0, 40, 10, 0, 6, 12.0f, 0.3f, 0},
    {102, "MINIGUN", 4, 4, 12500, {25, 0, 25}, 0, 40, 6, 0, 3, 12.0f, 0.3f, 0},
    {103, "MORPHIUSARTILLERY", 4, 9, 9500, {25, 0, 50}, 0, 50, 80, 0, 75, 15.0f, 0.3f, -1},
    {104, "M1MACHINEGUN", 4, 1, 1000, {1, 0, 1}, 0, 40, 5, 0, 5, 12.0f, 0.3f, 0},
    {105, "P9MINIGUN", 4, 4, 725000, {25, 0, 5}, 0, 40, 8, 0, 3, 12.0f, 0.3f, 0},
    {106, "THANATOSARTILLERY", 4, 12, 50000, {25, 0, 50}, 0, 50, 160, 0, 75, 15.0f, 0.3f, -1},
    {150, "TURRETMACHINEGUN", 5, 1, 2000, {50, 0, 50}, 0, 40, 5, 0, 5, 12.0f, 0.3f, 0},
    {200, "RFLASER", 4, 4, 8000, {25, 0, 25}, 26, 48, 25, 0, 12, 12.0f, 0.25f, 0},
    {201, "RFLASER", 4, 9, 18000, {25, 0, 25}, 34, 48, 40, 0, 12, 12.0f, 0.25f, 0},
    {202, "RFLASER", 4, 16, 32000, {25, 0, 25}, 42, 48, 55, 0, 12, 12.0f, 0.25f, 0},
    {203, "RFLASER", 4, 25, 50000, {25, 0, 25}, 50, 48, 70, 0, 12, 12.0f, 0.25f, 0},
    {250, "TURRETRFLASER", 5, 4, 8000, {25, 0, 25}, 26, 48, 25, 0, 12, 12.0f, 0.25f, 0},
    {251, "TURRETRFLASER", 5, 9, 18000, {25, 0, 25}, 34, 48, 40, 0, 12, 12.0f, 0.25f, 0},
    {252, "TURRETRFLASER", 5, 16, 32000, {25, 0, 25}, 42, 48, 55, 0, 12, 12.0f, 0.25f, 0},
    {253, "TURRETRFLASER", 5, 25, 50000, {25, 0, 25}, 50, 48, 70, 0, 12, 12.0f, 0.25f, 0},
    {300, "PHASER", 4, 36, 72000, {25, 0, 10}, 116, 48, 170, 0, 24, 12.0f, 0.25f, 0},
    {301, "PHASER", 4, 49, 98000, {25, 0, 10}, 132, 48, 200, 0, 24, 12.0f, 0.25f, 0},
    {400, "KR9STUNGUN", 4, 4, 25000, {5, 50, 5}, 40, 60, 12, -1, 14, 12.0f, 0.2f, 0},
    {450, "TURRETKR9STUNGUN", 5, 4, 25000, {5, 50, 5}, 40, 60, 12, -1, 14, 12.0f, 0.2f, 0},
    {500, "SIMTEXPLASMA", 4, 5, 15000, {25, 0, 25}, 32, 140, 20, 0, 8, 14.0f, 0.1f, 0},
    {501, "SIMTEXPLASMA", 4, 5, 60000, {25, 0, 25}, 38, 140, 30, 0, 8, 14.0f, 0.1f, 0},
    {502, "SIMTEXPLASMA", 4, 5, 135000, {25, 0, 25}, 44, 140, 40, 0, 8, 14.0f, 0.1f, 0},
    {503, "SIMTEXPLASMA", 4, 5, 240000, {25, 0, 25}, 50, 140, 50, 0, 8, 14.0f, 0.1f, 0},
    {504, "SIMTEXPLASMA", 4, 5, 375000, {25, 0, 25}, 56, 140, 60, 0, 8, 14.0f, 0.1f, 0},
    {550, "TURRETSIMTEXPLASMA", 5, 5, 15000, {25, 0, 25}, 32, 140, 20, 0, 8, 14.0f, 0.1f, 0},
    {551, "TURRETSIMTEXPLASMA", 5, 5, 60000, {25, 0, 25}, 38, 140, 30, 0, 8, 14.0f, 0.1f, 0},
    {552, "TURRETSIMTEXPLASMA", 5, 5, 135000, {25, 0, 25}, 44, 140, 40, 0, 8, 14.0f, 0.1f, 0},
    {553, "TURRETSIMTEXPLASMA", 5, 5, 240000, {25, 0, 25}, 50, 140, 50, 0, 8, 14.0f, 0.1f, 0},
    {554, "TURRETSIMTEXPLASMA", 5, 5, 375000, {25, 0, 25}, 56, 140, 60, 0, 8, 14.0f, 0.1f, 0},
    {600, "DD19FLAMER", 4, 12, 80000, {5, 0, 25}, 10, 16, 10, 0, 2, 2.0f, 0.125f, 0},
    {601, "RPXPLASMATHROWER", 4, 16, 400000, {5, 0, 25}, 14, 16, 20, 0, 2, 2.0f, 0.125f, 0},
    {700, "POSITRONTESLAEVAPORATOR", 4, 150, 2750000, {1, 1, 1}, 16, 50, 100, 0, 2, 10.0f, 0.2f, 0},
    {701, "TRIQUOQUARICANNIHILATOR", 4, 150, 4425000, {1, 1, 1}, 20, 30, 150, 0, 2, 9.0f, 0.3f, 0},
    {800, "R1ROCKETS", 4, 6, 10000, {20, 0, 20}, 0, 100, 30, 0, 25, 10.0f, 0.1f, -1},
    {801, "R3ROCKETS", 4, 6, 15000, {20, 0, 20}, 0, 100, 40, 0, 25, 10.0f, 0.1f, -1},
    {802, "SOLVAXROCKETS", 4, 6, 21500, {20, 0, 20}, 0, 100, 50, 0, 25, 10.0f, 0.1f, -1},
};

// The look of the weapon at the same index in kWeapons. AppendWeapons joins the two tables by
// position; the id is never copied to an item and is there for LooksMatchWeapons to compare at
// compile time.
struct WeaponLookRow {
  uint32_t id;
  // Slot numbers, not pointers, because the table is a compile-time constant; AppendWeapons
  // resolves them with ModelOfSlot and EffectDefinitionAt. kNo goes through the same calls without
  // a check, so both have to accept -1.
  int32_t flashModel, flashEffect;
  float flashFade;
  int32_t shotModel, shotEffect, trailModel, trailEffect;
  // Copied as plain numbers to loopSound, stopSound and sound. They are unsigned, so kNo cannot be
  // written in these columns: a braced row would refuse -1 as a narrowing conversion.
  uint32_t loop, stop, sound;
};

// Their models, effects and sounds, row for row.
constexpr WeaponLookRow kWeaponLooks[] = {
    // id, flash model, flash effect, flash fade, shot model, shot effect, trail model, trail effect, loop, stop, sound
    {100, 17, 1, -0.25f, 19, kNo, kNo, kNo, 0, 8, 6},
    {101, 17, 1, -0.25f, 19, kNo, kNo, kNo, 0, 0, 9},
    {102, 17, 1, -1.0f, 19, kNo, kNo, kNo, 11, 14, 12},
    {103, 17, 2, -0.2f, 19, kNo, kNo, kNo, 0, 0, 15},
    {104, 17, 1, -0.25f, 19, kNo, kNo, kNo, 0, 8, 6},
    {105, 17, 1, -1.0f, 19, kNo, kNo, kNo, 11, 14, 12},
    {106, 17, 2, -0.2f, 19, kNo, kNo, kNo, 0, 0, 15},
    {150, 17, 1, -0.25f, 19, kNo, kNo, kNo, 0, 8, 6},
    {200, 8, kNo, -0.25f, 11, 3, kNo, kNo, 0, 0, 17},
    {201, 8, kNo, -0.25f, 12, 4, kNo, kNo, 0, 0, 17},
    {202, 9, kNo, -0.25f, 13, 5, kNo, kNo, 0, 0, 17},
    {203, 9, kNo, -0.25f, 14, 6, kNo, kNo, 0, 0, 17},
    {250, 8, kNo, -0.25f, 11, 3, kNo, kNo, 0, 0, 17},
    {251, 8, kNo, -0.25f, 12, 4, kNo, kNo, 0, 0, 17},
    {252, 9, kNo, -0.25f, 13, 5, kNo, kNo, 0, 0, 17},
    {253, 9, kNo, -0.25f, 14, 6, kNo, kNo, 0, 0, 17},
    {300, 10, kNo, -0.25f, 15, 7, kNo, kNo, 0, 0, 19},
    {301, 9, kNo, -0.25f, 16, 8, kNo, kNo, 0, 0, 19},
    {400, 10, kNo, -0.25f, 40, 14, kNo, kNo, 0, 0, 21},
    {450, 10, kNo, -0.25f, 40, 14, kNo, kNo, 0, 0, 21},
    {500, 21, kNo, -0.1f, 31, 9, kNo, kNo, 0, 25, 23},
    {501, 22, kNo, -0.1f, 32, 10, kNo, kNo, 0, 25, 23},
    {502, 23, kNo, -0.1f, 33, 11, kNo, kNo, 0, 25, 23},
    {503, 24, kNo, -0.1f, 34, 12, kNo, kNo, 0, 25, 23},
    {504, 25, kNo, -0.1f, 35, 13, kNo, kNo, 0, 25, 23},
    {550, 21, kNo, -0.1f, 31, 9, kNo, kNo, 0, 25, 23},
    {551, 22, kNo, -0.1f, 32, 10, kNo, kNo, 0, 25, 23},
    {552, 23, kNo, -0.1f, 33, 11, kNo, kNo, 0, 25, 23},
    {553, 24, kNo, -0.1f, 34, 12, kNo, kNo, 0, 25, 23},
    {554, 25, kNo, -0.1f, 35, 13, kNo, kNo, 0, 25, 23},
    {600, kNo, kNo, 0.0f, 41, 17, kNo, kNo, 26, 27, 0},
    {601, kNo, kNo, 0.0f, 43, 18, kNo, kNo, 28, 29, 0},
    {700, 36, kNo, -1.0f, 37, 16, kNo, kNo, 30, 0, 0},
    {701, 38, kNo, -1.0f, 39, 15, kNo, kNo, 31, 0, 0},
    {800, 45, 2, -0.1f, 50, kNo, 45, 19, 0, 0, 32},
    {801, 45, 2, -0.1f, 50, kNo, 45, 20, 0, 0, 32},
    {802, 45, 2, -0.1f, 51, kNo, 45, 21, 0, 0, 32},
};

// The figures that differ between missiles. What all of them share, such as the launch flash and
// the explodes value, is added by AppendMissiles. There is no column for energy, reload or range,
// so those fields keep the value NewItemDef gives them.
struct MissileRow {
  uint32_t id;
  const char* key;
  int32_t size, price;
  Stock stock;
  int32_t life, damage, stun, hardening;
  // A homing of 0 marks the torpedoes and mines, ids 903, 908, 914, 915, 916 and 918; the other
  // rows use multiples of 512, from 512 to 2048. The speed also decides hitRangeSq through
  // HitRangeSq, so a new speed should get an entry in kHitRangeSquares if its decimal square
  // matters.
  float speed, homing;
  // Does double duty: kNo here is also how AppendMissiles recognises a mine, which changes the
  // trail model and the sound as well. Giving ids 914 or 918 an effect would make them missiles in
  // those respects, and removing the effect from another row would make that one a mine.
  int32_t shotModel, trailEffect;
};

// Missiles, torpedoes and mines (type 6).
constexpr MissileRow kMissiles[] = {
    // id, key, size, price, stock, life, damage, stun, hardening, speed, homing, shot model, trail effect
    {900, "KUZAIM-1MISSILE", 1, 1500, {15, 0, 15}, 1000, 300, 0, 0, 0.1f, 512.0f, 50, 19},
    {901, "SWINGBLADEMISSILE", 1, 1000, {15, 0, 15}, 1000, 150, 0, 0, 0.1f, 1536.0f, 52, 20},
    {902, "E1STUNMISSILE", 1, 3000, {15, 25, 0}, 1500, 150, -1, 0, 0.1f, 1024.0f, 53, 20},
    {903, "RAZORT1TORPEDO", 1, 1000, {15, 0, 15}, 1000, 200, 0, 0, 0.1f, 0.0f, 54, 19},
    {904, "LOCKBACKDD2MISSILE", 1, 2000, {15, 0, 15}, 1000, 250, 0, 0, 0.1f, 2048.0f, 55, 21},
    {905, "TIGERMISSILE", 1, 1500, {15, 0, 15}, 1000, 150, 0, 1, 0.1f, 1024.0f, 51, 21},
    {906, "LOCKBACKDD4MISSILE", 1, 3000, {15, 0, 15}, 1000, 300, 0, 1, 0.1f, 2048.0f, 55, 19},
    {907, "EAGLEMISSILE", 1, 2000, {15, 0, 15}, 1000, 200, 0, 1, 0.1f, 1024.0f, 51, 20},
    {908, "RAZORT2TORPEDO", 2, 2000, {15, 0, 15}, 1250, 400, 0, 1, 0.08f, 0.0f, 54, 20},
    {909, "ELEMENTALMISSILE", 1, 1500, {15, 0, 15}, 2000, 200, 0, 1, 0.1f, 512.0f, 56, 19},
    {910, "SKYFORCEMISSILE", 1, 1500, {15, 0, 5}, 1000, 150, 0, 2, 0.1f, 1024.0f, 56, 20},
    {911, "KUZAIM-4MISSILE", 1, 2000, {15, 0, 5}, 1000, 250, 0, 2, 0.1f, 512.0f, 50, 20},
    {912, "IKOVMISSILE", 1, 3500, {15, 0, 5}, 1000, 300, 0, 2, 0.1f, 1536.0f, 49, 19},
    {913, "IKOXMISSILE", 1, 4000, {15, 0, 5}, 1000, 300, 0, 2, 0.1f, 2048.0f, 49, 20},
    {914, "ZORELJ6MINE", 3, 2500, {15, 0, 5}, 2500, 600, 0, 2, 0.002f, 0.0f, 60, kNo},
    {915, "QUIMB9TORPEDO", 3, 3500, {15, 0, 5}, 1750, 500, 0, 2, 0.06f, 0.0f, 59, 19},
    {916, "ANEMONICTORPEDO", 4, 6000, {15, 0, 5}, 1750, 600, 0, 2, 0.06f, 0.0f, 58, 20},
    {917, "SWORDFISHMISSILE", 1, 5000, {15, 0, 5}, 2000, 350, 0, 2, 0.1f, 2048.0f, 56, 21},
    {918, "ZORELJ7MINE", 4, 3500, {15, 0, 5}, 2500, 800, 0, 3, 0.002f, 0.0f, 61, kNo},
    {919, "PANTHERMISSILE", 1, 2500, {15, 0, 5}, 2000, 250, 0, 3, 0.1f, 1024.0f, 51, 19},
    {920, "STARBLADEMISSILE", 1, 3000, {15, 0, 5}, 1000, 300, 0, 3, 0.1f, 1536.0f, 52, 21},
    {921, "VOSTIXVIIMISSILE", 1, 3000, {15, 0, 5}, 1000, 200, 0, 3, 0.1f, 2048.0f, 57, 21},
    {922, "IKOCMISSILE", 1, 8500, {15, 0, 5}, 1000, 350, 0, 4, 0.1f, 2048.0f, 49, 21},
    {923, "E2STUNMISSILE", 2, 8000, {15, 25, 0}, 1500, 400, -1, 2, 0.1f, 512.0f, 53, 21},
};

// One utility beam. What sets the beams apart in kind is carried by bits in beamFlags, as all ten
// rows get the same item type.
struct BeamRow {
  uint32_t id;
  const char* key;
  int32_t size, price;
  Stock stock;
  int32_t energy, pullSize;
  // A set of bits that can be combined: 0x0a on id 2005 is 0x02 with 0x08, and 0x05 on id 2008 is
  // 0x04 with 0x01. A new beam can mix existing bits without a new type.
  uint32_t beamFlags;
  float alpha;
  int32_t pulse;
  float fade;
  int32_t model, effect;
  float beamSpeed;
  uint32_t sound;
};

// Utility beams (type 12).
constexpr BeamRow kBeams[] = {
    // id, key, size, price, stock, energy, pullSize, beamFlags, alpha, pulse, fade, model, effect, beamSpeed, sound
    {2000, "L1TRACTOR", 4, 1000, {20, 20, 10}, 0, 0, 0x00, 1.0f, 4, -0.075f, 69, 31, 0.05f, 45},
    {2001, "L2JUNKVAPORISER", 2, 1000, {10, 10, 25}, 0, 10, 0x00, 1.0f, 4, -0.075f, 69, 31, 0.05f, 45},
    {2002, "X4SCOOP", 4, 2000, {25, 0, 25}, 0, 10, 0x04, 0.8f, 4, -0.05f, 65, 30, 0.05f, 48},
    {2003, "VOSTIV1MANTRAP", 4, 4000, {10, 20, 20}, 0, 10, 0x01, 1.0f, 4, -0.075f, 65, 28, 0.05f, 47},
    {2004, "MEATMASTER1000", 4, 2000, {0, 0, 20}, 0, 10, 0x02, 1.0f, 4, -0.075f, 65, 29, 0.05f, 47},
    {2005, "MINEMASTER1000", 4, 2000, {20, 0, 0}, 0, 10, 0x0a, 1.0f, 6, -0.075f, 67, 29, 0.05f, 46},
    {2006, "MINEMASTER3000", 20, 8000, {15, 0, 0}, 0, 25, 0x0a, 1.0f, 6, -0.075f, 67, 29, 0.05f, 46},
    {2007, "MICROMAGESCOOP", 1, 75000, {20, 0, 20}, 0, 5, 0x04, 0.8f, 4, -0.05f, 65, 30, 0.05f, 48},
    {2008, "GRANTIKPROKSCOOP", 4, 75000, {20, 0, 20}, 0, 10, 0x05, 1.0f, 4, -0.075f, 69, 31, 0.05f, 48},
    {2009, "VOSTIV2MANTRAP", 2, 75000, {10, 20, 20}, 0, 10, 0x01, 1.0f, 3, -0.075f, 65, 28, 0.05f, 47},
};

// One generator with its three energy marks written out. In ids 2100 to 2106 they are a quarter, a
// half and three quarters of capacity, as 1280 gives 320, 640 and 960. Id 2107 has a capacity of
// 1073741824 and all three marks at 0, so computing them from capacity would change that row.
struct GeneratorRow {
  uint32_t id;
  const char* key;
  // Handed to the item unchanged. The rows with 1 are those with stock 0, 0, 0. The flags matter
  // outside this table too: the default sizes in DeriveHullDefaults pass over items that carry
  // kItemFixed, so editing them can change what a hull gets.
  uint32_t flags;
  // For ids 2100 to 2105 price is 2275 times size, and capacity is 256 times the square root of
  // size: size 9 gives 20475 and 768.
  int32_t size, price;
  Stock stock;
  int32_t capacity, low, half, threeQuarter;
};

// Generators (type 9).
constexpr GeneratorRow kGenerators[] = {
    // id, key, flags, size, price, stock, capacity, low, half, three-quarter
    {2100, "COREGENERATOR", 0, 1, 2275, {20, 0, 20}, 256, 64, 128, 192},
    {2101, "COREGENERATOR", 0, 4, 9100, {20, 0, 20}, 512, 128, 256, 384},
    {2102, "COREGENERATOR", 0, 9, 20475, {20, 0, 20}, 768, 192, 384, 576},
    {2103, "COREGENERATOR", 0, 16, 36400, {20, 0, 20}, 1024, 256, 512, 768},
    {2104, "COREGENERATOR", 0, 25, 56875, {20, 0, 20}, 1280, 320, 640, 960},
    {2105, "COREGENERATOR", 0, 36, 81900, {20, 0, 20}, 1536, 384, 768, 1152},
    {2106, "CAPSTANGENERATOR", 1, 1, 0, {0, 0, 0}, 512, 128, 256, 384},
    {2107, "EVERLASTGENERATOR", 1, 36, 81900, {0, 0, 0}, 1073741824, 0, 0, 0},
};

// One thruster. For the series rows size is more than the room it takes: SeriesThrust computes the
// thrust from it, so changing a size there changes the engine's strength as well.
struct ThrusterRow {
  uint32_t id;
  const char* key;
  uint32_t flags;
  int32_t size, price;
  Stock stock;
  // Takes effect just for ids 2200 and 2219 to 2222, whose keys SeriesThrust does not know. In the
  // other rows the computed value is used, and editing this figure changes nothing but the table.
  float thrust;   // to six digits; the four series compute theirs (SeriesThrust)
  int32_t flameModel, flameEffect;
  uint32_t sound;
};

// Thrusters (type 8).
constexpr ThrusterRow kThrusters[] = {
    // id, key, flags, size, price, stock, thrust, flame model, flame effect, sound
    {2200, "TL-1THRUSTER", 0, 1, 2000, {5, 0, 5}, 0.04f, 241, 23, 36},
    {2201, "VLSERIESTHRUSTER", 0, 2, 4000, {5, 0, 5}, 0.1f, 241, 23, 36},
    {2202, "VLSERIESTHRUSTER", 0, 3, 6000, {5, 0, 5}, 0.109091f, 241, 23, 36},
    {2203, "VLSERIESTHRUSTER", 0, 4, 8000, {5, 0, 5}, 0.118182f, 243, 24, 37},
    {2204, "VLSERIESTHRUSTER", 0, 5, 10000, {5, 0, 5}, 0.127273f, 243, 24, 37},
    {2205, "VLSERIESTHRUSTER", 0, 6, 12000, {5, 0, 5}, 0.136364f, 243, 24, 37},
    {2206, "VLSERIESTHRUSTER", 0, 7, 14000, {5, 0, 5}, 0.145455f, 245, 25, 37},
    {2207, "VLSERIESTHRUSTER", 0, 8, 16000, {5, 0, 5}, 0.154545f, 245, 25, 37},
    {2208, "VLSERIESTHRUSTER", 0, 9, 18000, {5, 0, 5}, 0.163636f, 245, 25, 37},
    {2209, "IDIOMTHRUSTER", 0, 10, 22500, {5, 0, 5}, 0.172727f, 243, 24, 38},
    {2210, "IDIOMTHRUSTER", 0, 20, 45000, {5, 0, 5}, 0.263636f, 247, 26, 39},
    {2211, "IDIOMTHRUSTER", 0, 30, 67500, {5, 0, 5}, 0.354545f, 247, 26, 39},
    {2212, "IDIOMTHRUSTER", 0, 40, 90000, {5, 0, 5}, 0.445455f, 247, 26, 39},
    {2213, "IDIOMTHRUSTER", 0, 50, 112500, {5, 0, 5}, 0.536364f, 247, 26, 39},
    {2214, "IDIOMTHRUSTER", 0, 60, 135000, {5, 0, 5}, 0.627273f, 247, 26, 39},
    {2215, "IDIOMTHRUSTER", 0, 70, 157500, {5, 0, 5}, 0.718182f, 247, 26, 39},
    {2216, "IDIOMTHRUSTER", 0, 80, 180000, {5, 0, 5}, 0.809091f, 247, 26, 39},
    {2217, "IDIOMTHRUSTER", 0, 90, 202500, {5, 0, 5}, 0.9f, 247, 26, 39},
    {2218, "IDIOMTHRUSTER", 0, 100, 225000, {5, 0, 5}, 0.990909f, 247, 26, 39},
    {2219, "NITROXIXENGINE", 1, 2, 0, {0, 0, 0}, 0.125f, 242, 23, 38},
    {2220, "SUNSPEARX1DRIVE", 0, 1, 17500, {2, 0, 2}, 0.1f, 241, 23, 38},
    {2221, "IONSHOCKWAVETHRUSTER", 1, 1, 0, {0, 0, 0}, 0.06f, 241, 23, 37},
    {2222, "CAPSTAN1THRUSTER", 1, 1, 0, {0, 0, 0}, 0.03f, 242, 23, 36},
    {2223, "XLSERIESTHRUSTER", 0, 2, 8000, {5, 0, 5}, 0.125f, 241, 23, 36},
    {2224, "XLSERIESTHRUSTER", 0, 3, 12000, {5, 0, 5}, 0.136364f, 241, 23, 36},
    {2225, "XLSERIESTHRUSTER", 0, 4, 16000, {5, 0, 5}, 0.147727f, 243, 24, 37},
    {2226, "XLSERIESTHRUSTER", 0, 5, 20000, {5, 0, 5}, 0.159091f, 243, 24, 37},
    {2227, "XLSERIESTHRUSTER", 0, 6, 24000, {5, 0, 5}, 0.170455f, 243, 24, 37},
    {2228, "XLSERIESTHRUSTER", 0, 7, 28000, {5, 0, 5}, 0.181818f, 245, 25, 37},
    {2229, "XLSERIESTHRUSTER", 0, 8, 32000, {5, 0, 5}, 0.193182f, 245, 25, 37},
    {2230, "XLSERIESTHRUSTER", 0, 9, 36000, {5, 0, 5}, 0.204545f, 245, 25, 37},
    {2231, "SAUROSTHRUSTER", 0, 10, 55000, {5, 0, 5}, 0.252727f, 244, 24, 38},
    {2232, "SAUROSTHRUSTER", 0, 20, 110000, {5, 0, 5}, 0.343636f, 248, 26, 39},
    {2233, "SAUROSTHRUSTER", 0, 30, 165000, {5, 0, 5}, 0.434545f, 248, 26, 39},
    {2234, "SAUROSTHRUSTER", 0, 40, 220000, {5, 0, 5}, 0.525455f, 248, 26, 39},
    {2235, "SAUROSTHRUSTER", 0, 50, 275000, {5, 0, 5}, 0.616364f, 248, 26, 39},
    {2236, "SAUROSTHRUSTER", 0, 60, 330000, {5, 0, 5}, 0.707273f, 248, 26, 39},
    {2237, "SAUROSTHRUSTER", 0, 70, 385000, {5, 0, 5}, 0.798182f, 248, 26, 39},
    {2238, "SAUROSTHRUSTER", 0, 80, 440000, {5, 0, 5}, 0.889091f, 248, 26, 39},
    {2239, "SAUROSTHRUSTER", 0, 90, 495000, {5, 0, 5}, 0.98f, 248, 26, 39},
    {2240, "SAUROSTHRUSTER", 0, 100, 550000, {5, 0, 5}, 1.07091f, 248, 26, 39},
};

// One shield. Size grows with the square of strength: 100 takes size 4, 200 takes 16 and 1000
// takes 400, so doubling the strength needs four times the size. Price is 2500 times size in each
// row, which makes strength 300 at size 36 cost 90000.
struct ShieldRow {
  uint32_t id;
  const char* key;
  int32_t size, price;
  Stock stock;
  int32_t strength;
};

// Shields (type 10).
constexpr ShieldRow kShields[] = {
    // id, key, size, price, stock, strength
    {2300, "TETRONSHIELD", 4, 10000, {15, 10, 10}, 100},
    {2301, "TETRONSHIELD", 16, 40000, {15, 10, 10}, 200},
    {2302, "TETRONSHIELD", 36, 90000, {15, 10, 10}, 300},
    {2303, "TETRONSHIELD", 64, 160000, {15, 10, 10}, 400},
    {2304, "TETRONSHIELD", 100, 250000, {15, 10, 10}, 500},
    {2305, "TETRONSHIELD", 144, 360000, {15, 10, 10}, 600},
    {2306, "TETRONSHIELD", 196, 490000, {15, 10, 10}, 700},
    {2307, "TETRONSHIELD", 256, 640000, {15, 10, 10}, 800},
    {2308, "TETRONSHIELD", 324, 810000, {15, 10, 10}, 900},
    {2309, "TETRONSHIELD", 400, 1000000, {15, 10, 10}, 1000},
};

// One armour material. The rows all have size 1, so they differ in key, price and armourPoints,
// which climb from 5 to 20 in steps of 5.
struct ArmourRow {
  uint32_t id;
  const char* key;
  int32_t size, price;
  Stock stock;
  int32_t armourPoints;
};

// Armour (type 3).
constexpr ArmourRow kArmour[] = {
    // id, key, size, price, stock, armourPoints
    {2400, "PLASTEELARMOUR", 1, 750, {25, 25, 25}, 5},
    {2401, "TRANSLUTEXARMOUR", 1, 1880, {25, 25, 25}, 10},
    {2402, "NEOLYTEARMOUR", 1, 4500, {25, 25, 25}, 15},
    {2403, "CARBIDIUMARMOUR", 1, 11250, {25, 25, 25}, 20},
};

struct RadarRow {
  uint32_t id;
  const char* key;
  int32_t size, price;
  Stock stock;
  // The second figure is the square of the first, 22 and 484 for id 2502, and AppendRadars copies
  // both without comparing them. Whoever changes a range has to change its square too. Price
  // follows the square at 15 times: 15 * 484 = 7260.
  float radarRange, radarRangeSq;
  uint32_t sound;
};

// Radars (type 14).
constexpr RadarRow kRadars[] = {
    // id, key, size, price, stock, radarRange, radarRangeSq, sound
    {2500, "T1RADAR", 1, 1500, {15, 0, 25}, 10.0f, 100.0f, 40},
    {2501, "R10RADAR", 1, 3840, {15, 0, 25}, 16.0f, 256.0f, 40},
    {2502, "T4RADAR", 1, 7260, {15, 25, 25}, 22.0f, 484.0f, 40},
    {2503, "HUNTERRADAR", 1, 11760, {15, 0, 25}, 28.0f, 784.0f, 40},
    {2504, "R20RADAR", 1, 17340, {15, 0, 25}, 34.0f, 1156.0f, 40},
    {2505, "MAELSTROMRADAR", 2, 24000, {15, 0, 0}, 40.0f, 1600.0f, 40},
    {2506, "NAVIGATORRADAR", 2, 31740, {15, 0, 0}, 46.0f, 2116.0f, 40},
};

// One scanner. Some rows, ids 2605 and 2612, have an energy of 0, which is a valid cost and not a
// missing figure.
struct ScannerRow {
  uint32_t id;
  const char* key;
  int32_t size, price;
  Stock stock;
  int32_t energy;
  // One bit for each ability, so a better scanner can be an older one with bits added: id 2607 has
  // 0x8c, id 2608 adds 0x02 for 0x8e, and id 2609 adds 0x01 for 0x8f. Id 2600 has no bit set.
  uint32_t scanFlags;
  uint32_t sound;
};

// Scanners (type 13).
constexpr ScannerRow kScanners[] = {
    // id, key, size, price, stock, energy, scanFlags, sound
    {2600, "IDSCANNER", 1, 500, {20, 50, 0}, 10, 0x00, 41},
    {2601, "R100SCANNER", 1, 850, {20, 0, 0}, 20, 0x04, 41},
    {2602, "BQ101SCANNER", 1, 3500, {25, 50, 0}, 20, 0x80, 44},
    {2603, "TRADINGSCANNER1", 1, 5000, {25, 0, 0}, 20, 0x20, 43},
    {2604, "TRADINGSCANNER2", 1, 6500, {25, 0, 0}, 20, 0x20, 43},
    {2605, "TRADINGSCANNER3", 1, 25000, {25, 0, 0}, 0, 0x3c, 43},
    {2606, "PREDATOR1SCANNER", 1, 3500, {20, 0, 20}, 20, 0x0c, 42},
    {2607, "PREDATOR2SCANNER", 1, 6500, {20, 0, 20}, 20, 0x8c, 42},
    {2608, "PREDATOR3SCANNER", 1, 30000, {20, 0, 20}, 20, 0x8e, 41},
    {2609, "PREDATOR4SCANNER", 1, 40000, {20, 0, 20}, 20, 0x8f, 42},
    {2610, "POLICESCANNER", 1, 5000, {0, 50, 10}, 20, 0x1c, 42},
    {2611, "BQ404SCANNER", 1, 7500, {20, 20, 10}, 20, 0x9c, 44},
    {2612, "BQ606SCANNER", 1, 32500, {20, 20, 10}, 0, 0x9e, 44},
    {2613, "D4CARGOSCANNER", 1, 1750, {0, 20, 20}, 300, 0x40, 42},
    {2614, "D5CARGOSCANNER", 1, 12750, {0, 20, 20}, 20, 0x5c, 42},
    {2615, "D6CARGOSCANNER", 1, 17500, {0, 20, 20}, 20, 0x42, 42},
    {2616, "ISPYDTX100SCANNER", 1, 5000, {20, 0, 20}, 20, 0x02, 41},
    {2617, "ASSASSINSCANNER", 1, 12500, {0, 0, 25}, 20, 0x82, 43},
    {2618, "ERIADORW", 1, 7500, {0, 20, 20}, 20, 0x03, 42},
    {2619, "ERIADORX", 1, 22500, {0, 20, 20}, 20, 0xc1, 42},
};

// One countermeasure. In the mode 1 rows energy is 250 * (power + 1) and size is the square of
// power + 2: power 2 gives 750 and 16. The id numbers leave gaps between the three groups, so an
// id cannot be turned into a row index by subtraction.
struct CountermeasureRow {
  uint32_t id;
  const char* key;
  int32_t size, price;
  Stock stock;
  int32_t energy;
  // Decides which item field receives charges, so a row whose mode is changed needs its charges
  // figure rethought as well.
  uint32_t mode;
  // The 36 in the mode 1 and mode 2 rows is therefore a radius of 6, while the 6 in the mode 0
  // rows is a plain count.
  int32_t charges;   // flares per load (mode 0); the squared effect radius otherwise
  int32_t power;
  uint32_t sound;
};

// Countermeasures (type 11).
constexpr CountermeasureRow kCountermeasures[] = {
    // id, key, size, price, stock, energy, mode, charges, power, sound
    {2700, "RAZORFLARELAUNCHER", 1, 200, {50, 50, 0}, 0, 0, 6, 0, 80},
    {2701, "RAZORFLARELAUNCHER", 1, 500, {50, 50, 0}, 0, 0, 6, 1, 80},
    {2702, "RAZORFLARELAUNCHER", 1, 900, {50, 50, 0}, 0, 0, 6, 2, 80},
    {2703, "ROGUEFLARELAUNCHER", 1, 2000, {1, 0, 1}, 0, 0, 6, 3, 80},
    {2720, "XOXREPROGRAMER", 1, 150000, {10, 0, 1}, 20, 2, 36, 0, 82},
    {2721, "XOXREPROGRAMER", 1, 300000, {10, 0, 1}, 40, 2, 36, 1, 82},
    {2722, "XOXREPROGRAMER", 1, 450000, {10, 0, 1}, 60, 2, 36, 2, 82},
    {2740, "COREEMP", 4, 15000, {10, 0, 1}, 250, 1, 36, 0, 81},
    {2741, "COREEMP", 9, 25000, {10, 0, 1}, 500, 1, 36, 1, 81},
    {2742, "COREEMP", 16, 35000, {10, 0, 1}, 750, 1, 36, 2, 81},
    {2743, "COREEMP", 25, 45000, {10, 0, 1}, 1000, 1, 36, 3, 81},
    {2744, "COREEMP", 36, 55000, {10, 0, 1}, 1250, 1, 36, 4, 81},
};

// One hyperdrive. For ids 2800 to 2822 power is 80 times size and price 1000 times size: size 40
// gives 3200 and 40000. Id 2823 keeps to neither rule, with power 96 at size 2 and price 0, so the
// figures stay written out.
struct HyperdriveRow {
  uint32_t id;
  const char* key;
  uint32_t flags;
  // NearestItemSize compares five times this size with the hull's size and keeps the earlier row
  // on a tie. Reordering the rows or adding a size between two others can therefore change the
  // default drive of existing hulls.
  int32_t size, price;
  Stock stock;
  float power;
};

// Hyperdrives (type 7).
constexpr HyperdriveRow kHyperdrives[] = {
    // id, key, flags, size, price, stock, power
    {2800, "HYPERDRIVE1", 0, 4, 4000, {20, 0, 5}, 320.0f},
    {2801, "HYPERDRIVE1", 0, 6, 6000, {20, 0, 5}, 480.0f},
    {2802, "HYPERDRIVE1", 0, 8, 8000, {20, 0, 5}, 640.0f},
    {2803, "HYPERDRIVE1", 0, 10, 10000, {20, 0, 5}, 800.0f},
    {2804, "HYPERDRIVE1", 0, 12, 12000, {20, 0, 5}, 960.0f},
    {2805, "HYPERDRIVE1", 0, 14, 14000, {20, 0, 5}, 1120.0f},
    {2806, "HYPERDRIVE1", 0, 16, 16000, {20, 0, 5}, 1280.0f},
    {2807, "HYPERDRIVE1", 0, 18, 18000, {20, 0, 5}, 1440.0f},
    {2808, "HYPERDRIVE1", 0, 20, 20000, {20, 0, 5}, 1600.0f},
    {2809, "HYPERDRIVE1", 0, 22, 22000, {20, 0, 5}, 1760.0f},
    {2810, "HYPERDRIVE1", 0, 24, 24000, {20, 0, 5}, 1920.0f},
    {2811, "HYPERDRIVE1", 0, 26, 26000, {20, 0, 5}, 2080.0f},
    {2812, "HYPERDRIVE1", 0, 28, 28000, {20, 0, 5}, 2240.0f},
    {2813, "HYPERDRIVE2", 0, 40, 40000, {20, 0, 5}, 3200.0f},
    {2814, "HYPERDRIVE2", 0, 60, 60000, {20, 0, 5}, 4800.0f},
    {2815, "HYPERDRIVE2", 0, 80, 80000, {20, 0, 5}, 6400.0f},
    {2816, "HYPERDRIVE2", 0, 100, 100000, {20, 0, 5}, 8000.0f},
    {2817, "HYPERDRIVE2", 0, 120, 120000, {20, 0, 5}, 9600.0f},
    {2818, "HYPERDRIVE2", 0, 140, 140000, {20, 0, 5}, 11200.0f},
    {2819, "HYPERDRIVE2", 0, 160, 160000, {20, 0, 5}, 12800.0f},
    {2820, "HYPERDRIVE2", 0, 180, 180000, {20, 0, 5}, 14400.0f},
    {2821, "HYPERDRIVE2", 0, 200, 200000, {20, 0, 5}, 16000.0f},
    {2822, "HYPERDRIVE2", 0, 220, 220000, {20, 0, 5}, 17600.0f},
    {2823, "CAPSTANHYPERDRIVE", 1, 2, 0, {0, 0, 0}, 96.0f},
};

// One escape pod, with the hull it turns into named by id.
struct PodRow {
  uint32_t id;
  const char* key;
  int32_t size, price;
  Stock stock;
  // An id because the hulls do not exist yet when the items are built: BuildHullTable needs
  // gItemList first. LinkItemTable looks it up with FindHullById once both lists are there and
  // stores the result in podHull.
  uint32_t podHull;
  int32_t reliability;
};

// Escape pods (type 15).
constexpr PodRow kEscapePods[] = {
    // id, key, size, price, stock, podHull, reliability
    {2900, "GENIEESCAPEPOD", 10, 40000, {25, 0, 0}, 50, 90},
    {2901, "XANADUESCAPEPOD", 10, 80000, {25, 0, 0}, 51, 90},
    {2902, "WOLFESCAPEPOD", 10, 120000, {25, 0, 0}, 52, 90},
};

// One robot. The kind is 2 in ids 3000 to 3003 and 1 in ids 3010 to 3013; the rows of one kind
// differ in key, price and, for id 3010, size.
struct RobotRow {
  uint32_t id;
  const char* key;
  int32_t size, price;
  Stock stock;
  uint32_t robotKind;
};

// Robots (type 16).
constexpr RobotRow kRobots[] = {
    // id, key, size, price, stock, robotKind
    {3000, "MEDICALROBOT1", 1, 3000, {3, 0, 1}, 2},
    {3001, "MEDICALROBOT2", 1, 2500, {3, 0, 1}, 2},
    {3002, "MEDICALROBOT3", 1, 4000, {3, 0, 1}, 2},
    {3003, "MEDICALROBOT4", 1, 9000, {3, 0, 1}, 2},
    {3010, "MAINTENANCEROBOT1", 2, 1500, {3, 0, 1}, 1},
    {3011, "MAINTENANCEROBOT2", 1, 1500, {3, 0, 1}, 1},
    {3012, "MAINTENANCEROBOT3", 1, 3500, {3, 0, 1}, 1},
    {3013, "MAINTENANCEROBOT4", 1, 18000, {3, 0, 1}, 1},
};

// Holds nothing beyond what AppendItem stores for every type, so AppendPersonalItems has no fields
// of its own to fill. A size of 0, as in ids 3103 to 3109, is an ordinary value here.
struct PersonalRow {
  uint32_t id;
  const char* key;
  int32_t size, price;
  Stock stock;
};

// Personal items, pets and curiosities (type 17).
constexpr PersonalRow kPersonalItems[] = {
    // id, key, size, price, stock
    {3100, "J9SLAVEROBOT", 1, 2000000, {1, 0, 1}},
    {3101, "J4GAMINGROBOT", 1, 250000, {1, 0, 1}},
    {3102, "AUTOCHEF", 1, 750000, {1, 0, 1}},
    {3103, "GELPADCHAIR", 0, 1000000, {1, 0, 1}},
    {3104, "CAT", 0, 2500, {1, 0, 1}},
    {3105, "DOG", 0, 2500, {1, 0, 1}},
    {3106, "TIGER", 0, 150000, {1, 0, 1}},
    {3107, "MONKEY", 0, 15000, {1, 0, 1}},
    {3108, "PARROT", 0, 8000, {0, 0, 1}},
    {3109, "VERTISKAHIFI", 0, 1500000, {1, 0, 1}},
    {3150, "QUEST", 2, 2500000, {0, 0, 0}},
};

// Just the columns that vary; AppendMissionCargo supplies the zero price and zero stock.
// LinkItemTable counts these items by type into gMissionCargoCount, so a new row is counted
// without further work.
struct MissionCargoRow {
  uint32_t id;
  const char* key;
  int32_t size;
};

// Mission cargo (type 2): price 0, stock 0/0/0.
constexpr MissionCargoRow kMissionCargo[] = {
    // id, key, size
    {3200, "DOCUMENT1", 1},
    {3201, "DOCUMENT2", 1},
    {3202, "DOCUMENT3", 1},
    {3203, "DOCUMENT4", 1},
    {3204, "DOCUMENT5", 1},
    {3205, "PACKAGE", 1},
    {3206, "CLOTHES", 1},
    {3207, "PRESENT", 1},
    {3208, "GIFT", 1},
    {3209, "TOY", 1},
    {3210, "PAINTING", 1},
    {3211, "SCULPTURE", 2},
    {3212, "STATUE1", 1},
    {3213, "STATUE2", 2},
    {3214, "STATUE3", 3},
    {3215, "STATUE4", 4},
    {3216, "FURNITURE1", 1},
    {3217, "FURNITURE2", 1},
    {3218, "FURNITURE3", 2},
    {3219, "FURNITURE4", 2},
    {3220, "FURNITURE5", 3},
    {3221, "FURNITURE6", 3},
    {3222, "PARTS1", 2},
    {3223, "PARTS2", 2},
    {3224, "PARTS3", 2},
    {3225, "PARTS4", 2},
    {3226, "PLANT1", 1},
    {3227, "PLANT2", 1},
    {3228, "PLANT3", 3},
    {3229, "ORGAN1", 1},
    {3230, "ORGAN2", 1},
    {3231, "ORGAN3", 1},
    {3232, "DATASLUG", 1},
    {3233, "SUPPLIES1", 2},
    {3234, "SUPPLIES2", 3},
    {3235, "SUPPLIES3", 4},
};

// One commodity. It has no size or stock column, since AppendCommodities passes 1 and three zeros
// for all of them.
struct CommodityRow {
  uint32_t id;
  const char* key;
  uint32_t flags;
  // The price is stored twice on the item, as the whole number price and as the float basePrice.
  int32_t price, tier;
  // The id of the commodity this one turns into, or 0 for none. It has to stay an id at first,
  // because a row may name a later one: 4005 points at 4008, which is not in the list yet when
  // 4005 is appended. LinkItemTable resolves it afterwards.
  uint32_t refinedInto;
  // A gradeCount of 0 is allowed and means no grades; GradeCountsFitTheFlags holds the upper end
  // at 6.
  int32_t gradeCount, volatility;
};

// Commodities (type 1), all of size 1 with stock 0/0/0.
constexpr CommodityRow kCommodities[] = {
    // id, key, flags, price, tier, refinedInto, gradeCount, volatility
    {4000, "WATER", 0, 20, 1, 0, 0, 0},
    {4001, "ROCKFRAGMENTS", 2, 15, 1, 4002, 2, 5},
    {4002, "CRYSTALS", 2, 80, 1, 0, 6, 1},
    {4003, "ORES", 2, 200, 1, 4004, 3, 3},
    {4004, "METALS", 0, 375, 1, 0, 6, 4},
    {4005, "STAPLEFOODS", 0, 100, 2, 4008, 6, 2},
    {4006, "MEATFISH", 0, 300, 2, 4008, 4, 1},
    {4007, "FRUITVEGETABLES", 0, 250, 2, 4000, 0, 5},
    {4008, "BIOLOGICALDERIVATIVES", 0, 375, 2, 0, 4, 3},
    {4009, "POTTERYGLASSWARE", 0, 500, 3, 0, 0, 4},
    {4010, "TEXTILES", 0, 150, 3, 0, 0, 3},
    {4011, "CLOTHING", 0, 400, 3, 4010, 5, 2},
    {4012, "ARTWORKSANTIQUES", 0, 4250, 3, 0, 4, 5},
    {4013, "RELICS", 0, 975, 3, 0, 4, 6},
    {4014, "BOOKSPERIODICALS", 0, 50, 3, 0, 3, 1},
    {4015, "INDUSTRIALCHEMICALS", 0, 175, 4, 4000, 6, 4},
    {4016, "TOXICWASTE", 0, 10, 4, 4000, 3, 0},
    {4017, "SEMICONDUCTORS", 0, 40, 4, 4002, 3, 3},
    {4018, "INDUSTRIALCOMPONENTS", 0, 75, 4, 0, 5, 2},
    {4019, "POLYMERS", 0, 125, 4, 0, 2, 3},
    {4020, "ALLOYS", 0, 275, 4, 4004, 0, 2},
    {4021, "HEAVYMACHINERY", 0, 925, 4, 4018, 6, 1},
    {4022, "MEDICALBIOMATTER", 0, 1750, 5, 4008, 6, 4},
    {4023, "CONSUMERELECTRONICS", 0, 1500, 5, 4017, 6, 1},
    {4024, "ROBOTS", 0, 4750, 5, 4018, 6, 5},
    {4025, "DATASTORAGEDEVICES", 0, 525, 5, 0, 0, 2},
    {4026, "RECREATIONALDRUGS", 0, 2500, 5, 0, 4, 6},
    {4027, "WEAPONS", 0, 2000, 5, 0, 4, 3},
    {4028, "PHARMACEUTICALS", 0, 1250, 5, 0, 0, 4},
};

// Every row of every table is one item: the build below depends on it.
static_assert(std::size(kWeapons) + std::size(kMissiles) + std::size(kBeams) +
                  std::size(kGenerators) + std::size(kThrusters) + std::size(kShields) +
                  std::size(kArmour) + std::size(kRadars) + std::size(kScanners) +
                  std::size(kCountermeasures) + std::size(kHyperdrives) + std::size(kEscapePods) +
                  std::size(kRobots) + std::size(kPersonalItems) + std::size(kMissionCargo) +
                  std::size(kCommodities) ==
              kItemCount);
// AppendWeapons reads kWeaponLooks with an index bounded by kWeapons alone, so a shorter table
// would be read past its end. LooksMatchWeapons relies on the equal length in the same way.
static_assert(std::size(kWeaponLooks) == std::size(kWeapons));
// And each type has as many records as its id ranges hold.
static_assert(std::size(kWeapons) == 26 + 11);
// The total above would still be right if a row were dropped from one table and added to another;
// a count for each table catches that. Adding an item means raising its number here as well as
// kItemCount.
static_assert(std::size(kMissiles) == 24);
static_assert(std::size(kBeams) == 10);
static_assert(std::size(kGenerators) == 8);
static_assert(std::size(kThrusters) == 41);
static_assert(std::size(kShields) == 10);
static_assert(std::size(kArmour) == 4);
static_assert(std::size(kRadars) == 7);
static_assert(std::size(kScanners) == 20);
// Four launchers from 2700, three from 2720 and five from 2740: the ids have gaps, so the count is
// not last minus first plus one.
static_assert(std::size(kCountermeasures) == 12);
static_assert(std::size(kHyperdrives) == 24);
static_assert(std::size(kEscapePods) == 3);
static_assert(std::size(kRobots) == 8);
// Ids 3100 to 3109 make ten, and 3150 stands apart as the eleventh.
static_assert(std::size(kPersonalItems) == 11);
static_assert(std::size(kMissionCargo) == 36);
static_assert(std::size(kCommodities) == 29);
// Equal lengths do not show that two rows were swapped or inserted in different places, which
// would give a weapon another one's models and sounds. Comparing the ids at each index does, and
// being evaluated by static_assert it stops the compilation and costs nothing at run time.
constexpr bool LooksMatchWeapons() {
  for (size_t i = 0; i < std::size(kWeapons); ++i)
    if (kWeaponLooks[i].id != kWeapons[i].id) return false;
  return true;
}
static_assert(LooksMatchWeapons());
// A stack's grade is one of six flag bits: a commodity with more grades (or fewer than none)
// would name a bit that is not a grade.
constexpr bool GradeCountsFitTheFlags() {
  // Both ends are tested because gradeCount is signed; 0 and 6 themselves pass.
  for (const CommodityRow& c : kCommodities)
    if (c.gradeCount < 0 || c.gradeCount > 6) return false;
  return true;
}
static_assert(GradeCountsFitTheFlags());

// The squared hit distance of a shot is the square of its speed, as these figures give it
// (the nearest floats of the decimal squares, not the squares of the floats).
struct SpeedSquare {
  // The speed is the key and the square the answer. Both are written as decimals so that each is
  // rounded once, on its own.
  float speed, square;
};
// Holds each speed that occurs in kWeapons and kMissiles, so no present item needs the
// multiplication at the end of HitRangeSq. The order of the entries does not matter, as no speed
// occurs twice.
constexpr SpeedSquare kHitRangeSquares[] = {
    {0.3f, 0.09f}, {0.25f, 0.0625f}, {0.2f, 0.04f},   {0.1f, 0.01f},
    {0.125f, 0.015625f}, {0.08f, 0.0064f}, {0.06f, 0.0036f}, {0.002f, 0.000004f},
};

// Finds the speed by exact equality, which works for floats here because the tables and the
// entries use the same literals: 0.3f in a row is the very same float as 0.3f in kHitRangeSquares.
// It then returns 0.09f, where 0.3f * 0.3f could differ in the last digit.
float HitRangeSq(float speed) {
  for (const SpeedSquare& s : kHitRangeSquares)
    if (s.speed == speed) return s.square;
  // A speed without an entry still gets a usable square, with the rounding of the float product.
  return speed * speed;
}

// The thrust of the four thruster series, evaluated in double from single-float constants.
constexpr float kThrustStep = 1.0f / 110.0f;

// Computes a series engine's thrust from its size and reports whether the key belongs to a series.
// For another key it returns false and leaves the target untouched, so the caller has to supply
// the value. An IDIOMTHRUSTER of size 20 gets 0.1 + 18 / 110 = 0.263636; an XLSERIESTHRUSTER of
// size 5 gets (0.1 + 3 / 110) * 1.25 = 0.159091.
bool SeriesThrust(const ThrusterRow& row, float* thrust) {
  // Counted from size 2, the smallest in the series, where the step is 0 and the base value
  // remains. The float constants are widened instead of being written as doubles, so their own
  // rounding stays in the sum, and the result is rounded to float once at the end.
  const double step = static_cast<double>(row.size - 2) * static_cast<double>(kThrustStep);
  // A view makes the comparisons below compare text; with the bare pointers == would compare
  // addresses.
  const std::string_view key = row.key;
  // These two keys share one formula, so thrust runs on evenly where one ends and the other
  // begins: 0.163636 at size 9, 0.172727 at size 10.
  if (key == "VLSERIESTHRUSTER" || key == "IDIOMTHRUSTER")
    *thrust = static_cast<float>(static_cast<double>(0.1f) + step);
  else if (key == "XLSERIESTHRUSTER")
    *thrust = static_cast<float>((static_cast<double>(0.1f) + step) * 1.25);
  else if (key == "SAUROSTHRUSTER")
    *thrust = static_cast<float>(static_cast<double>(0.18f) + step);
  else
    return false;
  return true;
}

// The one way a failure gets out of the Append functions, which return nothing. AppendItem sets
// it, BuildItemTable clears it at the start and reads it at the end, and between the two it is
// never reset.
bool gItemBuildFailed;
// Valid during a build and no longer: BuildItemTable fills it before the first record and empties
// it after the last. AppendItem must not be called outside that span, or its headers would be
// looked up in an empty index.
SectionIndex gItemSections;

// One record at the tail with its text line and the fields every type has.
ItemDef* AppendItem(uint32_t id, const char* key, uint32_t type, uint32_t flags, int32_t size,
                    int32_t price, Stock stock) {
  // Once one record has failed no other is tried. Without this test the remaining tables would go
  // on appending whenever memory came back, and the list would have holes in the middle.
  if (gItemBuildFailed) return nullptr;
  ItemDef* item = NewItemDef();
  if (!item) {
    gItemBuildFailed = true;
    return nullptr;
  }
  // The fixed parts and the terminator take 8 characters, which leaves 56 for the key. snprintf
  // would cut a longer one instead of writing past the end, and the lookup would then use the
  // shortened header.
  char header[64];
  std::snprintf(header, sizeof header, "[ITEM %s]", key);
  // The line SetItemTextLine would find, without searching the bank once per record.
  item->textLine = FindIndexedSection(gItemSections, header);
  item->id = id;
  item->type = type;
  item->flags = flags;
  item->size = size;
  item->price = price;
  item->stockWeight[0] = stock.trade;
  item->stockWeight[1] = stock.police;
  item->stockWeight[2] = stock.pirate;
  // The record is already part of gItemList at this point. Callers fill in the fields of their
  // type through the pointer but do not own it and must not free it.
  return item;
}

// Takes row i of both weapon tables for each item; the static_asserts above guarantee that the two
// belong together. Like the other Append functions it stops at the first null and leaves the
// records made so far in the list.
void AppendWeapons() {
  for (size_t i = 0; i < std::size(kWeapons); ++i) {
    const WeaponRow& w = kWeapons[i];
    const WeaponLookRow& look = kWeaponLooks[i];
    ItemDef* item = AppendItem(w.id, w.key, w.type, 0, w.size, w.price, w.stock);
    if (!item) return;
    item->energyCost = w.energy;
    item->lifetime = w.life;
    item->damage = w.damage;
    item->stun = w.stun;
    item->reload = w.reload;
    item->range = w.range;
    item->speed = w.speed;
    // Not a column of the table: it is derived from the speed, so the two cannot drift apart.
    item->hitRangeSq = HitRangeSq(w.speed);
    item->explodes = w.explodes;
    item->flashModel = ModelOfSlot(look.flashModel);
    item->flashEffect = EffectDefinitionAt(look.flashEffect);
    item->flashFade = look.flashFade;
    item->shotModel = ModelOfSlot(look.shotModel);
    item->shotEffect = EffectDefinitionAt(look.shotEffect);
    item->trailModel = ModelOfSlot(look.trailModel);
    item->trailEffect = EffectDefinitionAt(look.trailEffect);
    item->loopSound = look.loop;
    item->stopSound = look.stop;
    item->sound = look.sound;
  }
}

// Every missile shares its launch flash; mines leave no trail and sound otherwise.
constexpr int32_t kLaunchFlashModel = 45;
// Passed to EffectDefinitionAt like the effect columns of the tables.
constexpr int32_t kLaunchFlashEffect = 2;
// A tenth of the -0.1f that the rocket rows in kWeaponLooks use with the same flash model and
// effect.
constexpr float kLaunchFlashFade = -0.01f;
constexpr int32_t kMissileTrailModel = 45;
constexpr uint32_t kMissileSound = 34;
// Chosen in place of kMissileSound when a row has no trail effect.
constexpr uint32_t kMineSound = 35;

// Combines each row with the shared constants above. Mines go through the same path as missiles
// and come out different in two places, the trail model and the sound, both decided by one test.
void AppendMissiles() {
  for (const MissileRow& m : kMissiles) {
    ItemDef* item = AppendItem(m.id, m.key, kItemMissile, 0, m.size, m.price, m.stock);
    if (!item) return;
    // No column says mine outright; the absent trail effect is the mark.
    const bool mine = m.trailEffect == kNo;
    item->lifetime = m.life;
    item->damage = m.damage;
    item->stun = m.stun;
    item->hardening = m.hardening;
    item->speed = m.speed;
    item->hitRangeSq = HitRangeSq(m.speed);
    item->homing = m.homing;
    item->explodes = -1;
    item->flashModel = ModelOfSlot(kLaunchFlashModel);
    item->flashEffect = EffectDefinitionAt(kLaunchFlashEffect);
    item->flashFade = kLaunchFlashFade;
    item->shotModel = ModelOfSlot(m.shotModel);
    item->shotEffect = nullptr;
    // A null is written directly for a mine, while the effect below reaches the same end by
    // passing kNo on to EffectDefinitionAt.
    item->trailModel = mine ? nullptr : ModelOfSlot(kMissileTrailModel);
    item->trailEffect = EffectDefinitionAt(m.trailEffect);
    item->sound = mine ? kMineSound : kMissileSound;
  }
}

// Fields that belong to shots, such as damage, range and hitRangeSq, are not set for a beam, so
// code that reads them has to look at the item type first.
void AppendBeams() {
  for (const BeamRow& b : kBeams) {
    ItemDef* item = AppendItem(b.id, b.key, kItemBeam, 0, b.size, b.price, b.stock);
    if (!item) return;
    item->energyCost = b.energy;
    item->pullSize = b.pullSize;
    item->beamFlags = b.beamFlags;
    item->beamAlpha = b.alpha;
    item->pulseInterval = b.pulse;
    item->beamFade = b.fade;
    item->beamModel = ModelOfSlot(b.model);
    item->beamEffect = EffectDefinitionAt(b.effect);
    item->beamSpeed = b.beamSpeed;
    item->sound = b.sound;
  }
}

// Stores the three energy marks as they are in the row instead of working them out, which keeps
// the zero marks of id 2107.
void AppendGenerators() {
  for (const GeneratorRow& g : kGenerators) {
    ItemDef* item = AppendItem(g.id, g.key, kItemGenerator, g.flags, g.size, g.price, g.stock);
    if (!item) return;
    item->capacity = g.capacity;
    item->lowEnergyLevel = g.low;
    item->halfEnergyLevel = g.half;
    item->threeQuarterEnergyLevel = g.threeQuarter;
  }
}

// The same for each thruster whatever its size, which is why ThrusterRow has no energy column.
constexpr int32_t kThrustEnergy = 1;

// The thrust has two sources, the formula for the series and the table for the rest, and the item
// ends up with exactly one of them.
void AppendThrusters() {
  for (const ThrusterRow& t : kThrusters) {
    ItemDef* item = AppendItem(t.id, t.key, kItemThruster, t.flags, t.size, t.price, t.stock);
    if (!item) return;
    item->energyCost = kThrustEnergy;
    // On success SeriesThrust has already written into the item. The table's figure is used after
    // a false alone, because that result means nothing was written.
    if (!SeriesThrust(t, &item->thrust)) item->thrust = t.thrust;
    item->flameModel = ModelOfSlot(t.flameModel);
    item->flameEffect = EffectDefinitionAt(t.flameEffect);
    item->sound = t.sound;
  }
}

// One cost for all shields, from strength 100 to strength 1000, so it is a constant and not a
// column.
constexpr int32_t kShieldRechargeEnergy = 2;

void AppendShields() {
  for (const ShieldRow& s : kShields) {
    ItemDef* item = AppendItem(s.id, s.key, kItemShield, 0, s.size, s.price, s.stock);
    if (!item) return;
    item->energyCost = kShieldRechargeEnergy;
    item->shieldStrength = s.strength;
  }
}

void AppendArmour() {
  for (const ArmourRow& a : kArmour) {
    ItemDef* item = AppendItem(a.id, a.key, kItemArmour, 0, a.size, a.price, a.stock);
    if (!item) return;
    item->armourPoints = a.armourPoints;
  }
}

// Copies the range and its square separately; the square is not recomputed here.
void AppendRadars() {
  for (const RadarRow& r : kRadars) {
    ItemDef* item = AppendItem(r.id, r.key, kItemRadar, 0, r.size, r.price, r.stock);
    if (!item) return;
    item->radarRange = r.radarRange;
    item->radarRangeSq = r.radarRangeSq;
    item->sound = r.sound;
  }
}

void AppendScanners() {
  for (const ScannerRow& s : kScanners) {
    ItemDef* item = AppendItem(s.id, s.key, kItemScanner, 0, s.size, s.price, s.stock);
    if (!item) return;
    item->energyCost = s.energy;
    item->scanFlags = s.scanFlags;
    item->sound = s.sound;
  }
}

// Splits the charges column by mode. Id 2700, mode 0, gets charges 6 and no radius; id 2740, mode
// 1, gets effectRadiusSq 36.0f and no charges. The field that is not chosen keeps the value it had
// from NewItemDef.
void AppendCountermeasures() {
  for (const CountermeasureRow& c : kCountermeasures) {
    ItemDef* item = AppendItem(c.id, c.key, kItemCountermeasure, 0, c.size, c.price, c.stock);
    if (!item) return;
    item->energyCost = c.energy;
    item->countermeasureMode = c.mode;
    // One figure, two meanings: a count of flares, or a radius squared. Each has its own field.
    if (c.mode == kCountermeasureFlares)
      item->charges = c.charges;
    else
      item->effectRadiusSq = static_cast<float>(c.charges);
    item->countermeasurePower = c.power;
    item->sound = c.sound;
  }
}

// Shared by all hyperdrives: a bigger one has more power but the same chargeTime.
constexpr int32_t kHyperdriveChargeTime = 1750;

void AppendHyperdrives() {
  for (const HyperdriveRow& h : kHyperdrives) {
    ItemDef* item = AppendItem(h.id, h.key, kItemHyperdrive, h.flags, h.size, h.price, h.stock);
    if (!item) return;
    item->power = h.power;
    item->chargeTime = kHyperdriveChargeTime;
  }
}

// Leaves the job half done on purpose: only podHullId is stored, and podHull is not usable until
// LinkItemTable has run.
void AppendEscapePods() {
  for (const PodRow& p : kEscapePods) {
    ItemDef* item = AppendItem(p.id, p.key, kItemEscapePod, 0, p.size, p.price, p.stock);
    if (!item) return;
    item->podHullId = p.podHull;
    item->reliability = p.reliability;
  }
}

void AppendRobots() {
  for (const RobotRow& r : kRobots) {
    ItemDef* item = AppendItem(r.id, r.key, kItemRobot, 0, r.size, r.price, r.stock);
    if (!item) return;
    item->robotKind = r.robotKind;
  }
}

// Has to match an id in kPersonalItems. No static_assert ties them together, and with no matching
// row gQuestItem would stay null.
constexpr uint32_t kQuestItemId = 3150;
// Tied to the MEATFISH row of kCommodities in the same way; gMeatFishItem depends on the match.
constexpr uint32_t kMeatFishId = 4006;

void AppendPersonalItems() {
  for (const PersonalRow& p : kPersonalItems) {
    ItemDef* item = AppendItem(p.id, p.key, kItemPersonal, 0, p.size, p.price, p.stock);
    if (!item) return;
    // Remembers the record inside the list, not a copy, so the pointer lasts as long as the list
    // does.
    if (item->id == kQuestItemId) gQuestItem = item;
  }
}

void AppendMissionCargo() {
  for (const MissionCargoRow& m : kMissionCargo)
    if (!AppendItem(m.id, m.key, kItemMissionCargo, 0, m.size, 0, Stock{0, 0, 0})) return;
}

// Stores what the rows hold; the fields that need the whole list, refinedInto and nextCommodity,
// and the starting trend and price factors are set later by LinkItemTable.
void AppendCommodities() {
  for (const CommodityRow& c : kCommodities) {
    ItemDef* item = AppendItem(c.id, c.key, kItemCommodity, c.flags, 1, c.price, Stock{0, 0, 0});
    if (!item) return;
    item->tier = c.tier;
    item->refinedIntoId = c.refinedInto;
    item->gradeCount = c.gradeCount;
    // The float copy of the same figure: id 4012 has price 4250 and basePrice 4250.0f.
    item->basePrice = static_cast<float>(c.price);
    item->volatility = c.volatility;
    if (item->id == kMeatFishId) gMeatFishItem = item;
  }
}

}  // namespace

// Resets the shared pointers, indexes the text, appends the tables one after another and checks
// for failure once at the end. It sets gItemList to null without freeing anything, so an earlier
// list must have been released before a rebuild. On failure the records made so far stay in the
// list.
bool BuildItemTable() {
  gItemList = nullptr;
  gFirstCommodity = nullptr;
  gQuestItem = nullptr;
  gMeatFishItem = nullptr;
  // Must be cleared before the first append, or a failure of an earlier build would make each
  // AppendItem return null at once.
  gItemBuildFailed = false;
  // Reads gTextBank, which therefore has to be loaded before this call, and has to come before the
  // first append, since every record looks up its header here.
  IndexTextSections(&gTextBank, "[ITEM ", &gItemSections);
  // In ascending id order, which groups the records by type.
  AppendWeapons();
  // The order of these calls is the order of the list. Searches that keep the first match or the
  // earlier of two equals depend on it, so a new table belongs where its ids fit.
  AppendMissiles();
  AppendBeams();
  AppendGenerators();
  AppendThrusters();
  AppendShields();
  AppendArmour();
  AppendRadars();
  AppendScanners();
  AppendCountermeasures();
  AppendHyperdrives();
  AppendEscapePods();
  AppendRobots();
  AppendPersonalItems();
  AppendMissionCargo();
  AppendCommodities();
  // Done ahead of the failure test, so the index is emptied on both ways out.
  gItemSections.firstLine.clear();
  // One test is enough for all the tables, because the flag stays set after the first failed
  // record.
  if (gItemBuildFailed) {
    ShowErrorMessage("FATAL ERROR: Out Of Memory Building The Item Catalogue");
    return false;
  }
  return true;
}
