// What the screens' windows look like to the depth test, read off the main sprite list as it
// is drawn: each sprite's place on the screen (its model's vertices from the vertex buffer,
// offset by the sprite), its window, and the depth it is drawn at. For the tests that check
// that a window opened over others covers them, headless or on the real device.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "engine/engine_record.h"
#include "engine/model_files.h"
#include "engine/sprite_drawing.h"
#include "engine/sprite_lists.h"
#include "engine/ui/ui_records.h"
#include "platform/graphics_device.h"

struct ScreenBox {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;   // clip units, y up
  bool Overlaps(const ScreenBox& o, float inset = 1e-4f) const {
    return x0 + inset < o.x1 && o.x0 + inset < x1 && y0 + inset < o.y1 && o.y0 + inset < y1;
  }
};

struct PlacedSprite {
  const SpriteNode* node = nullptr;
  size_t order = 0;                 // place in the drawing order
  uint32_t window = kUiWindowCount; // kUiWindowCount: no window's
  ScreenBox box;
  float depth = 0;
  bool writesDepth = false;
};

// The screen box of a screen-space sprite; false for another kind or a model without vertices.
inline bool ScreenBoxOf(const SpriteNode* n, ScreenBox* box) {
  const ModelRecord* m = n->model;
  if (!m || m->kind != 3 || m->vertexCount == 0 || !gEngine.vertexBuffer) return false;
  const auto* v = static_cast<const ModelVertex*>(
      GfxLockVertexBuffer(gEngine.vertexBuffer, m->startVertex * kModelVertexBytes, m->vertexCount * kModelVertexBytes));
  if (!v) return false;
  box->x0 = box->y0 = 1e9f;
  box->x1 = box->y1 = -1e9f;
  for (uint32_t i = 0; i < m->vertexCount; ++i) {
    box->x0 = std::min(box->x0, v[i].x + n->x);
    box->x1 = std::max(box->x1, v[i].x + n->x);
    box->y0 = std::min(box->y0, v[i].y + n->y);
    box->y1 = std::max(box->y1, v[i].y + n->y);
  }
  GfxUnlockVertexBuffer(gEngine.vertexBuffer);
  return true;
}

// Every screen-space sprite of the main list, in drawing order.
inline std::vector<PlacedSprite> PlacedScreenSprites() {
  std::vector<PlacedSprite> out;
  size_t order = 0;
  for (const SpriteNode* n = gEngine.mainSprites; n; n = n->next, ++order) {
    PlacedSprite p;
    if (!ScreenBoxOf(n, &p.box)) continue;
    p.node = n;
    p.order = order;
    p.window = UiWindowOfTag(n->tag);
    p.depth = ScreenTagDepth(n->tag);
    p.writesDepth = n->model->zWrite != 0;
    out.push_back(p);
  }
  return out;
}

// The windows that have sprites on the list.
inline std::vector<uint32_t> WindowsOnScreen() {
  std::vector<uint32_t> v;
  for (const SpriteNode* n = gEngine.mainSprites; n; n = n->next) {
    const uint32_t w = UiWindowOfTag(n->tag);
    if (w < kUiWindowCount && std::find(v.begin(), v.end(), w) == v.end()) v.push_back(w);
  }
  return v;
}

// Each window of the stack (bottom first) covers the windows under it: its background writes
// depth; every sprite of a window under it that overlaps that background and is drawn after it
// stands farther away, so the depth test hides it there; drawn before it, only backgrounds may
// lie under it (it is laid over them). No sprite of another kind shows through the top window
// but the cursors, in front of all; and each window's own sprites stand in front of every
// window under it, so nothing of those hides them. What the background overlaps of an element
// under it, it overlaps whole: no line or button is cut in half at its edge.
inline void ExpectStackCovers(const std::vector<uint32_t>& bottomToTop, const std::string& road) {
  SCOPED_TRACE(road);
  const std::vector<PlacedSprite> all = PlacedScreenSprites();
  std::vector<uint32_t> present = WindowsOnScreen(), expected = bottomToTop;
  std::sort(present.begin(), present.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(present, expected) << "the windows on screen";
  // The faults of the road, the first few told in full.
  std::vector<std::string> faults;
  auto fault = [&](const std::string& what) { faults.push_back(what); };
  for (size_t level = 1; level < bottomToTop.size(); ++level) {
    const uint32_t top = bottomToTop[level];
    const auto first = bottomToTop.begin(), end = bottomToTop.begin() + static_cast<std::ptrdiff_t>(level);
    const PlacedSprite* back = nullptr;
    for (const PlacedSprite& p : all)
      if (p.node->tag == UiBackgroundTag(top)) {
        if (back) fault("window " + std::to_string(top) + " has two backgrounds");
        back = &p;
      }
    if (!back) {
      fault("window " + std::to_string(top) + " has no background to cover with");
      continue;
    }
    if (!back->writesDepth) fault("window " + std::to_string(top) + ": its background writes no depth");
    for (const PlacedSprite& p : all) {
      const std::string what = "model " + std::to_string(p.node->model - gEngine.models) + " (tag " +
                               std::to_string(p.node->tag) + ")";
      if (p.window == top) {
        for (auto below = first; below != end; ++below)
          if (!(p.depth < ScreenTagDepth(UiBackgroundTag(*below))))
            fault(what + " of window " + std::to_string(top) + " is no nearer than window " + std::to_string(*below));
        continue;
      }
      const bool under = std::find(first, end, p.window) != end;
      if ((p.window < kUiWindowCount && !under) || !p.box.Overlaps(back->box)) continue;   // above, or beside
      const auto slot = static_cast<uint32_t>(p.node->model - gEngine.models);
      if (slot == kUiCursorSlot || slot == kUiCursorTwinSlot) continue;   // in front of all
      if (p.order < back->order) {
        if (p.window < kUiWindowCount && p.node->tag != UiBackgroundTag(p.window))
          fault(what + " is drawn before window " + std::to_string(top) + "'s background and shows through it");
      } else if (!(p.depth > back->depth)) {
        fault(what + " is drawn over window " + std::to_string(top) + "'s background and not hidden by it");
      }
    }
  }
  // Nothing of a window under another is cut at the top one's background: an element (its boxes
  // and texts, all under its tag) that the background overlaps lies under it whole, or a panel's
  // glyph does. The cursors and the windows' own backgrounds are left out.
  for (size_t level = 1; level < bottomToTop.size(); ++level) {
    const uint32_t top = bottomToTop[level];
    const PlacedSprite* back = nullptr;
    for (const PlacedSprite& p : all)
      if (p.node->tag == UiBackgroundTag(top)) back = &p;
    if (!back) continue;
    const auto first = bottomToTop.begin(), end = bottomToTop.begin() + static_cast<std::ptrdiff_t>(level);
    auto inside = [&](const ScreenBox& b) {
      constexpr float e = 1e-4f;
      return b.x0 >= back->box.x0 - e && b.x1 <= back->box.x1 + e && b.y0 >= back->box.y0 - e &&
             b.y1 <= back->box.y1 + e;
    };
    std::vector<uint32_t> told;
    for (size_t i = 0; i < all.size(); ++i) {
      const PlacedSprite& p = all[i];
      if (std::find(first, end, p.window) == end || p.node->tag == UiBackgroundTag(p.window)) continue;
      const auto slot = static_cast<uint32_t>(p.node->model - gEngine.models);
      if (slot == kUiCursorSlot || slot == kUiCursorTwinSlot || !p.box.Overlaps(back->box)) continue;
      const bool panel = p.node->tag == UiPanelTag(p.window);
      bool whole = inside(p.box);
      ScreenBox span = p.box;
      if (!panel)
        for (const PlacedSprite& q : all)
          if (q.node->tag == p.node->tag) {
            whole = whole && inside(q.box);
            span = {std::min(span.x0, q.box.x0), std::min(span.y0, q.box.y0), std::max(span.x1, q.box.x1),
                    std::max(span.y1, q.box.y1)};
          }
      if (whole || (!panel && std::find(told.begin(), told.end(), p.node->tag) != told.end())) continue;
      told.push_back(p.node->tag);
      char where[200];
      std::snprintf(where, sizeof where, " (%.4f %.4f to %.4f %.4f, the background %.4f %.4f to %.4f %.4f)", span.x0,
                    span.y0, span.x1, span.y1, back->box.x0, back->box.y0, back->box.x1, back->box.y1);
      fault(std::string(panel ? "a panel glyph" : "element tag " + std::to_string(p.node->tag)) + " of window " +
            std::to_string(p.window) + " is cut at window " + std::to_string(top) + "'s background" + where);
    }
  }
  std::string told;
  for (size_t i = 0; i < faults.size() && i < 6; ++i) told += "\n  " + faults[i];
  EXPECT_TRUE(faults.empty()) << faults.size() << " faults:" << told;
}
