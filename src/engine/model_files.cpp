/*
 * Turns a .hec file into a filled ModelRecord, its vertices in the shared vertex buffer and, if it
 * names one, a texture. LoadHecModel reads the file, has ParseHecHeader check it, appends the
 * vertices at gEngine.vertexBufferUsed and calls LoadBmpTexture, which writes the texels directly
 * or through WriteTexel. A vertexCount other than 0 marks a slot as loaded; repeated loads and the
 * search for shared textures both rely on it. The file and image buffers are shared between loads,
 * so loads must not overlap. HoldImageBuffers(true) before a batch and (false) after it keep those
 * buffers from being freed between models.
 */
#include "engine/model_files.h"

#include <cstring>
#include <string>
#include <vector>

#include "engine/engine_record.h"
#include "engine/messages.h"
#include "platform/bitmap_file.h"
#include "platform/byte_image.h"
#include "platform/files.h"
#include "platform/graphics_device.h"

namespace {

constexpr const char* kGlobalTextureFiles[3] = {"Textures\\GlobalBlack.bmp", "Textures\\GlobalReflective.bmp",
                                                "Textures\\GlobalShields.bmp"};
// Edge in texels, paired by index with the names above: entry i of both arrays fills
// gEngine.globalTextures[i].
constexpr uint32_t kGlobalTextureEdges[3] = {2, 128, 32};

}  // namespace

// Fills h while reading, so after any result but Ok it may be partly filled and must not be used.
// Values are judged only once the whole header has been read, and the first failed test decides
// the result.
HecCheck ParseHecHeader(const uint8_t* d, size_t size, HecHeader* h) {
  ByteReader file(d, size);
  ByteReader r = file.Sub(kHecHeaderBytes);
  if (!r.Ok()) return HecCheck::ShortHeader;
  r.Skip(4);   // word 0, not read
  r.At(0x04);
  h->vertexBlocks = r.U32();
  h->vertexCount = r.U32();
  h->kind = static_cast<ModelKind>(r.U32());
  h->stride = r.U32();
  h->primitiveType = r.U32();
  h->primitiveCount = r.U32();
  r.Skip(0x34 - 0x1C);   // words 7-12, not used
  r.At(0x34);
  h->destBlend = r.U32();
  h->depthWrite = r.U32();
  r.At(0x3C);
  h->textureId = r.U32();
  h->textureSize = r.U32();
  h->stage1Texture = r.U32();
  r.Skip(4);
  r.At(0x4C);
  r.Text(h->colourImage, sizeof h->colourImage);
  r.At(0x8C);
  r.Text(h->alphaImage, sizeof h->alphaImage);
  if (!r.At(kHecHeaderBytes)) return HecCheck::ShortHeader;
  // LoadHecModel counts the buffer in whole vertices of this size, so a second stride would break
  // its start indices.
  if (h->stride != kModelVertexBytes) return HecCheck::BadStride;
  if (h->kind > kModelScreen) return HecCheck::BadKind;
  if (h->primitiveType < 1 || h->primitiveType > 6) return HecCheck::BadPrimitive;
  if (h->stage1Texture > 2) return HecCheck::BadStage1;
  const uint64_t vertices = static_cast<uint64_t>(h->vertexBlocks) * h->vertexCount;
  const uint64_t bytes = vertices * h->stride;
  if (bytes > 0xFFFFFFFFull) return HecCheck::CountOverflow;
  // A model without vertices must not pass: LoadHecModel would store vertexCount 0, which means an
  // empty slot.
  if (vertices == 0) return HecCheck::TooFewVertices;
  // Bytes beyond the vertices are accepted, missing ones are not: 100 vertices need 3200 bytes.
  if (bytes > file.Remaining()) return HecCheck::ShortVertices;
  if (GfxVerticesForPrimitives(h->primitiveType, h->primitiveCount) > vertices) return HecCheck::TooFewVertices;
  return HecCheck::Ok;
}

// Offsets count from where the writer stands on entry, so the header need not lie at the start of
// its output. They must stay in step with ParseHecHeader, which reads the same layout.
void WriteHecHeader(ByteWriter& w, const HecHeader& h) {
  const size_t start = w.Offset();
  w.U32(0);   // word 0, not read
  w.At(start + 0x04);
  for (uint32_t v : {h.vertexBlocks, h.vertexCount, uint32_t{h.kind}, h.stride, h.primitiveType, h.primitiveCount}) w.U32(v);
  w.Zeros(0x34 - 0x1C);
  w.At(start + 0x34);
  w.U32(h.destBlend);
  w.U32(h.depthWrite);
  w.At(start + 0x3C);
  w.U32(h.textureId);
  w.U32(h.textureSize);
  w.U32(h.stage1Texture);
  w.U32(0);
  w.At(start + 0x4C);
  w.Text(h.colourImage, sizeof h.colourImage);
  w.At(start + 0x8C);
  w.Text(h.alphaImage, sizeof h.alphaImage);
  w.At(start + kHecHeaderBytes);
}

const char* HecCheckText(HecCheck c) {
  switch (c) {
    case HecCheck::Ok: return "";
    case HecCheck::ShortHeader: return "Model File Refused: Shorter Than Its Header";
    case HecCheck::BadStride: return "Model File Refused: Vertex Size Is Not 32";
    case HecCheck::BadKind: return "Model File Refused: Unknown Model Kind";
    case HecCheck::BadPrimitive: return "Model File Refused: Unknown Primitive Type";
    case HecCheck::BadStage1: return "Model File Refused: Unknown Stage-1 Texture";
    case HecCheck::CountOverflow: return "Model File Refused: Impossible Vertex Count";
    case HecCheck::ShortVertices: return "Model File Refused: Vertex Data Cut Short";
    case HecCheck::TooFewVertices: return "Model File Refused: Too Few Vertices For Its Primitives";
  }
  // Reached only by a value outside the enum, as the switch covers each named one.
  return "Model File Refused";
}

namespace {
// The model file being read: kept from one model to the next while a batch loads (as the image
// buffers are), emptied after every load otherwise.
std::vector<uint8_t> gModelFile;
// Set by HoldImageBuffers and read when LoadHecModel returns.
bool gModelFileHeld = false;
}  // namespace

// The file's word wins over the kind. An unknown word such as 7 falls through to the kind, which
// gives 1 for kModelRotated and kModelTurned and 0 otherwise.
uint32_t ModelZWrite(ModelKind kind, uint32_t depthWrite) {
  if (depthWrite == kHecDepthNever) return 0;
  if (depthWrite == kHecDepthAlways) return 1;
  return kind == kModelRotated || kind == kModelTurned ? 1 : 0;
}

// The new record is built in a local and copied to the slot only at the end, so a refusal leaves
// the slot empty and a later call can try again. Each refusal of a file is shown to the user here,
// and callers only need the result.
bool LoadHecModel(ModelRecord* m, const char* path, uint32_t vertexBufferIndex) {
  if (!m) return false;
  if (m->vertexCount != 0) return true;
  struct Release {
    ~Release() {
      // Swapping with an empty vector gives the memory back; clear() would keep the capacity.
      if (!gModelFileHeld) std::vector<uint8_t>().swap(gModelFile);
    }
  } release;   // on every way out
  std::vector<uint8_t>& file = gModelFile;
  // Nothing larger than the vertex buffer can ever load, so a larger file is refused unread.
  const FileStatus st = ReadWholeFile(path, file, kHecHeaderBytes + static_cast<size_t>(kVertexBufferBytes));
  // Something that is not a file in a model's place is as good as none.
  if (st == FileStatus::Missing || st == FileStatus::BadPath || st == FileStatus::NotRegular) {
    ShowFileErrorMessage("Following File Not Found", path);
    return false;
  }
  if (st == FileStatus::TooLarge) {
    ShowFileErrorMessage("Not Enough Space In The Vertex Buffer", path);
    return false;
  }
  if (st != FileStatus::Ok) {
    ShowFileErrorMessage("Following File Could Not Be Read", path);
    return false;
  }
  HecHeader h;
  const HecCheck check = ParseHecHeader(file.data(), file.size(), &h);
  if (check != HecCheck::Ok) {
    ShowFileErrorMessage(HecCheckText(check), path);
    return false;
  }
  if (!gEngine.vertexBuffer) {
    ShowFileErrorMessage("No Vertex Buffer To Load The Model Into", path);
    return false;
  }

  ModelRecord r{};
  r.kind = h.kind;
  r.stride = h.stride;
  // The record keeps the vertices of one block, while the buffer receives all blocks: 3 blocks of
  // 100 vertices occupy 9600 bytes but are recorded as 100.
  r.vertexCount = h.vertexCount;
  r.primitiveType = h.primitiveType;
  r.primitiveCount = h.primitiveCount;
  r.vertexBufferIndex = vertexBufferIndex;
  // The division is exact because each load advances the used count by whole vertices: 3200 bytes
  // used gives start vertex 100.
  r.startVertex = gEngine.vertexBufferUsed / h.stride;
  r.zWrite = ModelZWrite(h.kind, h.depthWrite);
  r.destBlend = h.destBlend;
  if (!gEngine.canAdditiveGlow) r.destBlend = kBlendInvSrcAlpha;
  // Tested last so that it wins when both capabilities are missing.
  if (!gEngine.canAlphaBlend) r.destBlend = 0xFFFFFFFFu;
  r.textureSize = h.textureSize;
  r.stage1Texture = h.stage1Texture;

  const uint32_t bytes = h.vertexBlocks * h.vertexCount * h.stride;
  const uint64_t capacity = GfxVertexBufferSize(gEngine.vertexBuffer);
  // Added in 64 bits, so a sum past 32 bits is still seen as too large instead of wrapping round
  // to a small one.
  if (static_cast<uint64_t>(gEngine.vertexBufferUsed) + bytes > capacity) {
    ShowErrorMessage("Not Enough Space In The Vertex Buffer");
    return false;
  }
  void* dst = GfxLockVertexBuffer(gEngine.vertexBuffer, gEngine.vertexBufferUsed, bytes);
  if (!dst) {
    ShowErrorMessage("Vertex Buffer Lock Failed");
    return false;
  }
  // The file holds vertices in the buffer's own layout, so they are copied unchanged.
  std::memcpy(dst, file.data() + kHecHeaderBytes, bytes);
  GfxUnlockVertexBuffer(gEngine.vertexBuffer);
  // Advanced only after the copy, so a failed load uses up no space. A model of 5 vertices at
  // offset 0 takes 160 bytes; the step below then moves the count from index 5 to index 8, which
  // is 256 bytes.
  gEngine.vertexBufferUsed += bytes;
  // The next model starts on a vertex index divisible by four.
  while ((gEngine.vertexBufferUsed / h.stride) % 4 != 0) gEngine.vertexBufferUsed += h.stride;

  // With id 0, or no texture format chosen, the images are not even opened and the model is marked
  // untextured.
  if (h.textureId != 0 && gEngine.textureFormat != 0) {
    bool shared = false;
    for (const ModelRecord& other : gEngine.models) {
      // Empty slots are skipped, and so is the slot being loaded, whose vertexCount is still 0. A
      // null texture is shared as well: once an image has failed, later models with the same id do
      // not try it again.
      if (other.vertexCount != 0 && other.textureId == h.textureId) {
        r.texture = other.texture;
        shared = true;
      }
    }
    r.textureId = h.textureId;
    // Nothing is returned here: an image that cannot be read leaves r.texture null, and the model
    // still counts as loaded.
    if (!shared) LoadBmpTexture(h.colourImage, h.alphaImage, r.textureSize, &r.texture);
  } else {
    r.texture = nullptr;
    r.textureId = kUntexturedId;
  }
  *m = r;
  return true;
}

// Each channel is cut to the format's width by dropping its low bits, then shifted into place. Red
// 255, green 128, blue 64 in R5G6B5 become 31, 32 and 8, packed as 0xFC08. The caller must have
// locked the surface and keep x and y inside it.
void WriteTexelInFormat(uint32_t format, uint8_t* bits, uint32_t x, uint32_t y, uint32_t pitch, uint32_t colour,
                        uint8_t alpha) {
  const uint32_t r = colour & 0xFF, g = (colour >> 8) & 0xFF, b = (colour >> 16) & 0xFF, a = alpha;
  uint8_t* p = bits + static_cast<size_t>(y) * pitch + static_cast<size_t>(x) * GfxFormatBytes(format);
  // Low byte first, whatever the byte order of the processor.
  auto put16 = [&](uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
  };
  switch (format) {
    case kFmtR8G8B8: p[0] = static_cast<uint8_t>(b); p[1] = static_cast<uint8_t>(g); p[2] = static_cast<uint8_t>(r); break;
    case kFmtA8R8G8B8:
      p[0] = static_cast<uint8_t>(b); p[1] = static_cast<uint8_t>(g); p[2] = static_cast<uint8_t>(r); p[3] = static_cast<uint8_t>(a);
      break;
    // The fourth byte is left as it was, since the format gives it no meaning.
    case kFmtX8R8G8B8: p[0] = static_cast<uint8_t>(b); p[1] = static_cast<uint8_t>(g); p[2] = static_cast<uint8_t>(r); break;
    case kFmtR5G6B5: put16(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3)); break;
    case kFmtX1R5G5B5: put16(((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3)); break;
    // One bit of alpha: 128 and above is opaque, 127 and below transparent.
    case kFmtA1R5G5B5: put16(((a >> 7) << 15) | ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3)); break;
    case kFmtA4R4G4B4: put16(((a >> 4) << 12) | ((r >> 4) << 8) | ((g >> 4) << 4) | (b >> 4)); break;
    case kFmtR3G3B2: p[0] = static_cast<uint8_t>(((r >> 5) << 5) | ((g >> 5) << 2) | (b >> 6)); break;
    case kFmtA8R3G3B2: put16((a << 8) | ((r >> 5) << 5) | ((g >> 5) << 2) | (b >> 6)); break;
    case kFmtX4R4G4B4: put16(((r >> 4) << 8) | ((g >> 4) << 4) | (b >> 4)); break;
    case kFmtA8B8G8R8:
      p[0] = static_cast<uint8_t>(r); p[1] = static_cast<uint8_t>(g); p[2] = static_cast<uint8_t>(b); p[3] = static_cast<uint8_t>(a);
      break;
    case kFmtX8B8G8R8: p[0] = static_cast<uint8_t>(r); p[1] = static_cast<uint8_t>(g); p[2] = static_cast<uint8_t>(b); break;
    // An unknown format writes nothing.
    default: break;
  }
}

void WriteTexel(uint8_t* bits, uint32_t x, uint32_t y, uint32_t pitch, uint32_t colour, uint8_t alpha) {
  WriteTexelInFormat(gEngine.textureFormat, bits, x, y, pitch, colour, alpha);
}

namespace {
// Kept from one texture to the next: loading is one thread, and fresh buffers for every image
// cost more in page faults than the decoding itself.
std::vector<uint32_t> gColourTexels, gAlphaTexels;
bool gImageBuffersHeld = false;

// Both buffers are judged by the colour one, which is filled first and at the same edge as the
// alpha one. Up to 65536 texels are kept even outside a batch, so that small images do not
// allocate each time.
void TrimImageBuffers() {
  if (gImageBuffersHeld || gColourTexels.capacity() <= 256 * 256) return;
  std::vector<uint32_t>().swap(gColourTexels);
  std::vector<uint32_t>().swap(gAlphaTexels);
}
}  // namespace

void HoldImageBuffers(bool hold) {
  // Set before the trim, which does nothing while the flag still says held.
  gImageBuffersHeld = hold;
  TrimImageBuffers();
  gModelFileHeld = hold;
  if (!hold) std::vector<uint8_t>().swap(gModelFile);
  HoldBmpReadBuffer(hold);
  GfxHoldStagingBuffer(hold);
}

// Both images are stretched to one square edge and joined into a single texture. The caller gets
// null in *out if the colour image or the texture creation fails, and owns the texture otherwise.
void LoadBmpTexture(const char* colourPath, const char* alphaPath, uint32_t size, GfxTexture** out) {
  *out = nullptr;
  // Without an alpha path, or with an empty one, the texture becomes opaque.
  const bool useAlpha = (gEngine.caps.textureCaps & 0x4) && alphaPath && alphaPath[0];
  // Halved until it fits the device: 1024 on a device limited to 256 goes to 512, then 256. A
  // power of two stays one.
  uint32_t edge = size;
  while (edge > 0 && (edge > gEngine.caps.maxTextureWidth || edge > gEngine.caps.maxTextureHeight)) edge >>= 1;
  // Reached with a size of 0 or a device limit of 0.
  if (edge == 0) return;
  struct Trim {
    ~Trim() { TrimImageBuffers(); }
  } trim;   // on every way out, refusals included
  std::vector<uint32_t>& colour = gColourTexels;
  std::vector<uint32_t>& alpha = gAlphaTexels;
  // An image that cannot be read leaves the model untextured rather than showing garbage. A
  // device that keeps no texels has the images read and checked all the same, for the same
  // refusals, but not decoded: their texels would go nowhere.
  const bool fill = GfxKeepsTexels();
  if (!LoadBmpStretched(colourPath, edge, fill ? &colour : nullptr, nullptr)) return;
  // Read only after the colour image succeeded. If it fails, the texture is still made, with alpha
  // 255 throughout.
  const bool haveAlpha = useAlpha && LoadBmpStretched(alphaPath, edge, fill ? &alpha : nullptr, nullptr);
  const uint32_t usage = gEngine.softwareVertexProcessing == 1 ? kUsageSoftwareProcessing : 0;
  GfxTexture* t = GfxCreateTexture(edge, 0, usage, gEngine.textureFormat);
  if (!t) return;
  *out = t;
  uint8_t* bits = nullptr;
  uint32_t pitch = 0;
  // *out is already set, so even when the lock fails the texture belongs to the caller.
  if (!GfxLockTexture(t, &bits, &pitch)) {
    ShowErrorMessage("Could Not Lock Texture Surface");
    return;
  }
  // Nothing to write when the images were only checked; the texture is still unlocked below.
  if (!fill) {
  } else if (gEngine.textureFormat == kFmtA8R8G8B8) {
    // The common layout, a word a texel: written directly.
    const uint32_t* c = colour.data();   // 0x00BBGGRR
    // Both source pointers run on from row to row, because the decoded images have no padding
    // between rows.
    const uint32_t* a = haveAlpha ? alpha.data() : nullptr;
    for (uint32_t y = 0; y < edge; ++y) {
      // Rows are placed by pitch, which may be larger than edge * 4.
      uint8_t* row = bits + static_cast<size_t>(y) * pitch;
      const uint32_t* end = c + edge;
      // Bytes blue, green, red, alpha: the layout the format names.
      for (; c != end; ++c, row += 4) {
        const uint32_t v = *c;
        // Blue sits in bits 16 to 23 of the word, so 0x00102030 is stored as 0x10, 0x20, 0x30.
        row[0] = static_cast<uint8_t>(v >> 16);
        row[1] = static_cast<uint8_t>(v >> 8);
        row[2] = static_cast<uint8_t>(v);
        // The alpha image's low byte, its red channel, serves as alpha.
        row[3] = a ? static_cast<uint8_t>(*a++) : 0xFF;
      }
    }
  } else {
    for (uint32_t y = 0; y < edge; ++y) {
      for (uint32_t x = 0; x < edge; ++x) {
        const size_t i = static_cast<size_t>(y) * edge + x;
        const uint8_t a = haveAlpha ? static_cast<uint8_t>(alpha[i] & 0xFF) : 255;
        WriteTexel(bits, x, y, pitch, colour[i], a);
      }
    }
  }
  GfxUnlockTexture(t);
}

// The pointers are cleared without being released, so ReleaseGlobalTextures must run before a
// second load. They stay null where multitexturing is missing, so users must expect null.
void LoadGlobalTextures() {
  for (GfxTexture*& t : gEngine.globalTextures) t = nullptr;
  if (!gEngine.canMultiTexture || gEngine.textureFormat == 0) return;
  for (int i = 0; i < 3; ++i) LoadBmpTexture(kGlobalTextureFiles[i], "", kGlobalTextureEdges[i], &gEngine.globalTextures[i]);
}

void ReleaseGlobalTextures() {
  for (GfxTexture*& t : gEngine.globalTextures) {
    GfxReleaseTexture(t);
    // Cleared so that no pointer to a released texture remains.
    t = nullptr;
  }
}

void FreeAllModels() {
  for (ModelRecord& m : gEngine.models) {
    if (m.texture) {
      uint32_t holders = 0;
      // Counts the record itself too. Records already passed are zeroed, so the count falls as the
      // loop goes: for three models sharing a texture it is 3, 2, then 1, and only the last
      // releases it.
      for (const ModelRecord& other : gEngine.models) holders += other.texture == m.texture;
      if (holders == 1) GfxReleaseTexture(m.texture);
    }
    std::memset(&m, 0, sizeof m);
  }
}
