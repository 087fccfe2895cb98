// The generated models as a set: every object slot and every glyph has a file the loader
// accepts, every image they name is a BMP that decodes at the model's texture size, and all
// of them together fit the one vertex buffer; they are drawn in their layers, only the window
// backgrounds write depth, and the letters read over white.
#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/font_tables.h"
#include "engine/fonts.h"
#include "engine/model_files.h"
#include "engine/model_slots.h"
#include "engine/render_core.h"
#include "glyph_faces.h"
#include "platform/bitmap_file.h"
#include "support/judged_data.h"
#include "support/test_support.h"

namespace {

std::vector<uint8_t> Bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

// Images already decoded at a size: the glyphs of a font share one atlas.
std::set<std::pair<std::string, uint32_t>> gDecoded;

// Checks one model file of the game folder; adds its padded vertex bytes to the total.
void CheckModel(const std::string& gamePath, uint64_t* vertexBytes) {
  std::string host = gamePath;
  for (char& c : host) c = c == '\\' ? '/' : c;
  const std::vector<uint8_t> file = Bytes(ReadHostFile(std::string(KELDRAVIN_GAME_DIR) + "/" + host));
  ASSERT_FALSE(file.empty()) << gamePath << " is missing";
  HecHeader h{};
  ASSERT_EQ(ParseHecHeader(file.data(), file.size(), &h), HecCheck::Ok) << gamePath;
  const uint64_t vertices = static_cast<uint64_t>(h.vertexBlocks) * h.vertexCount;
  *vertexBytes += ((vertices + 3) & ~uint64_t{3}) * kModelVertexBytes;
  if (h.textureId == 0) return;
  for (const char* image : {h.colourImage, h.alphaImage}) {
    if (!*image) continue;
    std::string path = image;
    for (char& c : path) c = c == '\\' ? '/' : c;
    if (!gDecoded.insert({path, h.textureSize}).second) continue;
    const std::vector<uint8_t> bmp = Bytes(ReadHostFile(std::string(KELDRAVIN_GAME_DIR) + "/" + path));
    std::vector<uint32_t> pixels;
    std::string why;
    ASSERT_TRUE(DecodeBmpStretched(bmp.data(), bmp.size(), h.textureSize, &pixels, &why))
        << gamePath << ": " << image << ": " << why;
    EXPECT_EQ(pixels.size(), static_cast<size_t>(h.textureSize) * h.textureSize);
  }
}

using GeneratedModels = JudgesGeneratedData;

TEST_F(GeneratedModels, EverySlotLoadsItsImagesDecodeAndAllFitTheVertexBuffer) {
  uint64_t vertexBytes = 0;
  for (uint32_t slot = 0; slot < kObjectSlotCount; ++slot) {
    SCOPED_TRACE(slot);
    CheckModel(ModelSlotPath(slot), &vertexBytes);
  }
  for (const ExtraModel& e : kExtraModels) {
    SCOPED_TRACE(e.name);
    CheckModel(ModelSlotPath(e.slot), &vertexBytes);
  }
  char name[64];
  for (const char* folder : {"Fonts\\Tahoma\\", "Fonts\\SubTahoma\\", "Fonts\\Heading\\"}) {
    const auto& widths = std::string(folder) == "Fonts\\Heading\\" ? gHeadingWidths : gTahomaWidths;
    for (uint32_t c = 0; c < 128; ++c) {
      if (widths[c] <= 0) continue;
      GlyphFileName(folder, c, name, sizeof name);
      CheckModel(name, &vertexBytes);
    }
  }
  EXPECT_LE(vertexBytes, kVertexBufferBytes) << "the models do not fit the vertex buffer";
}

}  // namespace

namespace {

// Decodes a model of the game folder and its two images; false when any part is missing.
bool LoadWithImages(const std::string& gamePath, HecHeader* h, std::vector<ModelVertex>* vertices,
                    std::vector<uint32_t>* colour, std::vector<uint32_t>* alpha) {
  auto host = [](std::string p) {
    for (char& c : p) c = c == '\\' ? '/' : c;
    return std::string(KELDRAVIN_GAME_DIR) + "/" + p;
  };
  const std::string file = ReadHostFile(host(gamePath));
  const auto* data = reinterpret_cast<const uint8_t*>(file.data());
  if (file.empty() || ParseHecHeader(data, file.size(), h) != HecCheck::Ok) return false;
  vertices->resize(static_cast<size_t>(h->vertexBlocks) * h->vertexCount);
  std::memcpy(vertices->data(), data + kHecHeaderBytes, vertices->size() * sizeof(ModelVertex));
  std::string why;
  const std::string c = ReadHostFile(host(h->colourImage)), a = ReadHostFile(host(h->alphaImage));
  return DecodeBmpStretched(reinterpret_cast<const uint8_t*>(c.data()), c.size(), h->textureSize, colour, &why) &&
         DecodeBmpStretched(reinterpret_cast<const uint8_t*>(a.data()), a.size(), h->textureSize, alpha, &why);
}

// The header of a slot's model file, as the generator wrote it.
HecHeader SlotHeader(uint32_t slot) {
  std::string p = ModelSlotPath(slot);
  for (char& c : p) c = c == '\\' ? '/' : c;
  const std::string file = ReadHostFile(std::string(KELDRAVIN_GAME_DIR) + "/" + p);
  HecHeader h{};
  EXPECT_EQ(ParseHecHeader(reinterpret_cast<const uint8_t*>(file.data()), file.size(), &h), HecCheck::Ok) << p;
  return h;
}

bool Starts(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// The main list draws in the order of the models' texture ids, so each layer's ids lie below
// the next layer's: the backdrops; the world's rocks, ships, stations, shots and effects; the
// glare of the lens flares; the HUD over every ship and station; the screens' window
// backgrounds, then their box looks; the text; the cursors over everything. Depth is written
// by the window backgrounds alone: a flat hull that wrote it would cut the HUD's marks laid
// over it (they lie in the same plane), and a window background must write it to hide the
// captions of the window under it.
TEST_F(GeneratedModels, ModelsAreDrawnInTheirLayersAndOnlyWindowsWriteDepth) {
  struct Layer {
    const char* what;
    bool (*in)(const ModelSlotName&);
  };
  const Layer layers[] = {
      {"backdrops",
       [](const ModelSlotName& n) {
         return n.folder == std::string("Clouds") || n.name == "BackdropCockpit" || n.name == "IntroGlowBack" ||
                Starts(n.name, "IntroTunnel");
       }},
      {"the world",
       [](const ModelSlotName& n) {
         for (const char* f : {"Weapons", "Explosion", "ECM", "Hoover", "Asteroids", "Pods", "Ships", "Shields", "Turrets",
                               "Sirens", "Thruster"})
           if (n.folder == std::string(f)) return true;
         return n.folder == std::string("Flares") && Starts(n.name, "Hyper");
       }},
      {"lens flares", [](const ModelSlotName& n) { return n.folder == std::string("Flares") && Starts(n.name, "Flare"); }},
      {"the HUD", [](const ModelSlotName& n) { return n.folder == std::string("HUD"); }},
      {"window backgrounds", [](const ModelSlotName& n) { return Starts(n.name, "Window") || Starts(n.name, "SubWindow"); }},
      {"box looks", [](const ModelSlotName& n) { return Starts(n.name, "Icon"); }},
      {"text", nullptr},
      {"cursors", [](const ModelSlotName& n) { return Starts(n.name, "Mouse"); }},
  };
  char name[64];
  GlyphFileName("Fonts\\Tahoma\\", 'E', name, sizeof name);
  HecHeader glyph{};
  std::vector<ModelVertex> quad;
  std::vector<uint32_t> colour, alpha;
  ASSERT_TRUE(LoadWithImages(name, &glyph, &quad, &colour, &alpha)) << name;
  EXPECT_EQ(ModelZWrite(glyph.kind, glyph.depthWrite), 0u) << "a glyph writes depth";
  uint32_t below = 0;   // the highest id of the layers so far
  const char* belowWhat = "nothing";
  for (const Layer& l : layers) {
    uint32_t low = 0xFFFFFFFFu, high = 0, count = 0;
    if (!l.in) {
      low = high = glyph.textureId;
      count = 1;
    }
    for (uint32_t slot = 0; l.in && slot < kObjectSlotCount; ++slot) {
      const ModelSlotName& n = ModelSlotNames()[slot];
      if (!l.in(n)) continue;
      const HecHeader h = SlotHeader(slot);
      ++count;
      low = std::min(low, h.textureId);
      high = std::max(high, h.textureId);
    }
    ASSERT_GT(count, 0u) << l.what;
    EXPECT_GT(low, below) << l.what << " are drawn under " << belowWhat;
    below = high;
    belowWhat = l.what;
  }
  for (uint32_t slot = 0; slot < kObjectSlotCount; ++slot) {
    const ModelSlotName& n = ModelSlotNames()[slot];
    const HecHeader h = SlotHeader(slot);
    const bool window = layers[4].in(n);
    EXPECT_EQ(ModelZWrite(h.kind, h.depthWrite), window ? 1u : 0u) << n.name;
  }
}

// The main list draws in the order of the models' texture ids: text (the GAME OVER line, the
// HUD's messages) comes after every ship, explosion and effect, under the mouse pointer only;
// and its white letters carry a dark rim, so they still read over a white-hot explosion.
TEST_F(GeneratedModels, TextIsDrawnOverEveryExplosionAndReadsOverWhite) {
  char name[64];
  GlyphFileName("Fonts\\Tahoma\\", 'E', name, sizeof name);
  HecHeader glyph{};
  std::vector<ModelVertex> quad;
  std::vector<uint32_t> colour, alpha;
  ASSERT_TRUE(LoadWithImages(name, &glyph, &quad, &colour, &alpha)) << name;
  for (uint32_t slot = 0; slot < kObjectSlotCount; ++slot) {
    const std::string& model = ModelSlotNames()[slot].name;
    if (model == "MousePointer" || model == "MouseGlow") continue;
    const std::string file = ReadHostFile(std::string(KELDRAVIN_GAME_DIR) + "/" + [&] {
      std::string p = ModelSlotPath(slot);
      for (char& c : p) c = c == '\\' ? '/' : c;
      return p;
    }());
    HecHeader h{};
    ASSERT_EQ(ParseHecHeader(reinterpret_cast<const uint8_t*>(file.data()), file.size(), &h), HecCheck::Ok) << model;
    EXPECT_LT(h.textureId, glyph.textureId) << model << " is drawn over the text";
  }
  // The letter over white: its ink stays white and its rim turns dark.
  float u0 = 1, u1 = 0, v0 = 1, v1 = 0;
  for (const ModelVertex& v : quad) {
    u0 = std::min(u0, v.u), u1 = std::max(u1, v.u);
    v0 = std::min(v0, v.v), v1 = std::max(v1, v.v);
  }
  const uint32_t n = glyph.textureSize;
  float darkest = 1, inkiest = 0;
  for (uint32_t y = static_cast<uint32_t>(v0 * n); y < static_cast<uint32_t>(v1 * n); ++y) {
    for (uint32_t x = static_cast<uint32_t>(u0 * n); x < static_cast<uint32_t>(u1 * n); ++x) {
      const float a = static_cast<float>(alpha[y * n + x] & 255) / 255.0f;
      const float c = static_cast<float>(colour[y * n + x] & 255) / 255.0f;
      darkest = std::min(darkest, c * a + (1 - a));
      if (c > 0.9f) inkiest = std::max(inkiest, a);
    }
  }
  EXPECT_GT(inkiest, 0.9f) << "the letter has no white ink";
  EXPECT_LT(darkest, 0.5f) << "over white the letter has no dark edge";
  // The dark edge is a whole screen pixel wide at 640 x 480, where the atlas is drawn at a
  // quarter of its size: over a light hull the flight texts keep an outline. Measured above
  // the top of the E's stem, where nothing else of the letter lies.
  float y0 = 1e9f, y1 = -1e9f;
  for (const ModelVertex& v : quad) y0 = std::min(y0, v.y), y1 = std::max(y1, v.y);
  const float texelsPerPixel = (v1 - v0) * static_cast<float>(n) / ((y1 - y0) * 240.0f);
  auto ink = [&](uint32_t x, uint32_t y) {
    return (alpha[y * n + x] & 255) > 230 && (colour[y * n + x] & 255) > 230;
  };
  uint32_t stem = 0, most = 0;
  for (uint32_t x = static_cast<uint32_t>(u0 * n); x < static_cast<uint32_t>(u1 * n); ++x) {
    uint32_t k = 0;
    for (uint32_t y = static_cast<uint32_t>(v0 * n); y < static_cast<uint32_t>(v1 * n); ++y) k += ink(x, y);
    if (k > most) most = k, stem = x;
  }
  uint32_t top = static_cast<uint32_t>(v0 * n);
  while (top < static_cast<uint32_t>(v1 * n) && !ink(stem, top)) ++top;
  uint32_t edge = 0;
  for (uint32_t y = top; y-- > static_cast<uint32_t>(v0 * n);) {
    const float a = static_cast<float>(alpha[y * n + stem] & 255) / 255.0f;
    const float c = static_cast<float>(colour[y * n + stem] & 255) / 255.0f;
    if (c * a + (1 - a) >= 0.5f) break;
    ++edge;
  }
  EXPECT_GE(static_cast<float>(edge), texelsPerPixel) << "the dark edge is thinner than a pixel at 640 x 480";
}

}  // namespace

namespace {

// How strongly a screen pixel at 640 x 480 can see the upright strokes of rows [top, bottom) of
// a glyph drawn as ink(x, y) over columns [left, right), one bilinear sample every
// texelsPerPixel columns: for each stroke (a run of ink holding some over half) the best sample
// on it, at the worst of eight offsets of the glyph within a pixel; the weakest over every
// stroke of those rows, where it is, and how many strokes were seen.
struct Sampled {
  float worst = 1.0f;
  std::string where;
  uint32_t strokes = 0;
};
template <typename Ink>
Sampled SampledStrokes(int left, int right, int top, int bottom, float texelsPerPixel, Ink ink) {
  Sampled out;
  auto at = [&](int x, int y) { return x < left || x >= right ? 0.0f : ink(x, y); };
  for (int y = top; y < bottom; ++y) {
    for (int x = left; x < right;) {
      if (at(x, y) < 0.5f) {
        ++x;
        continue;
      }
      int from = x;
      while (from > left && at(from - 1, y) > 0.0f) --from;
      int to = x;
      while (to < right && at(to, y) > 0.0f) ++to;
      ++out.strokes;
      for (int phase = 0; phase < 8; ++phase) {
        // Samples at the pixels' centres, the glyph shifted phase / 8 of a pixel.
        float best = 0;
        const float first = static_cast<float>(left) + (0.5f - phase / 8.0f) * texelsPerPixel;
        for (float t = first; t < static_cast<float>(right); t += texelsPerPixel) {
          if (t < from - 1.0f || t > to + 1.0f) continue;
          const int k = static_cast<int>(std::floor(t - 0.5f));
          const float f = t - 0.5f - static_cast<float>(k);
          best = std::max(best, at(k, y) * (1 - f) + at(k + 1, y) * f);
        }
        if (best < out.worst) {
          out.worst = best;
          out.where = "the stroke of row " + std::to_string(y) + " at " + std::to_string(from) + ".." +
                      std::to_string(to) + " at offset " + std::to_string(phase) + "/8";
        }
      }
      x = to;
    }
  }
  return out;
}

// At 640 x 480 a screen pixel takes one bilinear sample of the glyph atlas, which is drawn for
// four times as many (three for the heading face), so an upright stroke thinner than the
// samples' spacing can fall between them: the dollar's bar went ("$18" read "s18") and so did
// the exclamation mark. Every stroke of every atlas row of theirs, in both faces of the small
// text, keeps a sample on 70% ink or more (the bar fell to 30%) at each of eight offsets of the
// glyph within a pixel. A letter that is one stem, drawn lighter than the face's stem, reads
// grey beside its neighbours (the l's of "Illinois" peaked at 37% and 69% white, the i of
// "destination" went dim): across the middle third of its ink's rows (the stem, without the dot,
// the hook or the bars) it keeps, in all three faces, as strong a sample as the font's own l
// drawn at the face's size, less a tenth.
TEST_F(GeneratedModels, ThinStrokesAndLoneStemsKeepTheirInkWhereverTheyStandAt640x480) {
  FT_Library lib;
  ASSERT_EQ(FT_Init_FreeType(&lib), 0);
  ASSERT_TRUE(SetGlyphFreeTypeProperties(lib));
  char name[64];
  for (const GlyphFace& look : kGlyphFaces) {
    SCOPED_TRACE(look.folder);
    const std::string folder = std::string("Fonts\\") + look.folder + "\\";
    FT_Face face;
    ASSERT_EQ(FT_New_Face(lib, (std::string(kGlyphFontDir) + look.fontFile).c_str(), 0, &face), 0) << look.fontFile;
    const float em = look.emScreenPx * look.supersample * look.glyphScale;   // atlas pixels
    ASSERT_EQ(FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(std::lround(em))), 0);
    ASSERT_EQ(FT_Load_Char(face, 'l', FT_LOAD_RENDER), 0);
    const FT_Bitmap& l = face->glyph->bitmap;
    struct Case {
      uint8_t code;
      bool stem;   // one stem: measured in the middle third of its ink's rows, against the font's l
    };
    std::vector<Case> cases;
    if (look.widths == &kTahomaWidthTable) cases.insert(cases.end(), {{'$', false}, {'!', false}});
    for (const uint8_t code : {'l', 'i', 'j', 'I', '1'})
      if ((*look.widths)[code] > 0.0f) cases.push_back({code, true});
    for (const Case& c : cases) {
      GlyphFileName(folder.c_str(), c.code, name, sizeof name);
      SCOPED_TRACE(name);
      HecHeader h{};
      std::vector<ModelVertex> quad;
      std::vector<uint32_t> colour, alpha;
      ASSERT_TRUE(LoadWithImages(name, &h, &quad, &colour, &alpha));
      float u0 = 1, u1 = 0, v0 = 1, v1 = 0, x0 = 1e9f, x1 = -1e9f;
      for (const ModelVertex& v : quad) {
        u0 = std::min(u0, v.u), u1 = std::max(u1, v.u), v0 = std::min(v0, v.v), v1 = std::max(v1, v.v);
        x0 = std::min(x0, v.x), x1 = std::max(x1, v.x);
      }
      const uint32_t n = h.textureSize;
      const float texelsPerPixel = (u1 - u0) * static_cast<float>(n) / ((x1 - x0) * 320.0f);
      ASSERT_GT(texelsPerPixel, 2.5f);
      const int left = static_cast<int>(std::lround(u0 * n)), right = static_cast<int>(std::lround(u1 * n));
      int top = static_cast<int>(std::lround(v0 * n)), bottom = static_cast<int>(std::lround(v1 * n));
      auto ink = [&](int x, int y) {
        const uint32_t i = static_cast<uint32_t>(y) * n + static_cast<uint32_t>(x);
        return static_cast<float>(colour[i] & 255) / 255.0f * static_cast<float>(alpha[i] & 255) / 255.0f;
      };
      float least = 0.7f;
      if (c.stem) {
        int inkTop = bottom, inkBottom = top;
        for (int y = top; y < bottom; ++y)
          for (int x = left; x < right; ++x)
            if (ink(x, y) >= 0.5f) inkTop = std::min(inkTop, y), inkBottom = std::max(inkBottom, y + 1);
        ASSERT_LT(inkTop, inkBottom) << "the glyph has no ink";
        const int third = (inkBottom - inkTop) / 3;
        top = inkTop + third, bottom = inkBottom - third;
        const int lThird = static_cast<int>(l.rows) / 3;
        const Sampled own =
            SampledStrokes(0, static_cast<int>(l.width), lThird, static_cast<int>(l.rows) - lThird, texelsPerPixel,
                           [&](int x, int y) { return l.buffer[y * l.pitch + x] / 255.0f; });
        ASSERT_GT(own.strokes, 6u);
        least = own.worst - 0.1f;
      }
      const Sampled made = SampledStrokes(left, right, top, bottom, texelsPerPixel, ink);
      EXPECT_GT(made.worst, least) << made.where << " fades to " << made.worst;
      EXPECT_GT(made.strokes, c.stem ? 6u : 20u);
    }
    FT_Done_Face(face);
  }
  FT_Done_FreeType(lib);
}

// A face's glyph quads and the one atlas they all share, its images decoded with the first read.
struct GlyphAtlas {
  std::vector<uint32_t> colour, alpha;
  uint32_t n = 0;   // its side, in texels
};

// The quad of a glyph file, the atlas read with the first; empty, the test failed, when the file
// cannot be read or names another atlas.
std::vector<ModelVertex> GlyphQuad(const char* name, GlyphAtlas* atlas) {
  HecHeader h{};
  std::vector<ModelVertex> quad;
  if (atlas->colour.empty()) {
    if (!LoadWithImages(name, &h, &quad, &atlas->colour, &atlas->alpha)) {
      ADD_FAILURE() << name << " or its images could not be read";
      atlas->colour.clear();
      return {};
    }
    atlas->n = h.textureSize;
    return quad;
  }
  std::string host = name;
  for (char& c : host) c = c == '\\' ? '/' : c;
  const std::string file = ReadHostFile(std::string(KELDRAVIN_GAME_DIR) + "/" + host);
  const auto* data = reinterpret_cast<const uint8_t*>(file.data());
  if (ParseHecHeader(data, file.size(), &h) != HecCheck::Ok || h.textureSize != atlas->n) {
    ADD_FAILURE() << name << " is no glyph of the one atlas the glyphs share";
    return {};
  }
  quad.resize(static_cast<size_t>(h.vertexBlocks) * h.vertexCount);
  std::memcpy(quad.data(), data + kHecHeaderBytes, quad.size() * sizeof(ModelVertex));
  return quad;
}

// Every glyph of the three faces, the accented letters of the four languages among them, is
// made to its advance: the clear columns between its ink and the advance's two edges are no
// wider than the side bearings the font itself gives that letter at the face's size, give or
// take a little more than a screen pixel of 1280 x 960 (the rounding of a hinted outline). A glyph
// centred in a wider advance stood apart from its neighbours by that much more on each side:
// "W ren", "W ater". One whose shape is drawn out as far as it may be (kGlyphMaxStretch, its
// upright strokes kept at the font's weight) and still falls short shares what is left between
// its sides: a slash in the smaller face. A lone stem under the font's circumflex (I, i) is as wide
// as its circumflex, whose slanted tips are thinned with the stem's sides: it is allowed twice the
// slack.
TEST_F(GeneratedModels, EveryGlyphMeetsItsNeighboursAsTheFontSpacesItsLetters) {
  FT_Library lib;
  ASSERT_EQ(FT_Init_FreeType(&lib), 0);
  ASSERT_TRUE(SetGlyphFreeTypeProperties(lib));
  constexpr float kSlackEm = 0.06f;
  std::string wide;
  uint32_t measured = 0;
  for (const GlyphFace& look : kGlyphFaces) {
    SCOPED_TRACE(look.folder);
    FT_Face face;
    ASSERT_EQ(FT_New_Face(lib, (std::string(kGlyphFontDir) + look.fontFile).c_str(), 0, &face), 0) << look.fontFile;
    const float em = look.emScreenPx * look.glyphScale * look.supersample;   // atlas pixels
    // The face's stem at the size drawn: the width of the l's ink across its middle.
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(std::lround(em)));
    ASSERT_EQ(FT_Load_Char(face, 'l', FT_LOAD_RENDER), 0);
    float stem = 0;
    for (unsigned int x = 0; x < face->glyph->bitmap.width; ++x)
      stem += face->glyph->bitmap.buffer[(face->glyph->bitmap.rows / 2) * face->glyph->bitmap.pitch + x] / 255.0f;
    ASSERT_GT(stem, 0.05f * em);
    GlyphAtlas atlas;
    const std::string folder = std::string("Fonts\\") + look.folder + "\\";
    for (uint32_t code = 1; code < 128; ++code) {
      const float width = (*look.widths)[code];
      if (width <= 0.0f) continue;
      char name[64];
      GlyphFileName(folder.c_str(), static_cast<uint8_t>(code), name, sizeof name);
      SCOPED_TRACE(name);
      const std::vector<ModelVertex> quad = GlyphQuad(name, &atlas);
      ASSERT_FALSE(quad.empty());
      const uint32_t n = atlas.n;
      const std::vector<uint32_t>& colour = atlas.colour;
      const std::vector<uint32_t>& alpha = atlas.alpha;
      float u0 = 1, u1 = 0, v0 = 1, v1 = 0, x0 = 1e9f, x1 = -1e9f;
      for (const ModelVertex& v : quad) {
        u0 = std::min(u0, v.u), u1 = std::max(u1, v.u), v0 = std::min(v0, v.v), v1 = std::max(v1, v.v);
        x0 = std::min(x0, v.x), x1 = std::max(x1, v.x);
      }
      // Atlas columns of the pen and of the advance's end, from where the quad stands.
      const float perClip = (u1 - u0) * static_cast<float>(n) / (x1 - x0);
      const float pen = u0 * static_cast<float>(n) - x0 * perClip, end = pen + width * perClip;
      const int left = static_cast<int>(std::lround(u0 * n)), right = static_cast<int>(std::lround(u1 * n));
      const int top = static_cast<int>(std::lround(v0 * n)), bottom = static_cast<int>(std::lround(v1 * n));
      // A column holds ink where some pixel of it is a third white letter or more (the dark rim
      // round the letters is not ink).
      int inkLeft = right, inkRight = left;
      for (int x = left; x < right; ++x)
        for (int y = top; y < bottom; ++y) {
          const uint32_t i = static_cast<uint32_t>(y) * n + static_cast<uint32_t>(x);
          if ((colour[i] & 255) / 255.0f * ((alpha[i] & 255) / 255.0f) < 1.0f / 3.0f) continue;
          inkLeft = std::min(inkLeft, x), inkRight = std::max(inkRight, x + 1);
          break;
        }
      ASSERT_LT(inkLeft, inkRight) << "the glyph has no ink";
      // The font's own side bearings of the letter drawn (an overhang counts as none).
      ASSERT_EQ(FT_Load_Char(face, GlyphSourceCharacter(code), FT_LOAD_NO_SCALE), 0);
      const FT_Glyph_Metrics& m = face->glyph->metrics;
      const float unit = em / static_cast<float>(face->units_per_EM);
      const float ownLeft = std::max(0.0f, static_cast<float>(m.horiBearingX) * unit);
      const float ownRight = std::max(0.0f, static_cast<float>(m.horiAdvance - m.horiBearingX - m.width) * unit);
      const float gapLeft = static_cast<float>(inkLeft) - pen, gapRight = end - static_cast<float>(inkRight);
      const float ink = static_cast<float>(m.width) * unit, room = width * perClip - ownLeft - ownRight;
      const float shortBy = std::max(0.0f, room - (ink * kGlyphMaxStretch - (kGlyphMaxStretch - 1.0f) * stem)) * 0.5f;
      ++measured;
      const uint32_t character = FontCodeCharacter(code);
      const float slack = (character == 0xCE || character == 0xEE ? 2.0f : 1.0f) * kSlackEm * em + shortBy;
      if (gapLeft <= ownLeft + slack && gapRight <= ownRight + slack) continue;
      const bool plain = character > 32 && character < 127;
      char line[160];
      std::snprintf(line, sizeof line,
                    "%s code %u (Latin-1 %u%s%c): clear %.3f em left, %.3f right; the font's %.3f, %.3f\n", look.folder,
                    code, character, plain ? " " : "", plain ? static_cast<char>(character) : ' ', gapLeft / em,
                    gapRight / em, ownLeft / em, ownRight / em);
      wide += line;
    }
    FT_Done_Face(face);
  }
  FT_Done_FreeType(lib);
  EXPECT_EQ(measured, 2 * CountGlyphs(kTahomaWidthTable) + CountGlyphs(kHeadingWidthTable));
  EXPECT_TRUE(wide.empty()) << "glyphs standing apart from their neighbours:\n" << wide;
}

// The width of a glyph's upright strokes, drawn as ink(x, y) over w x h pixels, across its rows
// [r0, r1): the middle of the widest runs of strong ink (over half) of those rows, counting only
// the runs that cross an upright stroke, most of whose pixels stand in a column of ink at least as
// tall as the run is wide. A bar (a hyphen, the crossbar of an H or an e) lies along its row and
// is no upright stroke; the few rows where two strokes meet (the waist of an x, a stem's foot)
// are no stroke's width. Zero when no row crosses one.
template <typename Ink>
int UprightStrokeWidth(int w, int h, int r0, int r1, Ink ink) {
  auto strong = [&](int x, int y) { return x >= 0 && x < w && y >= 0 && y < h && ink(x, y) > 0.5f; };
  std::vector<int> widest;
  for (int y = std::max(0, r0); y < std::min(h, r1); ++y) {
    int most = 0;
    for (int x = 0; x < w;) {
      if (!strong(x, y)) {
        ++x;
        continue;
      }
      const int from = x;
      while (strong(x, y)) ++x;
      const int run = x - from;
      int upright = 0;
      for (int c = from; c < x; ++c) {
        int tall = 1;
        for (int k = y - 1; strong(c, k); --k) ++tall;
        for (int k = y + 1; strong(c, k); ++k) ++tall;
        upright += tall >= run;
      }
      if (2 * upright >= run) most = std::max(most, run);
    }
    if (most > 0) widest.push_back(most);
  }
  if (widest.empty()) return 0;
  std::nth_element(widest.begin(), widest.begin() + static_cast<long>(widest.size() / 2), widest.end());
  return widest[widest.size() / 2];
}

// A glyph fitted to its advance keeps the font's stroke weight: across the middle third of the
// letter (between the font's top and bottom of its ink at the face's size) the upright strokes
// of the generated glyph are neither wider nor narrower than the same letter's as the font draws
// it, by more than a quarter and more than an atlas pixel (a stem falls on the pixel grid a pixel
// wider or narrower with where it stands). A glyph whose bitmap was stretched wore its stems
// that much bolder (the capital I a slab beside the l, the L's and T's stems heavier than the
// n's); one whose bitmap was squeezed, that much lighter (the heading face's l and i).
TEST_F(GeneratedModels, EveryGlyphKeepsTheFontsStrokeWeight) {
  FT_Library lib;
  ASSERT_EQ(FT_Init_FreeType(&lib), 0);
  ASSERT_TRUE(SetGlyphFreeTypeProperties(lib));
  std::string off;
  uint32_t measured = 0;
  for (const GlyphFace& look : kGlyphFaces) {
    SCOPED_TRACE(look.folder);
    FT_Face face;
    ASSERT_EQ(FT_New_Face(lib, (std::string(kGlyphFontDir) + look.fontFile).c_str(), 0, &face), 0) << look.fontFile;
    const float em = look.emScreenPx * look.supersample;   // atlas pixels
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(std::lround(em * look.glyphScale)));
    GlyphAtlas atlas;
    const std::string folder = std::string("Fonts\\") + look.folder + "\\";
    for (uint32_t code = 1; code < 128; ++code) {
      if ((*look.widths)[code] <= 0.0f) continue;
      char name[64];
      GlyphFileName(folder.c_str(), static_cast<uint8_t>(code), name, sizeof name);
      SCOPED_TRACE(name);
      const std::vector<ModelVertex> quad = GlyphQuad(name, &atlas);
      ASSERT_FALSE(quad.empty());
      const uint32_t n = atlas.n;
      const std::vector<uint32_t>& colour = atlas.colour;
      const std::vector<uint32_t>& alpha = atlas.alpha;
      float u0 = 1, u1 = 0, v0 = 1, v1 = 0;
      for (const ModelVertex& v : quad)
        u0 = std::min(u0, v.u), u1 = std::max(u1, v.u), v0 = std::min(v0, v.v), v1 = std::max(v1, v.v);
      const int left = static_cast<int>(std::lround(u0 * n)), right = static_cast<int>(std::lround(u1 * n));
      const int top = static_cast<int>(std::lround(v0 * n)), bottom = static_cast<int>(std::lround(v1 * n));
      ASSERT_EQ(FT_Load_Char(face, GlyphSourceCharacter(code), FT_LOAD_RENDER), 0);
      const FT_Bitmap& bm = face->glyph->bitmap;
      if (bm.rows < 3) continue;
      const int r0 = static_cast<int>(bm.rows) / 3, r1 = static_cast<int>(bm.rows) - r0;
      int own = UprightStrokeWidth(static_cast<int>(bm.width), static_cast<int>(bm.rows), r0, r1,
                                   [&](int x, int y) { return bm.buffer[y * bm.pitch + x] / 255.0f; });
      if (own == 0) continue;
      // The thin strokes widened to be seen at 640 x 480 are as wide as that asks.
      if (std::find(std::begin(kWidenedStrokes), std::end(kWidenedStrokes), code) != std::end(kWidenedStrokes))
        own = std::max(own, static_cast<int>(std::ceil(kWidenedStrokeScreenPx * look.supersample + 1.0f)));
      // The font's rows in the atlas: its baseline stands where the generator put it.
      const int shift = static_cast<int>(std::lround(em * kGlyphBaselineEm)) - face->glyph->bitmap_top;
      const int made = UprightStrokeWidth(right - left, bottom - top, r0 + shift, r1 + shift, [&](int x, int y) {
        const uint32_t i = static_cast<uint32_t>(top + y) * n + static_cast<uint32_t>(left + x);
        return (colour[i] & 255) / 255.0f * ((alpha[i] & 255) / 255.0f);
      });
      ++measured;
      const bool bolder = made > own + 1 && made * 4 > own * 5, lighter = made < own - 1 && made * 4 < own * 3;
      if (!bolder && !lighter) continue;
      const uint32_t character = FontCodeCharacter(code);
      const bool plain = character > 32 && character < 127;
      char line[160];
      std::snprintf(line, sizeof line,
                    "%s code %u (Latin-1 %u%s%c): upright strokes %d atlas pixels wide; the font's %d\n", look.folder,
                    code, character, plain ? " " : "", plain ? static_cast<char>(character) : ' ', made, own);
      off += line;
    }
    FT_Done_Face(face);
  }
  FT_Done_FreeType(lib);
  EXPECT_GT(measured, 150u);
  EXPECT_TRUE(off.empty()) << "glyphs bolder or lighter than their font:\n" << off;
}

}  // namespace
