// Every record image the game reads or writes, in one table: the sample written as the game
// writes it reads back to the same record (written again, the same bytes), and no shorter
// prefix of it is ever read past its end: each is refused, or gives the documented default.
#include <gtest/gtest.h>

#include <sanitizer/asan_interface.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "catalogues/hull_defs.h"
#include "catalogues/item_defs.h"
#include "engine/model_files.h"
#include "engine/sprite_image.h"
#include "engine/sprite_lists.h"
#include "flight/arcade_image.h"
#include "flight/ships/shot_image.h"
#include "flight/ships/shots.h"
#include "galaxy/graveyard.h"
#include "galaxy/mission_image.h"
#include "galaxy/most_wanted.h"
#include "galaxy/player_image.h"
#include "galaxy/player_state.h"
#include "galaxy/save_list.h"
#include "galaxy/sector_grid.h"
#include "galaxy/sector_image.h"
#include "galaxy/traffic.h"
#include "galaxy/traffic_image.h"
#include "platform/bitmap_file.h"
#include "platform/byte_image.h"

namespace {

using Bytes = std::vector<uint8_t>;
// Reads the bytes with the game's reader: the image the game would write for what it read,
// or nothing when the reader refused them (having checked what it left then).
using ReadBack = std::function<std::optional<Bytes>(const uint8_t* data, size_t size)>;

// One row of the table. read does the game's reading and its own checks on the result, then hands
// back a rewritten image. Both table tests run the same rows: one calls read with the whole
// sample, the other with its prefixes. A row that keeps the default prefix must be refused at
// every cut tried short of the whole sample, data after the record included, not just at cuts
// below publishedSize.
struct RecordCase {
  const char* name;
  Bytes sample;
  // Compared as a lower bound on the sample's size; the offsets inside the record are pinned
  // separately in FieldsLieAtTheirPublishedOffsets.
  size_t publishedSize;   // the record's bytes (the sample may carry data after it)
  ReadBack read;
  // What a prefix of `cut` bytes must read as: nothing (refused), unless given.
  std::function<std::optional<Bytes>(size_t cut)> prefix = [](size_t) { return std::nullopt; };
  // Distance between the cuts tried. One tries every length; the large tables take bigger steps,
  // since each cut reads the image again from its start.
  size_t cutStep = 1;
};

// Year and milliseconds both move with base, so two times in one record cannot be swapped
// unnoticed: Time(7) is 2007 with 992 ms, Time(26) is 2026 with 973 ms. Keep base at 999 or less,
// or the milliseconds wrap round in 16 bits.
SystemTime Time(uint16_t base) {
  return SystemTime{static_cast<uint16_t>(2000 + base), 11, 3, 28, 23, 59, 58, static_cast<uint16_t>(999 - base)};
}

// --- Sprite node --------------------------------------------------------------------------

SpriteNode SampleSprite() {
  // Gives the fields values that differ within each group, so two neighbours read in the wrong
  // order change the rewritten image.
  SpriteNode n{};
  n.tag = 0x11223344;
  float* f[] = {&n.x, &n.y, &n.z, &n.vx, &n.vy, &n.vz, &n.ax, &n.ay, &n.az, &n.alpha, &n.fadeRate};
  // Runs 0.5, -0.75, -2.0 and so on down to -12.0. Each is a multiple of a quarter and exact in a
  // float, so the bytes can be compared without rounding.
  for (int i = 0; i < 11; ++i) *f[i] = 0.5f + static_cast<float>(i) * -1.25f;
  uint16_t* a[] = {&n.angleX, &n.angleY, &n.angleZ, &n.spinX, &n.spinY, &n.spinZ};
  for (int i = 0; i < 6; ++i) *a[i] = static_cast<uint16_t>(0xA000 + i);
  n.isEmitter = 0xFFFFFFFFu;
  n.particlesLeft = 12345;
  for (int i = 0; i < 3; ++i) {
    n.orbitCentre[i] = 1.0f + static_cast<float>(i);
    n.orbitRadius[i] = -2.0f - static_cast<float>(i);
    n.radiusGrowth[i] = 0.125f * static_cast<float>(i + 1);
    n.orbitPhase[i] = static_cast<uint16_t>(0x4321 + i);
  }
  n.spawnCountdown = 7;
  n.life = 0x7FFFFFFF;
  return n;
}

// The numbers that stand in the image where the node in memory has links; they travel beside the
// node, in a structure of their own.
SpriteImageNumbers SampleNumbers() {
  SpriteImageNumbers num{};
  for (uint32_t i = 0; i < 8; ++i) num.flares[i] = 100 + i;
  num.effect = 39;
  num.model = 935;
  return num;
}

// Serves both to make the sample and to write back what was read, so the two byte strings compared
// come from the same writer.
Bytes SpriteImage(const SpriteNode& n, const SpriteImageNumbers& num) {
  Bytes out;
  ByteWriter w(out);
  WriteSpriteImage(w, n, num);
  EXPECT_TRUE(w.Ok());
  return out;
}

// After a good read the node's links are expected null and the numbers for them in num, so the
// image is rewritten from the pair. After a refusal the numbers must be all ones and the node back
// at its resting values, alpha 1 among them.
RecordCase SpriteCase() {
  return {"sprite node", SpriteImage(SampleSprite(), SampleNumbers()), kSpriteImageBytes,
          [](const uint8_t* d, size_t size) -> std::optional<Bytes> {
            SpriteNode n;
            SpriteImageNumbers num;
            ByteReader r(d, size);
            if (!ReadSpriteImage(r, &n, &num)) {
              // Left as a recycled node, linked to nothing.
              EXPECT_EQ(n.tag, 0u);
              EXPECT_EQ(n.alpha, 1.0f);
              EXPECT_EQ(n.life, 0);
              EXPECT_EQ(num.model, 0xFFFFFFFFu);
              EXPECT_EQ(num.flares[0], 0xFFFFFFFFu);
              return std::nullopt;
            }
            EXPECT_EQ(n.next, nullptr);
            EXPECT_EQ(n.model, nullptr);
            // The reader must stop exactly at the record's end, as whatever reads the next record
            // carries on from there.
            EXPECT_EQ(r.Offset(), kSpriteImageBytes);
            return SpriteImage(n, num);
          }};
}

// --- Shot record --------------------------------------------------------------------------

ShotRecord SampleShot() {
  // The two firer flags get different values, 0 and -1, so exchanging them shows. The pointers
  // stay null, because the image takes its references from ShotImageRefs.
  ShotRecord s{};
  s.mayHitFirer = 0;
  s.laterMayHitFirer = -1;
  s.life = 0x01020304;
  s.speed = 0.125f;
  s.fastHitRangeSq = -3.5f;
  return s;
}

// Mixes real numbers with all-ones entries, the value a refused read leaves in sprite and firer,
// so both forms pass through the writer and reader.
ShotImageRefs SampleShotRefs() { return {12, 0xFFFFFFFFu, 3, 0xFFFFFFFFu, 914, 0xDEADBEEFu, 0x0BADCAFEu}; }

Bytes ShotImage(const ShotRecord& s, const ShotImageRefs& refs) {
  Bytes out;
  ByteWriter w(out);
  EXPECT_TRUE(WriteShotImage(w, s, refs));
  return out;
}

RecordCase ShotCase() {
  return {"shot record", ShotImage(SampleShot(), SampleShotRefs()), kShotImageSize,
          [](const uint8_t* d, size_t size) -> std::optional<Bytes> {
            ShotRecord s;
            // Filled with a pattern first, so a field the reader forgets to set shows: an
            // untouched life would be 0x5A5A5A5A, not the 0 expected after a refusal.
            std::memset(&s, 0x5A, sizeof s);
            ShotImageRefs refs;
            ByteReader r(d, size);
            if (!ReadShotImage(r, &s, &refs)) {
              EXPECT_EQ(s.life, 0);   // nothing half read
              EXPECT_EQ(s.speed, 0.0f);
              EXPECT_EQ(refs.sprite, 0xFFFFFFFFu);
              EXPECT_EQ(refs.firer, 0xFFFFFFFFu);
              EXPECT_EQ(refs.weapon, 0u);
              return std::nullopt;
            }
            EXPECT_EQ(s.sprite, nullptr);
            EXPECT_EQ(s.weapon, nullptr);
            EXPECT_EQ(s.next, nullptr);
            EXPECT_EQ(r.Offset(), kShotImageSize);
            return ShotImage(s, refs);
          }};
}

// --- Saved-game summary -------------------------------------------------------------------

// A player block with every field its own, so a summary reader off by a field shows.
PlayerState SamplePlayer() {
  PlayerState p{};
  std::strcpy(p.pilotName, "Ilse Varkonen");
  p.gameMode = 3;
  p.character = 5;
  p.startTime = Time(7);
  p.saveTime = Time(26);
  p.gameId = 0x0BADF00D;
  p.startCredits = 0xBBBBBBBB;
  p.earnings = 0xCCCCCCCC;
  p.questDisabled = 1;
  p.finePayments = -10;
  p.heading = 0x8000;
  p.messageTimer = 100;
  return p;
}

// The head and the player image, as the saved-game writer lays them out; the summary's
// fields taken from s, the others from the sample.
Bytes SaveHead(const SaveSummary& s) {
  PlayerState p = SamplePlayer();
  // Copies as many bytes as the player's array holds, while SampleSummary copies as many as the
  // summary's holds. The two name arrays must therefore stay the same size, or one of the copies
  // runs over.
  std::memcpy(p.pilotName, s.pilotName, sizeof p.pilotName);
  p.character = s.character;
  p.saveTime = s.saveTime;
  p.gameId = s.gameId;
  p.questDisabled = s.questDisabled;
  PlayerImageRefs refs{};
  // Fixed values that do not depend on s, so any difference between two results of SaveHead comes
  // from the summary's own fields.
  refs.playerShip = 7;
  for (uint32_t k = 0; k < kPlayerSpriteHandles; ++k) refs.sprites[k] = 20 + k;
  Bytes out;
  ByteWriter w(out);
  // Recognisable filler starting at 0xC0. A summary reader that took the player image to begin at
  // the first byte would pick up these values instead of the fields.
  for (size_t i = 0; i < kSaveHeadBytes; ++i) w.U8(static_cast<uint8_t>(0xC0 + i));
  // A second writer, begun once the head is in place, so that its position is measured from the
  // start of the player image; the check on At(kPlayerImageSize) relies on that.
  ByteWriter image(out);
  EXPECT_TRUE(WritePlayerImage(image, p, refs));
  EXPECT_TRUE(image.At(kPlayerImageSize));
  return out;
}

// Takes its values from SamplePlayer rather than repeating them, so SaveHead of this summary is
// the image of the unchanged sample player.
SaveSummary SampleSummary() {
  const PlayerState p = SamplePlayer();
  SaveSummary s{};
  s.gameId = p.gameId;
  std::memcpy(s.pilotName, p.pilotName, sizeof s.pilotName);
  s.questDisabled = p.questDisabled;
  s.character = p.character;
  s.saveTime = p.saveTime;
  return s;
}

// The summary is a subset of the player block, so it cannot be rewritten alone. SaveHead puts the
// fields read back into the sample player, and a field taken from the wrong place changes the
// whole image.
RecordCase SummaryCase() {
  return {"saved-game summary", SaveHead(SampleSummary()), kSaveSummaryBytes,
          [](const uint8_t* d, size_t size) -> std::optional<Bytes> {
            SaveSummary s;
            std::memset(&s, 0x5A, sizeof s);
            if (!ParseSaveGameSummary(&s, d, size)) {
              EXPECT_EQ(s.gameId, 0u);   // a save that cannot be read has no game id
              EXPECT_STREQ(s.pilotName, "");
              EXPECT_EQ(s.saveTime.year, 0);
              return std::nullopt;
            }
            EXPECT_STREQ(s.pilotName, "Ilse Varkonen");
            // The last member of the time, checked by value: 973, from Time(26). The start time
            // would give 992 here, so this also tells the two times apart.
            EXPECT_EQ(s.saveTime.milliseconds, 999 - 26);
            return SaveHead(s);
          }};
}

// --- Model file header --------------------------------------------------------------------

HecHeader SampleHec() {
  // Describes one triangle, and must agree with SampleVertices: vertexCount times stride has to
  // equal the bytes appended after the header, or the full sample is refused as short or a cut
  // inside the vertices is accepted.
  HecHeader h{};
  h.vertexBlocks = 1;
  h.vertexCount = 3;
  h.kind = kModelTurned;
  h.stride = kModelVertexBytes;
  h.primitiveType = 4;   // a triangle list: one triangle
  h.primitiveCount = 1;
  h.destBlend = 6;
  h.depthWrite = kHecDepthNever;   // a flat hull writes no depth
  h.textureId = 77;
  h.textureSize = 128;
  h.stage1Texture = 2;
  std::strcpy(h.colourImage, "Textures\\Ships\\Hull.bmp");
  std::strcpy(h.alphaImage, "Textures\\Ships\\HullAlpha.bmp");
  return h;
}

// With no vertices this gives the header alone, which is how the offsets test uses it.
Bytes HecFile(const HecHeader& h, const Bytes& vertices) {
  Bytes out;
  ByteWriter w(out);
  WriteHecHeader(w, h);
  EXPECT_TRUE(w.Ok());
  w.Bytes(vertices.data(), vertices.size());
  return out;
}

// Three vertices of eight floats, 96 bytes. The values climb in steps of 0.5, which a float holds
// exactly.
Bytes SampleVertices() {
  Bytes v;
  ByteWriter w(v);
  for (int i = 0; i < 3 * 8; ++i) w.F32(static_cast<float>(i) * 0.5f);
  return v;
}

RecordCase HecCase() {
  return {"model file header", HecFile(SampleHec(), SampleVertices()), kHecHeaderBytes,
          [](const uint8_t* d, size_t size) -> std::optional<Bytes> {
            HecHeader h;
            const HecCheck check = ParseHecHeader(d, size, &h);
            if (check != HecCheck::Ok) {
              // The reason for refusal is checked too: a cut inside the header must say
              // ShortHeader, and one from the header's end up to the last vertex byte must say
              // ShortVertices. Any other answer fails.
              EXPECT_EQ(check, size < kHecHeaderBytes ? HecCheck::ShortHeader : HecCheck::ShortVertices);
              return std::nullopt;
            }
            EXPECT_STREQ(h.alphaImage, "Textures\\Ships\\HullAlpha.bmp");
            // The vertex bytes are carried over raw from the input; it is the header that goes
            // through the reader and the writer.
            return HecFile(h, Bytes(d + kHecHeaderBytes, d + size));
          }};
}

// --- BMP headers --------------------------------------------------------------------------

// The headers, then filler up to where the rows start (the palette, when there is one), then
// `pixelBytes` of rows.
Bytes BmpFile(const BmpHeader& h, size_t pixelBytes) {
  Bytes out;
  ByteWriter w(out);
  WriteBmpHeader(w, h);
  EXPECT_TRUE(w.Ok());
  // Pads from the end of what WriteBmpHeader wrote up to pixelOffset. The offset must not lie
  // before that end, since resize would then cut the header off.
  out.resize(h.pixelOffset, 0x40);
  // 37 is odd, so the byte values do not repeat within the first 256 bytes.
  for (size_t i = 0; i < pixelBytes; ++i) out.push_back(static_cast<uint8_t>(i * 37));
  return out;
}

// Works out offset and size from the format, so each case states just its shape. The masks start
// as eight bits a channel.
BmpHeader Bmp(uint32_t headerSize, int32_t w, int32_t h, uint16_t bpp, uint32_t compression) {
  BmpHeader b{};
  b.headerSize = headerSize;
  b.width = w;
  b.height = h;
  b.bitsPerPixel = bpp;
  b.compression = compression;
  b.masks[0] = 0x00FF0000u;
  b.masks[1] = 0x0000FF00u;
  b.masks[2] = 0x000000FFu;
  // Compression 3 stores its masks in the file. These differ from the eight-bit ones above, so a
  // reader that put in the usual masks instead of the stored ones would not give the same image
  // back.
  if (compression == 3) {
    b.masks[0] = 0xF800u;
    b.masks[1] = 0x07E0u;
    b.masks[2] = 0x001Fu;
  }
  // Palette entries take three bytes with the 12-byte core header and four otherwise: 8 bits give
  // 256 * 4 = 1024 bytes, 4 bits with the core header give 16 * 3 = 48.
  const uint32_t palette = bpp <= 8 ? (1u << bpp) * (headerSize == 12 ? 3 : 4) : 0;
  // The three masks follow a 40-byte header as 12 extra bytes, while the 124-byte header has them
  // inside. So 32-bit fields start their rows at 14 + 40 + 12 = 66 with the first, and at 14 + 124
  // = 138 with the second.
  b.pixelOffset = 14 + headerSize + (compression == 3 && headerSize == 40 ? 12 : 0) + palette;
  // Rows are padded to four bytes: two pixels of 24 bits are 48 bits, rounded up to 8 bytes; five
  // of 4 bits are 20 bits, rounded up to 4.
  const uint32_t stride = ((static_cast<uint32_t>(w) * bpp + 31) / 32) * 4;
  // A negative height means the rows run top-down; the file still holds that many rows, so the
  // size uses its magnitude.
  b.fileSize = b.pixelOffset + stride * static_cast<uint32_t>(h < 0 ? -h : h);
  return b;
}

// The rows in the returned image are generated again from their count, so the byte comparison
// covers the header and pixelOffset. Of the decoded picture, just the size is checked.
RecordCase BmpCase(const char* name, const BmpHeader& h) {
  const size_t pixels = h.fileSize - h.pixelOffset;
  return {name, BmpFile(h, pixels), 14 + h.headerSize,
          [pixels](const uint8_t* d, size_t size) -> std::optional<Bytes> {
            std::vector<uint32_t> px;
            std::string why;
            // Decoded before the header is looked at, so the decoder runs on every prefix, even
            // those the header parser refuses. It also makes a cut in the palette or the rows
            // count as refused, where the header alone may be whole.
            const bool decoded = DecodeBmpStretched(d, size, 4, &px, &why);
            BmpHeader back;
            if (!ParseBmpHeader(d, size, &back, &why) || !decoded) {
              EXPECT_FALSE(why.empty());
              return std::nullopt;
            }
            // The decoder was asked for a square of side 4, hence 16 pixels whatever the size of
            // the source.
            EXPECT_EQ(px.size(), 16u);
            return BmpFile(back, pixels);
          }};
}

// --- Graveyard ----------------------------------------------------------------------------

GraveRecord SampleGrave(uint32_t i) {
  // Varies every field with i, so in the file of many records one read from its neighbour's place
  // shows. The scores fall as i rises: 1000000, 999000, 998000.
  GraveRecord g{};
  g.score = 1000000 - i * 1000;
  g.cause = 1 + i % 9;
  g.gameId = 0x10000 + i;
  std::snprintf(g.pilotName, sizeof g.pilotName, "Pilot %u", i);
  std::memset(g.pilotName + 20, 'x', 10);   // bytes after the NUL are kept as they lie
  g.character = i % 6;
  std::snprintf(g.killerName, sizeof g.killerName, "Killer of %u", i);
  g.killerPilotSeed = 0xFEDC0000u + i;
  g.killerKind = i % 12;
  g.startTime = Time(static_cast<uint16_t>(i));
  // One step on from the start time, so record 3 starts in 2003 and ends in 2004 with 995 ms, the
  // value the offsets test looks for.
  g.deathTime = Time(static_cast<uint16_t>(i + 1));
  return g;
}

Bytes GraveImage(const GraveRecord& g) {
  Bytes out;
  ByteWriter w(out);
  WriteGraveRecord(w, g);
  EXPECT_TRUE(w.Ok());
  return out;
}

RecordCase GraveCase() {
  return {"graveyard record", GraveImage(SampleGrave(3)), sizeof(GraveRecord),
          [](const uint8_t* d, size_t size) -> std::optional<Bytes> {
            GraveRecord g;
            std::memset(&g, 0x5A, sizeof g);
            ByteReader r(d, size);
            if (!ReadGraveRecord(r, &g)) {
              // Compares whole images instead of naming fields, so every field the image carries
              // must have been cleared of the 0x5A pattern.
              EXPECT_EQ(GraveImage(g), GraveImage(GraveRecord{}));   // an empty slot
              return std::nullopt;
            }
            EXPECT_STREQ(g.killerName, "Killer of 3");
            return GraveImage(g);
          }};
}

// Fills the game's own table, because GraveyardFileBytes writes from that global. The sample stays
// in it after this returns.
Bytes SampleGraveyardFile() {
  for (uint32_t i = 0; i < kGraveyardSize; ++i) gGraveyard[i] = SampleGrave(i);
  return GraveyardFileBytes();
}

RecordCase GraveyardFileCase() {
  RecordCase c{"graveyard file", SampleGraveyardFile(), kGraveyardFileBytes,
               [](const uint8_t* d, size_t size) -> std::optional<Bytes> {
                 // There is no refusal to report, so the outcome is read out of the global table.
                 // At the first cut that table still holds the sample, so zeros can come back only
                 // if the loader clears it.
                 LoadGraveyardFromBytes(d, size);
                 return GraveyardFileBytes();
               }};
  // A short file is not a graveyard: the table stays empty. 71 divides 568, so every
  // record's edges are among the cuts.
  c.prefix = [](size_t) -> std::optional<Bytes> { return Bytes(kGraveyardFileBytes, 0); };
  c.cutStep = 71;
  return c;
}

// --- Traffic -------------------------------------------------------------------------------

// The catalogues while a traffic image is read (hull ids are looked up), unless they stand.
struct HullsForReading {
  // Set just in the instance that built the catalogues, and that one frees them. Instances made
  // while another is alive find gHullList set and do nothing, so the one around a whole test
  // spares each read the building.
  bool built = false;
  HullsForReading() {
    if (gHullList) return;
    built = true;
    // Items come before hulls, and the destructor releases them in the opposite order.
    if (!gItemList) BuildItemTable();
    BuildHullTable();
  }
  ~HullsForReading() {
    if (!built) return;
    FreeHullDefs();
    FreeItemDefs();
  }
};

// Must be an id the built catalogue holds. The samples point at a bare HullDef with nothing but
// this id set; the readers must return the catalogue's entry of the same id, which writes the same
// image.
constexpr uint32_t kSampleHullId = 3010;

// Every field its own value, at the edges of what is allowed where it has edges.
TrafficRecord SampleTraffic(uint32_t i, HullDef* hull) {
  // Derives everything from i. For example i = 3 gives state 4, kind 7, sector (3, 25),
  // destination (27, 0), reveal -2 and bounty 65532. The bounty falls as i rises, which
  // SampleTrafficTables relies on when it lists records 0 and 1 as the highest.
  TrafficRecord t{};
  t.state = 1 + i % 4;
  t.kind = 4 + i % 9;
  t.group = 0x01020304u + i;
  t.sectorX = static_cast<int32_t>(i % 29);
  t.sectorY = 28 - static_cast<int32_t>(i % 29);
  t.destX = i % 3 ? -1 : 27;
  t.destY = i % 3 ? -1 : 0;
  t.reveal = -2 + static_cast<int32_t>(i % 3);
  t.seed = 0xF1E2D3C4u ^ i;
  t.contentsSeed = 0x0BADCAFEu + i;
  t.contentsKind = static_cast<uint16_t>(i % 8);
  t.bounty = static_cast<uint16_t>(65535 - i);
  t.hangarCount = i % 5;
  t.attack = 0x11111111u + i;
  t.strength = 0x22222222u + i;
  t.jumpRange = 0x33333333u + i;
  // Odd records have a target and even ones none, so a table of them passes both forms through the
  // image. The modulo keeps the index inside gTraffic.
  t.target = i % 2 ? &gTraffic[(i * 7919) % kTrafficCount] : nullptr;
  t.hull = hull;
  return t;
}

Bytes TrafficImage(const TrafficRecord& t) {
  Bytes out;
  ByteWriter w(out);
  WriteTrafficImage(w, t);
  EXPECT_TRUE(w.Ok());
  return out;
}

RecordCase TrafficCase() {
  static HullDef hull{};
  hull.id = kSampleHullId;
  TrafficRecord sample = SampleTraffic(5, &hull);
  // The last record is the largest index a target can have; the mission test checks that the next
  // one up is refused.
  sample.target = &gTraffic[kTrafficCount - 1];
  return {"traffic record", TrafficImage(sample), kTrafficImageBytes,
          [](const uint8_t* d, size_t size) -> std::optional<Bytes> {
            HullsForReading hulls;
            TrafficRecord t;
            std::memset(&t, 0x5A, sizeof t);
            ByteReader r(d, size);
            if (!ReadTrafficImage(r, &t)) {
              EXPECT_EQ(t.state, kTrafficEmpty);
              EXPECT_EQ(t.sectorX, -1);
              EXPECT_EQ(t.hull, nullptr);
              EXPECT_EQ(t.target, nullptr);
              return std::nullopt;
            }
            EXPECT_EQ(r.Offset(), kTrafficImageBytes);
            // The image holds an index and an id, so the reader must turn them back into pointers:
            // the target into gTraffic itself, the hull into the catalogue that hulls keeps alive
            // here.
            EXPECT_EQ(t.target, &gTraffic[kTrafficCount - 1]);
            EXPECT_EQ(t.hull, FindHullById(kSampleHullId));
            return TrafficImage(t);
          }};
}

// The bounties the list is read against: a table of its own, since the other samples fill
// gTraffic with theirs.
const TrafficRecord* WantedBounties() {
  // Static, so the records not named here have bounty 0. The three indices must match those in
  // SampleMostWanted. Records 4000 and 12 tie at 900 with the higher index listed first, so a
  // reader that reordered equal bounties would change the image.
  static TrafficRecord table[kTrafficCount];
  table[4000].bounty = 900;
  table[12].bounty = 900;
  table[5999].bounty = 5;
  return table;
}

// Three listed records (bounties 900, 900, 5) and twelve empty slots.
void SampleMostWanted() {
  // Clearing first puts the sentinel in every slot, so the twelve left alone are written with the
  // sentinel's code.
  ClearMostWantedList();
  gMostWanted[0] = &gTraffic[4000];
  gMostWanted[1] = &gTraffic[12];
  gMostWanted[2] = &gTraffic[5999];
}

// Takes the array by reference with its length in the type, so a list of another length does not
// compile.
Bytes MostWantedImage(TrafficRecord* const (&list)[kMostWantedCount]) {
  Bytes out;
  ByteWriter w(out);
  WriteMostWantedImage(w, list);
  EXPECT_TRUE(w.Ok());
  return out;
}

RecordCase MostWantedCase() {
  // The bytes are taken while the list stands, since TrafficBlockCase later fills the same global
  // with other records.
  SampleMostWanted();
  return {"most-wanted list", MostWantedImage(gMostWanted), kMostWantedImageBytes,
          [](const uint8_t* d, size_t size) -> std::optional<Bytes> {
            TrafficRecord* list[kMostWantedCount];
            ByteReader r(d, size);
            if (!ReadMostWantedImage(r, WantedBounties(), list)) {
              for (TrafficRecord* slot : list) EXPECT_EQ(slot, &gWantedSentinel);
              return std::nullopt;
            }
            // The bounties come from WantedBounties, but the pointers must lead into gTraffic, the
            // table the game uses.
            EXPECT_EQ(list[1], &gTraffic[12]);
            EXPECT_EQ(list[3], &gWantedSentinel);
            return MostWantedImage(list);
          }};
}

// A whole table: records, cursor, order (reversed) and the list; the catalogue's hulls.
void SampleTrafficTables(HullDef* hull) {
  for (uint32_t i = 0; i < kTrafficCount; ++i) {
    gTraffic[i] = SampleTraffic(i, hull);
    // Reversed, so position and record number differ nearly everywhere. Cursor position 17 stands
    // for record kTrafficCount - 18, and a reader that took the position for a record number would
    // set the cursor wrongly.
    gTrafficOrder[i] = kTrafficCount - 1 - i;
  }
  gTrafficCursorIndex = 17;
  gTrafficCursor = &gTraffic[gTrafficOrder[17]];
  ClearMostWantedList();
  gMostWanted[0] = &gTraffic[0];   // the highest bounties of the sample: 65535, 65534
  gMostWanted[1] = &gTraffic[1];
}

Bytes TrafficBlockImage() {
  Bytes out;
  ByteWriter w(out);
  WriteTrafficBlock(w);
  EXPECT_TRUE(w.Ok());
  return out;
}

RecordCase TrafficBlockCase() {
  // Static because every record in gTraffic keeps pointing at it after this function has returned.
  static HullDef hull{};
  hull.id = kSampleHullId;
  SampleTrafficTables(&hull);
  RecordCase c{"traffic block", TrafficBlockImage(), kTrafficBlockBytes,
               [](const uint8_t* d, size_t size) -> std::optional<Bytes> {
                 HullsForReading hulls;
                 // One block for every read, zeroed for each as a fresh one would be.
                 static const std::unique_ptr<TrafficBlock> block = std::make_unique<TrafficBlock>();
                 std::memset(static_cast<void*>(block.get()), 0, sizeof(TrafficBlock));
                 ByteReader r(d, size);
                 // Reading fills a separate block, and the game's tables change only in
                 // ApplyTrafficBlock, so a refused image returns before touching them.
                 if (!ReadTrafficBlock(r, block.get())) return std::nullopt;
                 EXPECT_EQ(r.Offset(), kTrafficBlockBytes);
                 ApplyTrafficBlock(*block);
                 EXPECT_EQ(gTrafficCursor, &gTraffic[kTrafficCount - 1 - 17]);
                 // Written from the globals, not from the block, so the comparison covers applying
                 // as well as reading. The catalogue still stands at this point, since hulls lives
                 // to the end of the lambda.
                 return TrafficBlockImage();
               }};
  // A cut every few records is enough: each lands somewhere else within a record.
  c.cutStep = 4099;
  return c;
}

// --- Sector grid ----------------------------------------------------------------------------

SectorRecord SampleSector() { return SectorRecord{0x7FF, 0xDEADBEEF, 0.125f, 0.87499994f, 5.0f * 8.0f + 1.0f, 200.5f}; }

Bytes SectorImage(const SectorRecord& s) {
  Bytes out;
  ByteWriter w(out);
  WriteSectorImage(w, s);
  EXPECT_TRUE(w.Ok());
  return out;
}

RecordCase SectorCase() {
  return {"sector record", SectorImage(SampleSector()), kSectorImageBytes,
          [](const uint8_t* d, size_t size) -> std::optional<Bytes> {
            SectorRecord s;
            std::memset(&s, 0x5A, sizeof s);
            ByteReader r(d, size);
            if (!ReadSectorImage(r, &s)) {
              EXPECT_EQ(SectorImage(s), SectorImage(SectorRecord{}));
              return std::nullopt;
            }
            EXPECT_EQ(s.seed, 0xDEADBEEFu);
            return SectorImage(s);
          }};
}

// A grid whose every point lies in its cell, with every field its own.
Bytes SampleSectorGrid() {
  std::vector<SectorRecord> grid(kSectorCount);
  for (int32_t y = 0; y < kSectorColumns; ++y)
    for (int32_t x = 0; x < kSectorColumns; ++x) {
      SectorRecord& s = grid[SectorIndex(x, y)];
      // Keeps the index within the same eleven bits that SampleSector sets.
      s.flags = SectorIndex(x, y) & 0x7FF;
      // Column in the high half and row in the low, so each cell's seed is its own and a misplaced
      // record can be traced to its cell.
      s.seed = 0x10000u * static_cast<uint32_t>(x) + static_cast<uint32_t>(y);
      s.jitterX = 0.125f + 0.025f * static_cast<float>(x % 30);
      s.jitterY = 0.875f - 0.025f * static_cast<float>(y % 30);
      // The map position must follow from cell and jitter for the point to lie in its cell. Column
      // 5 has jitter 0.125 + 5 * 0.025 = 0.25 and so lies at 5.25 * 8 = 42.
      s.mapX = (static_cast<float>(x) + s.jitterX) * 8.0f;
      s.mapY = (static_cast<float>(y) + s.jitterY) * 8.0f;
    }
  Bytes out;
  ByteWriter w(out);
  WriteSectorGridImage(w, grid.data());
  EXPECT_TRUE(w.Ok());
  return out;
}

RecordCase SectorGridCase() {
  RecordCase c{"sector grid", SampleSectorGrid(), kSectorGridImageBytes,
               [](const uint8_t* d, size_t size) -> std::optional<Bytes> {
                 std::vector<SectorRecord> grid(kSectorCount);
                 ByteReader r(d, size);
                 if (!ReadSectorGridImage(r, grid.data())) {
                   // The grid starts zeroed and the sample's seeds are zero in cell (0, 0) alone,
                   // so records stored before the image was found short would show here.
                   for (const SectorRecord& s : grid) EXPECT_EQ(s.seed, 0u);   // left as it was
                   return std::nullopt;
                 }
                 Bytes out;
                 ByteWriter w(out);
                 WriteSectorGridImage(w, grid.data());
                 return out;
               }};
  // One more than a multiple of four, so successive cuts move a byte along the four-byte fields
  // instead of falling on the same spot.
  c.cutStep = 97;
  return c;
}

// --- Mission and arcade wave ----------------------------------------------------------------

MissionRecord SampleMission(uint32_t kind) {
  // Call with the item catalogue standing, as a delivery takes its first item as cargo. Cargo id
  // and subject share offset 4 in the image, so each kind sets just one of them. The target test
  // relies on the order of the kind values: those from kMissionPassenger up have one.
  MissionRecord m{};
  m.kind = kind;
  m.cargo = kind == kMissionDeliver ? gItemList : nullptr;
  m.subject = kind == kMissionDeliver ? 0 : 0xC0FFEE01u;
  m.seed = 0x5EED5EEDu;
  m.targetKilled = -1;
  m.target = kind >= kMissionPassenger ? &gTraffic[kTrafficCount - 1] : nullptr;
  m.destination = &gTraffic[17];
  std::snprintf(m.text, sizeof m.text, "OMM-17 [4,22]");
  m.targetSeed = 0xABCDEF12u;
  m.reward = -123456;
  return m;
}

Bytes MissionImage(const MissionRecord& m) {
  Bytes out;
  ByteWriter w(out);
  EXPECT_TRUE(WriteMissionImage(w, m));
  return out;
}

RecordCase MissionCase(uint32_t kind) {
  // May be freed when this returns, because the sample is bytes by then and holds the item's id,
  // not a pointer. The reader brings its own catalogue.
  const HullsForReading items;   // the catalogue, for the delivery's cargo
  return {kind == kMissionDeliver ? "mission record, a delivery" : "mission record, a pilot to bring in",
          MissionImage(SampleMission(kind)), kMissionImageSize,
          [kind](const uint8_t* d, size_t size) -> std::optional<Bytes> {
            HullsForReading catalogues;
            MissionRecord m;
            std::memset(&m, 0x5A, sizeof m);
            ByteReader r(d, size);
            if (!ReadMissionImage(r, &m)) {
              EXPECT_EQ(m.kind, 0u);
              EXPECT_EQ(m.destination, nullptr);
              EXPECT_EQ(m.next, nullptr);
              return std::nullopt;
            }
            EXPECT_EQ(r.Offset(), kMissionImageSize);
            EXPECT_EQ(m.next, nullptr);
            EXPECT_EQ(m.destination, &gTraffic[17]);
            // Cargo must come back for a delivery and stay null for the other kind, where the same
            // four bytes are a person's seed.
            EXPECT_EQ(m.cargo != nullptr, kind == kMissionDeliver);
            return MissionImage(m);
          }};
}

ArcadeWaveState SampleWave() {
  // Static because the returned state carries a pointer to it.
  static HullDef hull{};
  hull.id = kSampleHullId;
  return ArcadeWaveState{41, 43, 7, 0xFFFFFF9Cu, 150, 210, &hull};
}

Bytes ArcadeWaveImage(const ArcadeWaveState& wave) {
  Bytes out;
  ByteWriter w(out);
  EXPECT_TRUE(WriteArcadeWaveImage(w, wave));
  return out;
}

RecordCase ArcadeWaveCase() {
  return {"arcade wave state", ArcadeWaveImage(SampleWave()), kArcadeWaveImageSize,
          [](const uint8_t* d, size_t size) -> std::optional<Bytes> {
            HullsForReading hulls;
            // Starts from a state unlike the sample. A refused wave must leave it untouched, byte
            // for byte, where the mission and shot readers empty their record instead.
            ArcadeWaveState wave{-1, 1, 1, 400, 150, 5, nullptr};
            const ArcadeWaveState before = wave;
            ByteReader r(d, size);
            if (!ReadArcadeWaveImage(r, &wave)) {
              EXPECT_EQ(std::memcmp(&wave, &before, sizeof wave), 0) << "a refused image changed the state";
              return std::nullopt;
            }
            EXPECT_EQ(r.Offset(), kArcadeWaveImageSize);
            EXPECT_EQ(wave.hull, FindHullById(kSampleHullId));
            return ArcadeWaveImage(wave);
          }};
}

// Images of states the game never keeps are refused whole, each for its own reason.
TEST(RecordImages, MissionsAndWavesTheGameNeverKeepsAreRefused) {
  const HullsForReading catalogues;
  // Takes the image by value and returns the changed copy, so each row spoils one field of an
  // otherwise good image. The value goes in lowest byte first, at the offsets the last test pins
  // down.
  auto put32 = [](Bytes b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.at(at + i) = static_cast<uint8_t>(v >> (8 * i));   // a short image throws
    return b;
  };
  // The pilot mission serves for the target, which a delivery lacks. The bad cargo id goes into
  // the delivery, since in the pilot mission those bytes are a seed and not an item.
  const Bytes mission = MissionImage(SampleMission(kMissionBringInPilot));
  const Bytes delivery = MissionImage(SampleMission(kMissionDeliver));
  const struct {
    const char* why;
    Bytes image;
  } missions[] = {{"kind 0", put32(mission, 0, 0)},
                  {"kind 6", put32(mission, 0, 6)},
                  {"a target past the table", put32(mission, 16, kTrafficCount)},
                  {"the sentinel as destination", put32(mission, 20, kTrafficSentinelCode)},
                  {"a cargo of no item", put32(delivery, 4, 0xFFFFFF00u)}};
  for (const auto& c : missions) {
    SCOPED_TRACE(c.why);
    MissionRecord m;
    ByteReader r(c.image.data(), c.image.size());
    EXPECT_FALSE(ReadMissionImage(r, &m));
  }
  // The sample wave has 43 ships in its second field, so 44 in the third is the smallest count
  // that exceeds it.
  const Bytes wave = ArcadeWaveImage(SampleWave());
  const struct {
    const char* why;
    Bytes image;
  } waves[] = {{"wave -2", put32(wave, 0, static_cast<uint32_t>(-2))},
               {"a wave past its largest", put32(wave, 4, kArcadeMaxWaveSize + 1)},
               {"more brought in than the wave has", put32(wave, 8, 44)},
               {"a negative hull size", put32(wave, 20, static_cast<uint32_t>(-1))},
               {"a hull of no hull", put32(wave, 24, 0xFFFFFF00u)}};
  for (const auto& c : waves) {
    SCOPED_TRACE(c.why);
    ArcadeWaveState w{};
    ByteReader r(c.image.data(), c.image.size());
    EXPECT_FALSE(ReadArcadeWaveImage(r, &w));
  }
}

std::vector<RecordCase> Cases() {
  // The list is evaluated in order, and several builders fill the game's global tables. Each turns
  // its sample into bytes before the next one runs, so later ones may overwrite the tables.
  std::vector<RecordCase> cases = {SpriteCase(), ShotCase(), SummaryCase(), HecCase(), GraveCase(), GraveyardFileCase(),
                                   TrafficCase(), MostWantedCase(), TrafficBlockCase(), SectorCase(), SectorGridCase(),
                                   MissionCase(kMissionDeliver), MissionCase(kMissionBringInPilot), ArcadeWaveCase()};
  // The shapes cover each branch in Bmp: with and without a palette, masks after and inside the
  // header, negative height, and three-byte palette entries. The 8-bit one comes to 1078 bytes
  // before its rows and 1086 in all.
  cases.push_back(BmpCase("BMP information header, 24 bits", Bmp(40, 2, 2, 24, 0)));
  cases.push_back(BmpCase("BMP information header, 8 bits, top-down", Bmp(40, 3, -2, 8, 0)));
  cases.push_back(BmpCase("BMP information header, 32-bit fields", Bmp(40, 2, 2, 32, 3)));
  cases.push_back(BmpCase("BMP version-5 header, 32-bit fields", Bmp(124, 2, 3, 32, 3)));
  cases.push_back(BmpCase("BMP core header, 4 bits", Bmp(12, 5, 2, 4, 0)));
  return cases;
}

TEST(RecordImages, SampleReadsBackToTheSameImage) {
  for (const RecordCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    ASSERT_GE(c.sample.size(), c.publishedSize);
    const std::optional<Bytes> back = c.read(c.sample.data(), c.sample.size());
    // An ASSERT, because the next line dereferences the result; a failure ends the test without
    // trying the remaining cases.
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, c.sample);
  }
}

TEST(RecordImages, EveryShorterPrefixIsRefusedOrGivesTheDefault) {
  const HullsForReading hulls;   // for every read, rather than built anew for each
  for (const RecordCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    // The sample with its bytes past the cut poisoned, so a read past it is caught by the
    // address checks (one buffer for every cut instead of a fresh copy of each prefix).
    Bytes buffer = c.sample;
    // Begins with an empty input and stops short of the full length, which the test above covers.
    for (size_t cut = 0; cut < c.sample.size(); cut += c.cutStep) {
      SCOPED_TRACE(cut);
      ASAN_POISON_MEMORY_REGION(buffer.data() + cut, buffer.size() - cut);
      // The empty input is passed as a null pointer, so each reader must look at the size before
      // the data.
      const std::optional<Bytes> back = c.read(cut ? buffer.data() : nullptr, cut);
      // Needed before the next round, which lets the reader see cutStep bytes more, and before the
      // buffer is freed. It comes ahead of the comparison so that nothing between the two calls
      // leaves the loop early.
      ASAN_UNPOISON_MEMORY_REGION(buffer.data(), buffer.size());
      EXPECT_EQ(back, c.prefix(cut));
      // Stops at the first bad cut, the one named by the trace; otherwise one fault could be
      // reported again for each cut that follows.
      if (HasFailure()) return;
    }
  }
}

// Reading back proves that reader and writer agree, but both could move a field together. This
// test ties chosen fields to fixed byte positions, so a change of layout fails even when the round
// trip still holds.
TEST(RecordImages, FieldsLieAtTheirPublishedOffsets) {
  // Reads a single value through a ByteReader over just its own bytes. The offset is not checked
  // against the image's size, so it must lie inside.
  auto u32 = [](const Bytes& b, size_t at) { return ByteReader(b.data() + at, 4).U32(); };
  auto u16 = [](const Bytes& b, size_t at) { return ByteReader(b.data() + at, 2).U16(); };
  const Bytes grave = GraveImage(SampleGrave(3));
  EXPECT_EQ(u32(grave, 0x08), 0x10003u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&grave[0x0c])), "Pilot 3");
  EXPECT_EQ(u32(grave, 0x10c), 3u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&grave[0x110])), "Killer of 3");
  EXPECT_EQ(u32(grave, 0x210), 0xFEDC0003u);
  EXPECT_EQ(u16(grave, 0x218), 2003);
  // The second time starts at 0x228 and its milliseconds are the last of eight 16-bit values, 14
  // bytes in.
  EXPECT_EQ(u16(grave, 0x228 + 14), 999 - 4);
  const Bytes hec = HecFile(SampleHec(), {});
  EXPECT_EQ(u32(hec, 0x08), 3u);
  EXPECT_EQ(u32(hec, 0x34), 6u);
  EXPECT_EQ(u32(hec, 0x3c), 77u);
  EXPECT_EQ(u32(hec, 0x44), 2u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&hec[0x4c])), "Textures\\Ships\\Hull.bmp");
  const Bytes bmp = BmpFile(Bmp(40, 2, -2, 32, 3), 0);
  EXPECT_EQ(u32(bmp, 0x12), 2u);
  EXPECT_EQ(u32(bmp, 0x16), static_cast<uint32_t>(-2));
  EXPECT_EQ(u16(bmp, 0x1c), 32);
  // Offset 0x36 is 54, the 14-byte file header plus the 40-byte part.
  EXPECT_EQ(u32(bmp, 0x36), 0xF800u);   // the red mask after the 40-byte part
  const Bytes shot = ShotImage(SampleShot(), SampleShotRefs());
  EXPECT_EQ(u32(shot, 0x00), 12u);
  EXPECT_EQ(u32(shot, 0x0c), 0xFFFFFFFFu);
  EXPECT_EQ(u32(shot, 0x10), 0x01020304u);
  EXPECT_EQ(u32(shot, 0x14), 0x3E000000u);   // 0.125f
  EXPECT_EQ(u32(shot, 0x1c), 3u);
  EXPECT_EQ(u32(shot, 0x24), 914u);
  EXPECT_EQ(u32(shot, 0x2c), 0x0BADCAFEu);
  static HullDef hull{};
  hull.id = kSampleHullId;
  // Record 3 gives the values expected below, such as bounty 65535 - 3 = 65532; its target is
  // replaced by a fixed index that can be looked for.
  TrafficRecord t = SampleTraffic(3, &hull);
  t.target = &gTraffic[4321];
  const Bytes traffic = TrafficImage(t);
  EXPECT_EQ(u32(traffic, 0x0c), 3u);
  EXPECT_EQ(u32(traffic, 0x1c), 0xFFFFFFFEu);   // reveal -2, tracked
  EXPECT_EQ(u32(traffic, 0x20), 0xF1E2D3C4u ^ 3u);
  EXPECT_EQ(u16(traffic, 0x28), 3);
  EXPECT_EQ(u16(traffic, 0x2a), 65532);
  EXPECT_EQ(u32(traffic, 0x38), 0x33333336u);
  EXPECT_EQ(u32(traffic, 0x3c), 4321u);
  EXPECT_EQ(u32(traffic, 0x40), kSampleHullId);
  t.target = nullptr;
  // No target is written as all ones, while an empty most-wanted slot is written as one less, so
  // the two codes stay distinct.
  EXPECT_EQ(u32(TrafficImage(t), 0x3c), 0xFFFFFFFFu);
  SampleMostWanted();
  const Bytes wanted = MostWantedImage(gMostWanted);
  EXPECT_EQ(u32(wanted, 0), 4000u);
  EXPECT_EQ(u32(wanted, 8), 5999u);
  EXPECT_EQ(u32(wanted, 12), 0xFFFFFFFEu);   // an empty slot: the sentinel's code
  // The last of the fifteen slots: 14 * 4 = 56.
  EXPECT_EQ(u32(wanted, 56), 0xFFFFFFFEu);
  const Bytes sector = SectorImage(SampleSector());
  EXPECT_EQ(u32(sector, 0x00), 0x7FFu);
  EXPECT_EQ(u32(sector, 0x04), 0xDEADBEEFu);
  EXPECT_EQ(u32(sector, 0x08), 0x3E000000u);   // 0.125
  EXPECT_EQ(u32(sector, 0x10), 0x42240000u);   // 41.0
  EXPECT_EQ(u32(sector, 0x14), 0x43488000u);   // 200.5
  // The deliveries below read gItemList, both for their cargo and for the id expected, so the
  // catalogue must stand until the end of the test.
  const HullsForReading catalogues;
  const Bytes mission = MissionImage(SampleMission(kMissionBringInPilot));
  EXPECT_EQ(u32(mission, 0x04), 0xC0FFEE01u);   // the person's seed
  EXPECT_EQ(u32(mission, 0x0c), 0xFFFFFFFFu);   // killed
  EXPECT_EQ(u32(mission, 0x10), kTrafficCount - 1);
  EXPECT_EQ(u32(mission, 0x14), 17u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&mission[0x18])), "OMM-17 [4,22]");
  EXPECT_EQ(u32(mission, 0x118), 0xABCDEF12u);
  EXPECT_EQ(u32(mission, 0x11c), static_cast<uint32_t>(-123456));
  EXPECT_EQ(u32(mission, 0x120), 0u);   // next
  EXPECT_EQ(u32(MissionImage(SampleMission(kMissionDeliver)), 0x04), gItemList->id);
  EXPECT_EQ(u32(MissionImage(SampleMission(kMissionDeliver)), 0x10), 0xFFFFFFFFu);   // no target
  const Bytes wave = ArcadeWaveImage(SampleWave());
  EXPECT_EQ(u32(wave, 0x00), 41u);
  EXPECT_EQ(u32(wave, 0x0c), 0xFFFFFF9Cu);
  EXPECT_EQ(u32(wave, 0x14), 210u);
  EXPECT_EQ(u32(wave, 0x18), kSampleHullId);
}

}  // namespace
