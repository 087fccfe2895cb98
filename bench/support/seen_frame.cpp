#include "support/seen_frame.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/engine_record.h"
#include "engine/model_table.h"
#include "platform/graphics_device.h"
#include "support/model_extent.h"

namespace {

SeenFrame* gSeen = nullptr;
std::map<uint32_t, uint32_t> gSlotByStart;   // a model's first vertex names its slot

void SeeDraw(const GfxDrawSeen& d) {
  const auto it = gSlotByStart.find(d.start);
  if (it == gSlotByStart.end()) return;
  const ModelRecord& m = gEngine.models[it->second];
  const BareRect e = ModelExtent(it->second);
  const auto& c = d.constants;
  BareRect r{0, 0, 0, 0};
  if (m.kind == 3) {
    // Screen models are placed by the offset in c2 alone.
    r = {c[2][0] + e.x0, c[2][1] + e.y0, c[2][0] + e.x1, c[2][1] + e.y1};
  } else {
    // c2..c5 turn a model point into clip x, y, z and w: the corners' places on screen.
    // The bare loop draws upright rectangles: one of the same centre, aspect and area as the
    // turned quad, so both fill as many pixels.
    const float corners[4][2] = {{e.x0, e.y0}, {e.x1, e.y0}, {e.x1, e.y1}, {e.x0, e.y1}};
    float sx[4], sy[4];
    for (int i = 0; i < 4; ++i) {
      const float x = corners[i][0], y = corners[i][1];
      const float w = c[5][0] * x + c[5][1] * y + c[5][3];
      if (w <= 0.001f) return;   // behind the eye: drawn as nothing
      sx[i] = (c[2][0] * x + c[2][1] * y + c[2][3]) / w;
      sy[i] = (c[3][0] * x + c[3][1] * y + c[3][3]) / w;
      r = i == 0 ? BareRect{sx[i], sy[i], sx[i], sy[i]}
                 : BareRect{std::min(r.x0, sx[i]), std::min(r.y0, sy[i]), std::max(r.x1, sx[i]), std::max(r.y1, sy[i])};
    }
    const float area = std::abs((sx[2] - sx[0]) * (sy[3] - sy[1]) - (sx[3] - sx[1]) * (sy[2] - sy[0])) * 0.5f;
    const float box = (r.x1 - r.x0) * (r.y1 - r.y0);
    if (box > 0) {
      const float k = std::sqrt(area / box), cx = (r.x0 + r.x1) * 0.5f, cy = (r.y0 + r.y1) * 0.5f;
      r = {cx - (cx - r.x0) * k, cy - (cy - r.y0) * k, cx + (r.x1 - cx) * k, cy + (r.y1 - cy) * k};
    }
  }
  gSeen->quads.push_back(r);
  gSeen->textures.push_back(d.texture);
}

}  // namespace

void SeeFrame(void (*draw)(), SeenFrame* frame) {
  gSlotByStart.clear();
  for (uint32_t slot = 0; slot < kModelSlotCount; ++slot)
    if (ModelLoaded(&gEngine.models[slot])) gSlotByStart.emplace(gEngine.models[slot].startVertex, slot);
  gSeen = frame;
  GfxSetDrawObserver(SeeDraw);
  draw();
  GfxSetDrawObserver(nullptr);
  gSeen = nullptr;
}
