// The model pass: a .hec file for each of the 424 object slots and the extra models past them
// (the title's message background), and the BMP textures they name, plus the three global
// stage-1 textures. Each model is a first drawing of what its name says, with the model kind,
// blend and texture id its use calls for.
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "generator.h"
#include "model_art.h"

namespace {

// Texture ids are also the drawing order (the main list is sorted by them): backdrops first,
// below the untextured id 999, then the world, its effects, the HUD and screens, the cursor.
uint32_t TextureId(uint32_t slot, const ModelSlotName& n) {
  const std::string folder = n.folder;
  const std::string& name = n.name;
  if (folder == "Clouds" || name == "BackdropCockpit" || name == "GalaxyBackdrop" || name == "IntroGlowBack" ||
      StartsWith(name, "IntroTunnel"))
    return slot + 1;
  if (folder == "Shields") return 2000 + 209;   // one look for every shield size
  if (StartsWith(name, "Sweep")) return 4000 + 285;   // one line colour for every sweep angle
  if (folder == "Asteroids" || folder == "Ships" || folder == "Pods" || folder == "Turrets" ||
      (folder == "Weapons" && (StartsWith(name, "Missile0") || StartsWith(name, "Missile1") || StartsWith(name, "Mine"))))
    return 2000 + slot;
  if (folder == "HUD" || folder == "Icons" || folder == "Map" || (folder == "Flares" && StartsWith(name, "Flare")) ||
      name == "IntroTitle" || StartsWith(name, "Progress") || name == "ScreenWhite")
    return StartsWith(name, "Mouse") ? 5000 + slot : 4000 + slot;
  return 3000 + slot;
}

// Which models write depth. Only the window backgrounds do: a window's sprites are drawn a
// step nearer than those of the windows under it, so whatever of those the list draws after
// the background fails the depth test there. The world writes none: its ships and stations lie
// flat in one plane, its rocks, shots, effects and the HUD over them are drawn in the order of
// their texture ids, and a depth left by a hull would only cut the marks laid over it.
uint32_t DepthWrite(const ModelSlotName& n, uint32_t kind) {
  const std::string& name = n.name;
  if (StartsWith(name, "Window") || StartsWith(name, "SubWindow")) return kDepthAlways;
  return kind == 1 || kind == 2 ? kDepthNever : kDepthByKind;
}

// What one slot looks like.
Drawn Draw(uint32_t slot, const ModelSlotName& n) {
  Drawn d;
  const SlotArt a{slot, n.folder, n.name, NameHash(n.name), ColourOf(n.name)};
  if (DrawHullArt(a, d) || DrawEffectArt(a, d) || DrawScreenArt(a, d)) return d;
  // Nothing knows this name: a plain marked square, so it is never blank.
  Quad(d.model, 0.5f, 0.5f);
  StrokePolygon(*d.Texture(64), {-0.9f, 0.9f, 0.9f, 0.9f, 0.9f, -0.9f, -0.9f, -0.9f}, Rgba{1, 0, 1, 1}, 0.1f, true);
  return d;
}

bool WriteGlobalTextures(const GeneratorContext& ctx) {
  Canvas black(2);
  for (Rgba& p : black.px) p = Rgba{0, 0, 0, 1};
  Canvas reflective(128);
  for (int y = 0; y < 128; ++y)
    for (int x = 0; x < 128; ++x) {
      const float k = 0.12f * (0.5f + 0.5f * std::sin((x + y) * 0.09f)) + 0.05f * (0.5f + 0.5f * std::sin(y * 0.31f));
      reflective.at(x, y) = Rgba{k, k, k * 1.2f, 1};
    }
  // The shields' shimmer, added over every shield image: a soft diamond lattice of blue light
  // that tiles (every period divides the edge), faint enough to leave the rim the brightest.
  Canvas shields(32);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      const float a = std::sin(6.2831853f * static_cast<float>(x + y) / 16.0f);
      const float b = std::sin(6.2831853f * static_cast<float>(x - y) / 16.0f);
      const float ridge = std::pow(1.0f - std::fabs(a * b), 6.0f);   // bright along the cell edges
      const float k = 0.03f + 0.12f * ridge;
      shields.at(x, y) = Rgba{k * 0.45f, k * 0.8f, k * 1.4f, 1};
    }
  const auto b = ColourBmp(black), r = ColourBmp(reflective), s = ColourBmp(shields);
  return WriteOutputFile(ctx, "Textures/GlobalBlack.bmp", b.data(), b.size()) &&
         WriteOutputFile(ctx, "Textures/GlobalReflective.bmp", r.data(), r.size()) &&
         WriteOutputFile(ctx, "Textures/GlobalShields.bmp", s.data(), s.size());
}

bool GenerateModels(const GeneratorContext& ctx) {
  const auto& names = ModelSlotNames();
  if (names[0].name != "Flare1") {
    std::fprintf(stderr, "the model slot table is miscounted: %s\n", names[0].name.c_str());
    return false;
  }
  if (!WriteGlobalTextures(ctx)) return false;
  size_t vertices = 0;
  // Images already written, by their bytes: a slot whose image is the same as an earlier one's
  // in the same drawing band takes that texture (loaded once) instead of a copy of its own.
  struct Written {
    uint32_t id;
    std::string colourImage, alphaImage;
  };
  std::map<std::vector<uint8_t>, Written> written;
  // The object slots, then the extra models past them (the title's message background has the
  // ship screens' message box's look, so it takes that texture and its place in the drawing order).
  std::vector<std::pair<uint32_t, ModelSlotName>> slots;
  for (uint32_t k = 0; k < kObjectSlotCount; ++k) slots.emplace_back(k, names[k]);
  for (const ExtraModel& e : kExtraModels) slots.emplace_back(e.slot, ModelSlotName{e.folder, e.name});
  for (const auto& [slot, n] : slots) {
    Drawn d = Draw(slot, n);
    HecModel& m = d.model;
    m.depthWrite = DepthWrite(n, m.kind);
    if (d.textured) {
      // Every sweep line and every shield shares one look: one texture id each.
      uint32_t id = TextureId(slot, n);
      m.textureId = id;
      m.textureSize = static_cast<uint32_t>(d.textureEdge);
      const std::string stem = std::string("Textures\\") + n.folder + "\\" + n.name;
      m.colourImage = stem + ".bmp";
      m.alphaImage = stem + "Alpha.bmp";
      const std::string rel = std::string("Textures/") + n.folder + "/" + n.name;
      const auto colour = ColourBmp(d.canvas), alpha = AlphaBmp(d.canvas);
      std::vector<uint8_t> key(colour);
      key.insert(key.end(), alpha.begin(), alpha.end());
      key.push_back(static_cast<uint8_t>(id / 1000));
      const auto same = written.find(key);
      const bool shared = same != written.end();   // the earlier slot's files serve
      if (shared) {
        m.textureId = same->second.id;
        m.colourImage = same->second.colourImage;
        m.alphaImage = same->second.alphaImage;
      } else {
        written.emplace(std::move(key), Written{id, m.colourImage, m.alphaImage});
      }
      if (!shared && (!WriteOutputFile(ctx, rel + ".bmp", colour.data(), colour.size()) ||
                      !WriteOutputFile(ctx, rel + "Alpha.bmp", alpha.data(), alpha.size()))) {
        std::fprintf(stderr, "cannot write the textures of %s\n", n.name.c_str());
        return false;
      }
    }
    vertices += (m.vertices.size() + 3) & ~size_t{3};
    const auto bytes = HecBytes(m);
    if (!WriteOutputFile(ctx, std::string("Objects/") + n.folder + "/" + n.name + ".hec", bytes.data(), bytes.size())) {
      std::fprintf(stderr, "cannot write the model %s\n", n.name.c_str());
      return false;
    }
  }
  // The fonts need room after the objects: keep the objects to a small part of the buffer.
  if (vertices * 32 > 512 * 1024) {
    std::fprintf(stderr, "the object models take %zu bytes of the vertex buffer\n", vertices * 32);
    return false;
  }
  return true;
}

GeneratorRegistration gModels("models", "models-14", 10, GenerateModels);

}  // namespace
