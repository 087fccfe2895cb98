// The generated screen models as the game places them: backdrops that scroll and wrap without a
// seam or a jump, box looks of exactly their layout sizes and window frames standing exactly in
// their layout boxes from their top-left corner, with a shadow round them that reaches past
// them, and a radar sweep that points where the pings appear.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/model_files.h"
#include "engine/model_slots.h"
#include "platform/bitmap_file.h"
#include "support/generated_model.h"
#include "support/test_support.h"
#include "support/judged_data.h"

namespace {

struct Loaded {
  HecHeader header{};
  std::vector<float> xyuv;   // x, y, u, v of each vertex
  std::vector<float> shown;  // per texel, the light it adds: colour times alpha, r + g + b
  std::vector<float> alpha;  // per texel, 0..1
  uint32_t edge = 0;
};

uint32_t SlotOf(const std::string& name) {
  for (uint32_t s = 0; s < kObjectSlotCount; ++s)
    if (ModelSlotNames()[s].name == name) return s;
  ADD_FAILURE() << "no slot is named " << name;
  return 0;
}

// Reads a model of the game folder, its vertices and, when it has them, its images.
bool Load(uint32_t slot, Loaded* out) {
  const GeneratedModel g = LoadGeneratedModel(slot);
  if (!g.ok) return false;
  out->header = g.header;
  for (const ModelVertex& v : g.vertices) out->xyuv.insert(out->xyuv.end(), {v.x, v.y, v.u, v.v});
  if (g.header.textureId == 0) return true;
  if (!g.images) return false;
  out->edge = g.header.textureSize;
  for (size_t i = 0; i < g.colour.size(); ++i) {
    const float al = static_cast<float>(g.alpha[i] & 255) / 255.0f;
    const uint32_t k = g.colour[i];
    out->shown.push_back(al * static_cast<float>((k & 255) + ((k >> 8) & 255) + ((k >> 16) & 255)) / 255.0f);
    out->alpha.push_back(al);
  }
  return true;
}
bool Load(const std::string& name, Loaded* out) { return Load(SlotOf(name), out); }

// Mean difference between two columns (or, transposed, two rows) of the image.
float LineDifference(const Loaded& m, uint32_t a, uint32_t b, bool rows) {
  float sum = 0;
  for (uint32_t i = 0; i < m.edge; ++i) {
    const size_t pa = rows ? a * m.edge + i : i * m.edge + a, pb = rows ? b * m.edge + i : i * m.edge + b;
    sum += std::fabs(m.shown[pa] - m.shown[pb]);
  }
  return sum / static_cast<float>(m.edge);
}

struct BackdropCase {
  const char* name;
  float wrapStep;   // the game moves the layer back by this much when it scrolls too far
  float reach;      // how far the layer's place may wander from the centre before it wraps
  bool smooth;      // clouds and nebulae, whose neighbouring texels barely differ
};

// The star layer wraps at 0.5 by 1.0 and the cloud layers at 1.0 by 2.0 (clip units); the
// map backdrop stays put.
const BackdropCase kBackdrops[] = {
    {"Stars", 1.0f, 0.5f, false},       {"Clouds1", 2.0f, 1.0f, true},     {"Clouds2", 2.0f, 1.0f, true},
    {"Clouds3", 2.0f, 1.0f, true},      {"Clouds4", 2.0f, 1.0f, true},     {"NebulaRear1", 2.0f, 1.0f, true},
    {"NebulaRear2", 2.0f, 1.0f, true},  {"NebulaRear3", 2.0f, 1.0f, true}, {"NebulaRear4", 2.0f, 1.0f, true},
    {"NebulaFore1", 2.0f, 1.0f, true},  {"NebulaFore2", 2.0f, 1.0f, true}, {"NebulaFore3", 2.0f, 1.0f, true},
    {"NebulaFore4", 2.0f, 1.0f, true},  {"GalaxyBackdrop", 0.0f, 0.0f, false},
};

using GeneratedScreens = JudgesGeneratedData;

TEST_F(GeneratedScreens, BackdropsTileWithoutSeamsAndWrapWithoutAJump) {
  for (const BackdropCase& b : kBackdrops) {
    SCOPED_TRACE(b.name);
    Loaded m;
    ASSERT_TRUE(Load(b.name, &m));
    ASSERT_GT(m.edge, 2u);
    // Screen space: a world sprite would be culled once the ship is 12 units from its place.
    EXPECT_EQ(m.header.kind, 3u);
    // The image wraps: across the edge it changes no more than between neighbours inside.
    for (bool rows : {false, true}) {
      std::vector<float> inside;
      for (uint32_t i = 0; i + 1 < m.edge; ++i) inside.push_back(LineDifference(m, i, i + 1, rows));
      const float wrap = LineDifference(m, m.edge - 1, 0, rows);
      float most = 0;   // the differences are never negative
      for (float d : inside) most = std::max(most, d);
      EXPECT_LE(wrap, most) << (rows ? "rows" : "columns");
      if (b.smooth) {
        std::nth_element(inside.begin(), inside.begin() + inside.size() / 2, inside.end());
        EXPECT_LE(wrap, 3 * inside[inside.size() / 2] + 1e-4f) << (rows ? "rows" : "columns");
      }
    }
    // A tile that fades out towards its edges shows as a grid of blobs, however well it wraps.
    float all = 0, border = 0;
    for (uint32_t y = 0; y < m.edge; ++y)
      for (uint32_t x = 0; x < m.edge; ++x) {
        const float v = m.shown[y * m.edge + x];
        all += v;
        if (x == 0 || y == 0 || x == m.edge - 1 || y == m.edge - 1) border += v;
      }
    ASSERT_GT(all, 0.0f) << "the image is empty";
    EXPECT_GT(border / (4.0f * static_cast<float>(m.edge - 1)), 0.25f * all / static_cast<float>(m.edge * m.edge));
    // The quad covers the screen wherever the layer stands, and the wrap step is a whole
    // number of texture repeats, so the jump back shows the same picture.
    float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
    for (size_t i = 0; i < m.xyuv.size(); i += 4) {
      x0 = std::min(x0, m.xyuv[i]);
      x1 = std::max(x1, m.xyuv[i]);
      y0 = std::min(y0, m.xyuv[i + 1]);
      y1 = std::max(y1, m.xyuv[i + 1]);
    }
    EXPECT_LE(x0, -1 - b.reach);
    EXPECT_GE(x1, 1 + b.reach);
    EXPECT_LE(y0, -1 - b.reach);
    EXPECT_GE(y1, 1 + b.reach);
    if (b.wrapStep > 0) {
      const float uPerUnit = (m.xyuv[8 + 2] - m.xyuv[2]) / (m.xyuv[8] - m.xyuv[0]);
      const float vPerUnit = (m.xyuv[4 + 3] - m.xyuv[3]) / (m.xyuv[4 + 1] - m.xyuv[1]);
      for (float perUnit : {uPerUnit, vPerUnit}) {
        const float repeats = std::fabs(perUnit * b.wrapStep);
        EXPECT_GE(repeats, 0.99f);
        EXPECT_NEAR(repeats, std::round(repeats), 1e-4f);
      }
    }
  }
}

struct BoxCase {
  uint32_t slot;
  float width, height;   // clip units, drawn right and down from the sprite
};

// The size classes of the button boxes, both looks of each.
const BoxCase kBoxes[] = {
    {368, 0.0625f, 1 / 12.0f},   {370, 0.0625f, 1 / 12.0f},   {372, 0.09375f, 0.125f}, {374, 0.09375f, 0.125f},
    {376, 0.125f, 1 / 12.0f},    {378, 0.25f, 1 / 12.0f},     {380, 0.375f, 1 / 12.0f}, {382, 0.5f, 1 / 12.0f},
    {384, 0.75f, 1 / 12.0f},     {386, 1.0f, 1 / 12.0f},      {388, 1.28125f, 1 / 6.0f}, {390, 0.25f, 1 / 12.0f},
};
// The window backgrounds: the page, the popup and the message boxes of the ship screens and of
// the title, and the sides of each that have a shadow past the frame: none above a popup, whose
// frame meets a row of the page, nor left of or below a message box, whose frame meets rows and
// lines there.
struct WindowCase {
  BoxCase box;
  bool left, top, right, bottom;
};
const WindowCase kWindows[] = {{{365, 2.0f, 2.0f}, true, true, true, true},
                               {{366, 1.125f, 0.75f}, true, false, true, true},
                               {{367, 1.0f, 5 / 12.0f}, false, true, true, false},
                               {{kTitleMessageBackgroundSlot, 1.0f, 5 / 12.0f}, false, true, true, false}};

// Where a texture coordinate of a nine-sliced window lands on the screen along one axis: the
// vertices at coordinate 0 and 0.5 (the first half) or 0.5 and 1 (the second) span it linearly.
float SlicedPlace(const Loaded& m, bool vertical, float t) {
  const size_t axis = vertical ? 1 : 0, tex = vertical ? 3 : 2;
  float at0 = 0, at1 = 0, innerLow = 1e9f, innerHigh = -1e9f;
  for (size_t i = 0; i < m.xyuv.size(); i += 4) {
    const float c = m.xyuv[i + tex], p = m.xyuv[i + axis];
    if (c == 0.0f) at0 = p;
    if (c == 1.0f) at1 = p;
    if (c == 0.5f) {
      innerLow = std::min(innerLow, p);
      innerHigh = std::max(innerHigh, p);
    }
  }
  // Along y the coordinate grows downwards, the place upwards.
  const float innerNear = vertical ? innerHigh : innerLow, innerFar = vertical ? innerLow : innerHigh;
  return t <= 0.5f ? at0 + (innerNear - at0) * (t / 0.5f) : innerFar + (at1 - innerFar) * ((t - 0.5f) / 0.5f);
}

TEST_F(GeneratedScreens, WindowFramesStandInTheirLayoutBoxesWithAShadowPastThem) {
  for (const WindowCase& w : kWindows) {
    const BoxCase& b = w.box;
    SCOPED_TRACE(ModelSlotPath(b.slot));
    Loaded m;
    ASSERT_TRUE(Load(b.slot, &m));
    ASSERT_GT(m.edge, 8u);
    EXPECT_EQ(m.header.kind, 3u);
    EXPECT_EQ(m.header.depthWrite, kHecDepthAlways) << "a window hides what lies under it";
    // The face is nearly opaque; across the middle row and column, where it starts and ends on
    // the screen is the layout box, within a texel of the 1280 x 960 screen they are drawn for.
    auto opaque = [&](uint32_t x, uint32_t y) { return m.alpha[y * m.edge + x] >= 0.85f; };
    const uint32_t mid = m.edge / 2;
    uint32_t left = 0, right = m.edge - 1, top = 0, bottom = m.edge - 1;
    while (left < mid && !opaque(left, mid)) ++left;
    while (right > mid && !opaque(right, mid)) --right;
    while (top < mid && !opaque(mid, top)) ++top;
    while (bottom > mid && !opaque(mid, bottom)) --bottom;
    const float e = static_cast<float>(m.edge);
    EXPECT_NEAR(SlicedPlace(m, false, left / e), 0, 1.5f / 640);
    EXPECT_NEAR(SlicedPlace(m, false, (right + 1) / e), b.width, 1.5f / 640);
    EXPECT_NEAR(SlicedPlace(m, true, top / e), 0, 1.5f / 480);
    EXPECT_NEAR(SlicedPlace(m, true, (bottom + 1) / e), -b.height, 1.5f / 480);
    // The shadow reaches past the frame on the sides that have one, and beyond the frame it is
    // no longer the face; on the others the frame stands at the texture's edge.
    EXPECT_EQ(SlicedPlace(m, false, 0) < 0.0f, w.left);
    EXPECT_EQ(SlicedPlace(m, false, 1) > b.width, w.right);
    EXPECT_EQ(SlicedPlace(m, true, 0) > 0.0f, w.top);
    EXPECT_EQ(SlicedPlace(m, true, 1) < -b.height, w.bottom);
    EXPECT_TRUE(!w.left || left > 2u) << "no shadow to the left of the frame";
    EXPECT_TRUE(!w.top || top > 2u) << "no shadow above the frame";
  }
  // The title's message box is drawn where the ship screens' is in the list's order (by its
  // texture id), among the window backgrounds, before the box looks laid over them.
  Loaded ship, title, look;
  ASSERT_TRUE(Load(367, &ship) && Load(kTitleMessageBackgroundSlot, &title) && Load(368, &look));
  EXPECT_EQ(title.header.textureId, ship.header.textureId);
  EXPECT_LT(title.header.textureId, look.header.textureId);
}

TEST_F(GeneratedScreens, BoxLooksFillTheirLayoutBoxesFromTheTopLeft) {
  for (const BoxCase& b : kBoxes) {
    for (uint32_t look = 0; look < 2u; ++look) {
      const std::string name = ModelSlotNames()[b.slot + look].name;
      SCOPED_TRACE(name);
      Loaded m;
      ASSERT_TRUE(Load(name, &m));
      EXPECT_EQ(m.header.kind, 3u);
      float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
      for (size_t i = 0; i < m.xyuv.size(); i += 4) {
        x0 = std::min(x0, m.xyuv[i]);
        x1 = std::max(x1, m.xyuv[i]);
        y0 = std::min(y0, m.xyuv[i + 1]);
        y1 = std::max(y1, m.xyuv[i + 1]);
      }
      EXPECT_NEAR(x0, 0, 1e-5f);
      EXPECT_NEAR(y1, 0, 1e-5f);
      EXPECT_NEAR(x1, b.width, 1e-5f);
      EXPECT_NEAR(y0, -b.height, 1e-5f);
    }
  }
  // Focused looks stand out: they give off clearly more light than the normal ones.
  for (uint32_t slot = 368; slot < 392; slot += 2) {
    Loaded off, on;
    ASSERT_TRUE(Load(ModelSlotNames()[slot].name, &off));
    ASSERT_TRUE(Load(ModelSlotNames()[slot + 1].name, &on));
    float a = 0, b = 0;
    for (float v : off.shown) a += v;
    for (float v : on.shown) b += v;
    EXPECT_GT(b / static_cast<float>(on.shown.size()), 1.3f * a / static_cast<float>(off.shown.size())) << slot;
  }
}

TEST_F(GeneratedScreens, EachSweepPointsWhereTheRadarPingsAtItsFrame) {
  // Frame k of the 64 stands at angle k * 1024 of 65536; a ship is pinged as the line passes
  // it, on the radar at (dx / R x 0.1725, dy / R x 0.23) from its centre.
  for (int k = 0; k < 64; ++k) {
    const std::string name = std::string("Sweep") + (k < 10 ? "0" : "") + std::to_string(k);
    SCOPED_TRACE(name);
    const uint32_t slot = SlotOf(name);
    EXPECT_EQ(slot, k == 18 ? 304u : k == 19 ? 303u : 285u + static_cast<uint32_t>(k));
    Loaded m;
    ASSERT_TRUE(Load(name, &m));
    EXPECT_EQ(m.header.textureId, 4285u) << "the sweeps share one texture";
    // The leading edge: the vertex farthest out among those with the largest u.
    float bestU = -1, tipX = 0, tipY = 0, bestR = -1;
    for (size_t i = 0; i < m.xyuv.size(); i += 4) {
      const float r = std::hypot(m.xyuv[i] / 0.1725f, m.xyuv[i + 1] / 0.23f);
      if (m.xyuv[i + 2] > bestU + 1e-6f || (std::fabs(m.xyuv[i + 2] - bestU) <= 1e-6f && r > bestR)) {
        bestU = m.xyuv[i + 2];
        bestR = r;
        tipX = m.xyuv[i];
        tipY = m.xyuv[i + 1];
      }
    }
    const double a = k * 1024.0 / 65536.0 * 2 * 3.14159265358979;
    EXPECT_NEAR(tipX, 0.1725 * std::sin(a), 1e-4);
    EXPECT_NEAR(tipY, 0.23 * std::cos(a), 1e-4);
  }
}

}  // namespace
