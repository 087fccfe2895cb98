/*
 * Owns the linked list of item records and does the small calculations based on them. Records are
 * appended at the tail, so the lookups, which walk from the head, return the earliest match. The
 * remaining functions don't touch the list: they work on the record passed in, plus the engine's
 * model table or the shared random state. They turn null or out-of-range input into a fixed
 * result.
 */
#include "catalogues/item_defs.h"

#include <cmath>
#include <cstdlib>

#include "catalogues/catalogue_memory.h"
#include "engine/engine_record.h"
#include "engine/random.h"
#include "engine/text_bank.h"

ItemDef* gItemList;
ItemDef* gFirstCommodity;
ItemDef* gQuestItem;
ItemDef* gMeatFishItem;
uint32_t gCommodityCount;
uint32_t gMineableCommodityCount;
uint32_t gMissionCargoCount;

ItemDef* NewItemDef() {
  auto* item = static_cast<ItemDef*>(AllocateCatalogueRecord(sizeof(ItemDef)));
  if (!item) return nullptr;
  item->flashEffect = nullptr;
  item->shotEffect = nullptr;
  item->trailEffect = nullptr;
  item->flameEffect = nullptr;
  item->beamEffect = nullptr;
  // Following the address of each link lets an empty list and a tail append share one path; the
  // walk ends because new records arrive zeroed, with next null.
  ItemDef** link = &gItemList;
  while (*link) link = &(*link)->next;
  *link = item;
  return item;
}

void SetItemTextLine(ItemDef* item, const char* key) {
  item->textLine = FindTextSection(&gTextBank, key, 0);
}

void FreeItemDefs() {
  // Always the current last record, as the list was built from the head.
  while (gItemList) {
    ItemDef** link = &gItemList;
    while ((*link)->next) link = &(*link)->next;
    std::free(*link);
    *link = nullptr;
  }
  // These point into the records just freed and would otherwise dangle.
  gFirstCommodity = nullptr;
  gQuestItem = nullptr;
  gMeatFishItem = nullptr;
}

ItemDef* FindItemById(uint32_t id) {
  for (ItemDef* d = gItemList; d; d = d->next)
    if (d->id == id) return d;
  return nullptr;
}

ItemDef* FindFirstItemOfType(uint32_t type) {
  for (ItemDef* d = gItemList; d; d = d->next)
    if (d->type == type) return d;
  return nullptr;
}

int32_t ModelSlotOf(const ModelRecord* model) {
  if (!model) return -1;
  const ModelRecord* first = gEngine.models;
  if (model < first || model >= first + kModelSlotCount) return -1;
  return static_cast<int32_t>(model - first);
}

ModelRecord* ModelOfSlot(int32_t slot) {
  // The sign test must come first, as the cast would turn -1 into a huge slot.
  if (slot < 0 || static_cast<uint32_t>(slot) >= kModelSlotCount) return nullptr;
  return &gEngine.models[slot];
}

uint16_t DrawCommodityGrade(const ItemDef* item) {
  if (!item || item->gradeCount <= 0) return 0;
  // Six grade bits exist; a larger count would name a bit that is not a grade.
  const uint32_t grades = item->gradeCount > 6 ? 6u : static_cast<uint32_t>(item->gradeCount);
  const uint32_t k = RandomBelow(&gRandState, grades);
  // Bit 0 of the stack flags means damaged, hence k + 1: three grades give 0x02, 0x04 or 0x08.
  return static_cast<uint16_t>(1u << (k + 1));
}

int32_t HyperdriveRange(const ItemDef* drive, float mass) {
  // Written as a negation so that a NaN mass is rejected too.
  if (!drive || !(mass > 0.0f)) return 0;
  const double range = std::trunc(static_cast<double>(drive->power) / mass * 100.0);
  if (!(range > 0.0)) return 0;
  // Clamped before the cast, because converting an out-of-range double to int32_t is undefined.
  if (range > 2147483647.0) return 2147483647;
  return static_cast<int32_t>(range);
}

int32_t HyperdriveChargeWait(const ItemDef* drive, float mass, int32_t distance) {
  if (!drive) return 0;
  const int32_t range = HyperdriveRange(drive, mass);
  if (range == 0) return drive->chargeTime;
  // Multiplied in 64 bits, before dividing, to avoid overflow and keep precision: 600 x 150 / 400
  // gives 225.
  const int64_t wait = static_cast<int64_t>(drive->chargeTime) * distance / range;
  if (wait > 2147483647) return 2147483647;
  if (wait < 0) return 0;
  return static_cast<int32_t>(wait);
}

float ThrusterAcceleration(const ItemDef* thruster, float mass) {
  if (!thruster || !(mass > 0.0f)) return 0.0f;
  return thruster->thrust / mass;
}

int32_t ItemUnitsFitting(const ItemDef* item, int32_t freeSpace) {
  if (!item || freeSpace < 0) return 0;
  constexpr int32_t kMostInOneStack = 65535;   // ItemStack.count is 16 bits
  if (item->size <= 0) return kMostInOneStack;
  // Division drops the partial unit: 10 free at size 3 fits 3.
  const int32_t units = freeSpace / item->size;
  return units > kMostInOneStack ? kMostInOneStack : units;
}
