// The OpenGL device's textures: the listed formats converted to what GL holds, the shared
// staging buffer that A8R8G8B8 textures are locked into, and one-colour textures kept as their
// alpha alone.
#include <epoxy/gl.h>

#include <cstring>

#include "platform/graphics_backend.h"

namespace {

// The texel of a texture format as 8-bit R, G, B, A.
void DecodeTexel(uint32_t format, const uint8_t* p, uint8_t* out) {
  auto u16 = [&] { return static_cast<uint32_t>(p[0] | (p[1] << 8)); };
  auto widen = [](uint32_t v, int bits) -> uint8_t {
    return static_cast<uint8_t>(bits >= 8 ? v : (v * 255u + ((1u << bits) - 1) / 2) / ((1u << bits) - 1));
  };
  out[3] = 255;
  switch (format) {
    case kFmtR8G8B8: out[0] = p[2]; out[1] = p[1]; out[2] = p[0]; break;
    case kFmtA8R8G8B8: out[0] = p[2]; out[1] = p[1]; out[2] = p[0]; out[3] = p[3]; break;
    case kFmtX8R8G8B8: out[0] = p[2]; out[1] = p[1]; out[2] = p[0]; break;
    case kFmtA8B8G8R8: out[0] = p[0]; out[1] = p[1]; out[2] = p[2]; out[3] = p[3]; break;
    case kFmtX8B8G8R8: out[0] = p[0]; out[1] = p[1]; out[2] = p[2]; break;
    case kFmtR5G6B5: { uint32_t v = u16(); out[0] = widen(v >> 11, 5); out[1] = widen((v >> 5) & 63, 6); out[2] = widen(v & 31, 5); break; }
    case kFmtX1R5G5B5: { uint32_t v = u16(); out[0] = widen((v >> 10) & 31, 5); out[1] = widen((v >> 5) & 31, 5); out[2] = widen(v & 31, 5); break; }
    case kFmtA1R5G5B5: { uint32_t v = u16(); out[0] = widen((v >> 10) & 31, 5); out[1] = widen((v >> 5) & 31, 5); out[2] = widen(v & 31, 5); out[3] = (v & 0x8000) ? 255 : 0; break; }
    case kFmtA4R4G4B4: { uint32_t v = u16(); out[3] = widen(v >> 12, 4); out[0] = widen((v >> 8) & 15, 4); out[1] = widen((v >> 4) & 15, 4); out[2] = widen(v & 15, 4); break; }
    case kFmtX4R4G4B4: { uint32_t v = u16(); out[0] = widen((v >> 8) & 15, 4); out[1] = widen((v >> 4) & 15, 4); out[2] = widen(v & 15, 4); break; }
    case kFmtR3G3B2: { uint32_t v = p[0]; out[0] = widen(v >> 5, 3); out[1] = widen((v >> 2) & 7, 3); out[2] = widen(v & 3, 2); break; }
    case kFmtA8R3G3B2: { uint32_t v = u16(); out[3] = static_cast<uint8_t>(v >> 8); out[0] = widen((v >> 5) & 7, 3); out[1] = widen((v >> 2) & 7, 3); out[2] = widen(v & 3, 2); break; }
    default: out[0] = out[1] = out[2] = 0; break;
  }
}

// A texture in the common layout keeps no copy of its own: a lock fills this buffer (shared,
// as textures are filled one at a time) and the unlock hands it to GL.
std::vector<uint8_t> gStaging;
bool gStagingBusy = false;
bool gStagingHeld = false;   // a batch of loads keeps it at its largest size

// Only the common small sizes are worth keeping the buffer for between batches.
void TrimStaging() {
  if (!gStagingHeld && !gStagingBusy && gStaging.capacity() > 256 * 256 * 4) std::vector<uint8_t>().swap(gStaging);
}

bool KeepsNoCopy(const GfxTexture* t) { return GlHasContext() && t->format == kFmtA8R8G8B8; }

// B, G, R, A texels all of one colour, white or black (what a swizzle can give back), that
// vary only in alpha; the colour comes back in *colour.
bool OneColourVaryingAlpha(const uint8_t* texels, size_t count, uint32_t* colour) {
  uint32_t first = 0;
  std::memcpy(&first, texels, 4);
  first &= 0x00FFFFFFu;
  if (first != 0 && first != 0x00FFFFFFu) return false;
  for (size_t i = 1; i < count; ++i) {
    uint32_t texel = 0;
    std::memcpy(&texel, texels + i * 4, 4);
    if ((texel & 0x00FFFFFFu) != first) return false;
  }
  *colour = first;
  return true;
}

}  // namespace

GfxTexture* GlCreateTexture(uint32_t edge, uint32_t format) {
  auto* t = new GfxTexture;
  t->edge = edge;
  t->format = format;
  if (!KeepsNoCopy(t)) t->memory.assign(static_cast<size_t>(edge) * edge * GfxFormatBytes(format), 0);
  return t;
}

void GlReleaseTexture(GfxTexture* t) {
  if (t->name && GlHasContext()) glDeleteTextures(1, &t->name);
  if (t->staged) gStagingBusy = false;   // released while locked
  delete t;
}

bool GlLockTexture(GfxTexture* t, uint8_t** bits, uint32_t* pitch) {
  if (KeepsNoCopy(t)) {
    // The texels live in GL (or are still all zero): lock them into the staging buffer, or
    // into a copy of the texture's own while another texture holds the buffer.
    const size_t bytes = static_cast<size_t>(t->edge) * t->edge * 4;
    t->staged = !gStagingBusy;
    std::vector<uint8_t>& into = t->staged ? gStaging : t->memory;
    gStagingBusy = gStagingBusy || t->staged;
    into.resize(bytes);
    if (t->uploaded) {
      glActiveTexture(GL_TEXTURE2);
      glBindTexture(GL_TEXTURE_2D, t->name);
      glPixelStorei(GL_PACK_ALIGNMENT, 1);
      if (t->alphaOnly) {
        // Read into the texels' last quarter, then spread forwards: each texel's alpha is
        // read before its slot is written.
        const size_t count = static_cast<size_t>(t->edge) * t->edge;
        uint8_t* alpha = into.data() + 3 * count;
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RED, GL_UNSIGNED_BYTE, alpha);
        for (size_t i = 0; i < count; ++i) {
          const uint32_t texel = t->alphaOnlyColour | static_cast<uint32_t>(alpha[i]) << 24;
          std::memcpy(into.data() + i * 4, &texel, 4);
        }
      } else {
        glGetTexImage(GL_TEXTURE_2D, 0, GL_BGRA, GL_UNSIGNED_BYTE, into.data());
      }
      glBindTexture(GL_TEXTURE_2D, 0);
      glActiveTexture(GL_TEXTURE0);
    } else if (!t->staged) {
      std::memset(into.data(), 0, bytes);
    }
    // A staged texture that was never filled starts from whatever the buffer held: as on the
    // device modelled here, a new texture's texels are undefined until written.
    *bits = into.data();
    *pitch = t->edge * 4;
    return true;
  }
  *bits = t->memory.data();
  *pitch = t->edge * GfxFormatBytes(t->format);
  return true;
}

void GlUploadTexture(GfxTexture* t) {
  if (!GlHasContext()) return;
  t->uploaded = true;
  if (!t->name) glGenTextures(1, &t->name);
  glActiveTexture(GL_TEXTURE2);   // a unit the draws never use, so their bindings stay put
  glBindTexture(GL_TEXTURE_2D, t->name);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  const GLsizei edge = static_cast<GLsizei>(t->edge);
  if (t->format == kFmtA8R8G8B8) {
    // Its bytes are already B, G, R, A: no conversion. The GL copy is then the only one kept
    // (a later lock reads it back). A texture used before it was ever filled shows zeros.
    const size_t bytes = static_cast<size_t>(t->edge) * t->edge * 4;
    std::vector<uint8_t> zeros;
    const uint8_t* texels = t->staged ? gStaging.data() : t->memory.data();
    if (!t->staged && t->memory.size() < bytes) {
      zeros.assign(bytes, 0);
      texels = zeros.data();
    }
    // One colour, white or black, under a varying alpha (the glyphs) is kept as its alpha
    // alone: a quarter of the memory, and the same values when sampled.
    const size_t count = static_cast<size_t>(t->edge) * t->edge;
    t->alphaOnly = OneColourVaryingAlpha(texels, count, &t->alphaOnlyColour);
    if (t->alphaOnly) {
      std::vector<uint8_t> alpha(count);
      for (size_t i = 0; i < count; ++i) alpha[i] = texels[i * 4 + 3];
      glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, edge, edge, 0, GL_RED, GL_UNSIGNED_BYTE, alpha.data());
      const GLint c = t->alphaOnlyColour ? GL_ONE : GL_ZERO;
      const GLint swizzle[4] = {c, c, c, GL_RED};
      glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
    } else {
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, edge, edge, 0, GL_BGRA, GL_UNSIGNED_BYTE, texels);
      const GLint swizzle[4] = {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA};
      glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
    }
    std::vector<uint8_t>().swap(t->memory);
    if (t->staged) {
      t->staged = false;
      gStagingBusy = false;
      TrimStaging();
    }
  } else {
    const uint32_t bpt = GfxFormatBytes(t->format);
    std::vector<uint8_t> rgba(static_cast<size_t>(t->edge) * t->edge * 4);
    for (size_t i = 0; i < static_cast<size_t>(t->edge) * t->edge; ++i)
      DecodeTexel(t->format, &t->memory[i * bpt], &rgba[i * 4]);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, edge, edge, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  }
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  glBindTexture(GL_TEXTURE_2D, 0);
  glActiveTexture(GL_TEXTURE0);
}

void GlHoldStagingBuffer(bool hold) {
  gStagingHeld = hold;
  TrimStaging();
}
