#include "flight/ships/asteroids.h"

#include "catalogues/hull_defs.h"
#include "flight/ships/hangar_craft.h"
#include "flight/ships/ship_instantiation.h"
#include "flight/ships/ship_list.h"

namespace {

// One size-class digit per body in the order the bodies are built (depth first), a body's
// fragments in brackets after it. The trees are fixed per design, not made by one rule (in design 2 the 25 inside a root of
// 100 holds four 10s, the one inside a root of 50 three).
constexpr const char* kFragmentTrees[kAsteroidDesignCount][kAsteroidSizeClassCount] = {
    {"0(1(2(33)2(33))1(2(33)2(33)))", "1(2(33)2(33))", "2(33)", "3"},
    {"0(1(2(33)2(33)2(33))1(2(33)2(33)2(33)))", "1(2(33)2(33)2(33))", "2(33)", "3"},
    {"0(1(2(3333))2(33))", "1(2(333))", "2(33)", "3"},
    {"0(1(2(33))2(33)2(33)2(33))", "1(2(33))", "2(33)", "3"},
};

HullDef* AsteroidHull(uint32_t design, char sizeClass) {
  switch (sizeClass) {
    case '0': return gAsteroidHulls100[design];
    case '1': return gAsteroidHulls50[design];
    case '2': return gAsteroidHulls25[design];
    default: return gAsteroidHulls10[design];
  }
}

// The fragments of the body whose bracket starts at *p, each appended to the parent's hangar
// list and then given its own fragments; *p ends past the closing bracket. False when memory
// ran out.
bool BuildFragments(ShipRecord* parent, uint32_t design, const char** p) {
  if (**p != '(') return true;
  ++*p;
  while (**p && **p != ')') {
    const char sizeClass = *(*p)++;
    ShipRecord* fragment = AppendHangarRecord(parent);
    if (!fragment) return false;
    InitShipFromHull(fragment, AsteroidHull(design, sizeClass), false);
    if (!BuildFragments(fragment, design, p)) return false;
  }
  if (**p == ')') ++*p;
  return true;
}

}  // namespace

void BuildAsteroid(uint32_t design, uint32_t sizeClass) {
  if (design >= kAsteroidDesignCount || sizeClass >= kAsteroidSizeClassCount) return;
  const char* tree = kFragmentTrees[design][sizeClass];
  ShipRecord* root = AppendNewShip();
  if (!root) return;
  InitShipFromHull(root, AsteroidHull(design, *tree++), true);
  BuildFragments(root, design, &tree);
}
