// Models: one .hec file each (a vertex list with one primitive type, one transform kind,
// blend settings and at most one texture), loaded into the shared vertex buffer; textures
// shared by id; the three global stage-1 textures.
#pragma once
#include <cstddef>
#include <cstdint>

#include "engine/engine_record.h"

struct GfxTexture;

constexpr uint32_t kHecHeaderBytes = 268;
constexpr uint32_t kModelVertexBytes = 32;

// The vertex layout of every model, in the files and in the vertex buffer.
struct ModelVertex {
  float x, y, z;
  float nx, ny, nz;
  float u, v;
};
static_assert(sizeof(ModelVertex) == kModelVertexBytes);

// Header word 14 (0x38): whether the model writes depth. Without a word the model's kind
// decides (kinds 1 and 2 write, 0 and 3 do not); the data set's own files say it for each
// model, so that depth is written only where something must hide what is drawn after it.
enum HecDepthWrite : uint32_t { kHecDepthByKind = 0, kHecDepthNever = 1, kHecDepthAlways = 2 };

// The header words the loader reads, at their byte offsets in the file.
struct HecHeader {
  uint32_t vertexBlocks;    // 0x04
  uint32_t vertexCount;     // 0x08
  ModelKind kind;           // 0x0C; a file may hold any word here
  uint32_t stride;          // 0x10
  uint32_t primitiveType;   // 0x14
  uint32_t primitiveCount;  // 0x18
  uint32_t destBlend;       // 0x34
  uint32_t depthWrite;      // 0x38, HecDepthWrite; any other value counts as by kind
  uint32_t textureId;       // 0x3C
  uint32_t textureSize;     // 0x40
  uint32_t stage1Texture;   // 0x44
  char colourImage[64];     // 0x4C
  char alphaImage[128];     // 0x8C
};

// Why a file was refused, or Ok. The message names the reason; the path follows it.
enum class HecCheck { Ok, ShortHeader, BadStride, BadKind, BadPrimitive, BadStage1, CountOverflow, ShortVertices, TooFewVertices };
// Reads and checks the header of a whole file image; the image paths come back terminated.
HecCheck ParseHecHeader(const uint8_t* data, size_t size, HecHeader* out);
class ByteWriter;
// The 268-byte header of a file; the words the loader does not read are written as 0.
void WriteHecHeader(ByteWriter& w, const HecHeader& h);
const char* HecCheckText(HecCheck check);

// The z-write state of a model of the kind with the header's depth word.
uint32_t ModelZWrite(ModelKind kind, uint32_t depthWrite);

// Loads the file into the record, the vertex buffer and, when needed, a new texture.
// True also when the slot was already loaded; a refused file leaves the record zeroed.
bool LoadHecModel(ModelRecord* model, const char* path, uint32_t vertexBufferIndex);
void LoadBmpTexture(const char* colourPath, const char* alphaPath, uint32_t size, GfxTexture** out);
// One texel in Engine.textureFormat; colour is 0x00BBGGRR.
void WriteTexel(uint8_t* bits, uint32_t x, uint32_t y, uint32_t pitch, uint32_t colour, uint8_t alpha);
// Same, for an explicit format (what WriteTexel does for the engine's format).
void WriteTexelInFormat(uint32_t format, uint8_t* bits, uint32_t x, uint32_t y, uint32_t pitch, uint32_t colour,
                        uint8_t alpha);
// While a batch of models loads (the loading screen), every buffer a model file or an image
// passes through keeps its largest size; released, the model file's is freed and the images'
// shrink back to what small images need.
void HoldImageBuffers(bool hold);
void LoadGlobalTextures();
void ReleaseGlobalTextures();
// Releases every model texture once and empties every slot.
void FreeAllModels();
