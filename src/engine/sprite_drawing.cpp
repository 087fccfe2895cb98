/*
 * Builds a sprite's transform on the CPU, writes it with the alpha into the engine's shader
 * constants, switches the device states that differ from the last draw, and issues one draw call.
 * World sprites pass through view and projection, while screen sprites keep their position and
 * take a depth from a table kept per tag. The states last set are remembered in gEngine, so code
 * that changes one on the device must update that record too, or a needed switch is skipped.
 */
#include "engine/sprite_drawing.h"

#include "engine/engine_record.h"
#include "engine/random.h"
#include "engine/render_core.h"
#include "engine/sprite_lists.h"
#include "platform/graphics_device.h"

namespace {

struct ScreenDepths {
  float byTag[kScreenDepthTagCount];
  // Filled at construction because a zeroed table would put every tag at the front depth of 0; the
  // back depth is 64 / 4096 = 0.015625.
  ScreenDepths() { Reset(); }
  void Reset() {
    for (float& d : byTag) d = kScreenBackDepth;
    byTag[kScreenFrontTag] = kScreenFrontDepth;
  }
};
ScreenDepths gScreenDepths;

float Dot3(const float* a, const float* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// c2..c5 from the composite rows M0..M2 and the projection.
void WriteClipRows(const float (&m)[3][4]) {
  // For a view-space depth z the third row gives p[2] * z + p[3] and the fourth gives z itself as
  // w, so the divide by w makes the perspective.
  float(&c)[6][4] = gEngine.shaderConstants;
  const float* p = gEngine.projection;
  for (int j = 0; j < 4; ++j) {
    c[2][j] = p[0] * m[0][j];
    c[3][j] = p[1] * m[1][j];
    c[4][j] = p[2] * m[2][j];
    c[5][j] = m[2][j];
  }
  c[4][3] += p[3];
}

}  // namespace

void SetScreenTagDepth(uint32_t tag, float depth) {
  if (tag >= kScreenDepthTagCount) return;
  gScreenDepths.byTag[tag] = depth < 0.0f ? 0.0f : depth > 1.0f ? 1.0f : depth;
}

float ScreenTagDepth(uint32_t tag) { return tag < kScreenDepthTagCount ? gScreenDepths.byTag[tag] : kScreenBackDepth; }

void ResetScreenTagDepths() { gScreenDepths.Reset(); }

void DrawSprite(const SpriteNode* node) {
  if (!node || !ModelLoaded(node->model)) return;
  const ModelRecord* m = node->model;
  // The kind indexes vertexShaders, so its range is tested before that look-up.
  if (m->kind > kModelScreen || !gEngine.vertexBuffer || !gEngine.vertexShaders[m->kind]) return;
  float(&c)[6][4] = gEngine.shaderConstants;
  c[1][3] = node->alpha;
  const float(&r)[3][4] = gEngine.view;
  const float p[3] = {node->x, node->y, node->z};
  float comp[3][4];
  switch (m->kind) {
    case kModelFacing:
      // A rotation times its own transpose is the identity, so the model's axes stay in line with
      // the camera's and only the position goes through the view.
      for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) comp[i][j] = Dot3(r[i], r[j]);
        comp[i][3] = Dot3(r[i], p) + r[i][3];
      }
      WriteClipRows(comp);
      break;
    case kModelRotated: {
      const float sa = gSinTable[node->angleX], ca = gCosTable[node->angleX];
      const float sb = gSinTable[node->angleY], cb = gCosTable[node->angleY];
      const float sc = gSinTable[node->angleZ], cc = gCosTable[node->angleZ];
      float(&w)[3][4] = gEngine.world;
      // Product of the turns about X, Y and Z, so a vertex turns about Z first, then Y, then X.
      w[0][0] = cb * cc;
      w[0][1] = -cb * sc;
      w[0][2] = sb;
      w[0][3] = node->x;
      w[1][0] = ca * sc + sa * sb * cc;
      w[1][1] = ca * cc - sa * sb * sc;
      w[1][2] = -sa * cb;
      w[1][3] = node->y;
      w[2][0] = sa * sc - ca * sb * cc;
      w[2][1] = sa * cc + ca * sb * sc;
      w[2][2] = ca * cb;
      w[2][3] = node->z;
      for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
          const float col[3] = {w[0][j], w[1][j], w[2][j]};
          comp[i][j] = Dot3(r[i], col);
        }
        comp[i][3] = Dot3(r[i], p) + r[i][3];
      }
      WriteClipRows(comp);
      break;
    }
    case kModelTurned: {
      const float sc = gSinTable[node->angleZ], cc = gCosTable[node->angleZ];
      float(&w)[3][4] = gEngine.world;
      const float rows[3][4] = {{cc, -sc, 0.0f, node->x}, {sc, cc, 0.0f, node->y}, {0.0f, 0.0f, 1.0f, node->z}};
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 4; ++j) w[i][j] = rows[i][j];
      for (int i = 0; i < 3; ++i) {
        // The view times a Z turn, written out. At a quarter turn (cc 0, sc 1) the first column
        // becomes the view's second, and the second becomes minus its first.
        comp[i][0] = r[i][0] * cc + r[i][1] * sc;
        comp[i][1] = r[i][1] * cc - r[i][0] * sc;
        comp[i][2] = r[i][2];
        comp[i][3] = Dot3(r[i], p) + r[i][3];
      }
      WriteClipRows(comp);
      break;
    }
    default:
      // No view or projection applies here: c2 alone carries the place, and c3 to c5 keep whatever
      // was written before.
      c[2][0] = node->x;
      c[2][1] = node->y;
      c[2][2] = ScreenTagDepth(node->tag);
      c[2][3] = 0.0f;
      break;
  }
  GfxSetVertexShaderConstantF(0, &c[0][0], kKindConstantCount[m->kind]);

  if (m->textureId != gEngine.boundTextureId) {
    gEngine.boundTextureId = m->textureId;
    GfxSetTexture(0, m->texture);
  }
  if (m->stage1Texture != gEngine.boundStage1Texture) {
    gEngine.boundStage1Texture = m->stage1Texture;
    // Only 0 to 2 name a global texture; a higher value unbinds the stage.
    GfxSetTexture(1, m->stage1Texture < 3 ? gEngine.globalTextures[m->stage1Texture] : nullptr);
  }
  if (m->zWrite != gEngine.boundZWrite) {
    gEngine.boundZWrite = m->zWrite;
    GfxSetRenderState(kRsZWriteEnable, m->zWrite);
  }
  if (m->destBlend != gEngine.boundDestBlend) {
    gEngine.boundDestBlend = m->destBlend;
    GfxSetRenderState(kRsDestBlend, m->destBlend);
  }
  if (m->kind != gEngine.boundShader) {
    gEngine.boundShader = m->kind;
    GfxSetVertexShader(gEngine.vertexShaders[m->kind]);
  }
  if (m->vertexBufferIndex != gEngine.boundVertexBuffer) {
    gEngine.boundVertexBuffer = m->vertexBufferIndex;
    GfxSetStreamSource(0, gEngine.vertexBuffer, 0, m->stride);
  }
  GfxDrawPrimitive(m->primitiveType, m->startVertex, m->primitiveCount);
}

// AddSprite keeps its list sorted by texture id, so neighbours often share a texture and the
// cached states save switches.
void DrawSpriteList(const SpriteNode* head) {
  for (const SpriteNode* n = head; n; n = n->next) DrawSprite(n);
}

void DrawMapSpriteList() {
  for (const SpriteNode* n = gEngine.mapSprites; n; n = n->next) DrawSprite(n);
}
