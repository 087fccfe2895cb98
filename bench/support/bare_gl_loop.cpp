/*
 * Draws quads with raw OpenGL calls beside the graphics layer. Creation links one program and
 * fills one vertex buffer; the drawing functions then place that same small quad again and again
 * by uploading twelve floats before each draw. A failed creation leaves the program handle 0, at
 * which drawing returns at once. Successful creation and drawing end with GfxForgetForeignGlState,
 * since they change GL state behind the layer's back.
 */
#include "support/bare_gl_loop.h"

#include <epoxy/gl.h>

#include <cstdio>

#include "platform/graphics_device.h"
#include "platform/window.h"

namespace {

// c[1] is the colour, c[2].xy the quad's centre. Texture coordinates come from the unscaled
// position, so a corner at -0.03 gives -0.03 * 16 + 0.5 = 0.02 and one at 0.03 gives 0.98,
// whatever size is drawn.
const char* kVertexSource = R"(#version 330 core
in vec3 aPosition;
uniform vec4 c[3];
out vec4 vColour;
out vec2 vTex0;
out vec2 vTex1;
void main() {
  // c[2].zw scales the quad (0 keeps its own size), so a loop can match another's quads.
  vec2 scale = vec2(c[2].z == 0.0 ? 1.0 : c[2].z, c[2].w == 0.0 ? 1.0 : c[2].w);
  gl_Position = vec4(aPosition.xy * scale + c[2].xy, 0.0, 1.0);
  vColour = c[1];
  vTex0 = aPosition.xy * 16.0 + 0.5;
  vTex1 = vTex0;
}
)";

// Returns 0 on failure, a name GL never gives a shader, so callers can test the result as a flag.
GLuint Compile(GLenum kind, const char* source) {
  GLuint s = glCreateShader(kind);
  glShaderSource(s, 1, &source, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    std::fprintf(stderr, "bare loop: a shader did not compile\n");
    glDeleteShader(s);
    return 0;
  }
  return s;
}

}  // namespace

bool CreateBareQuadLoop(BareQuadLoop* loop) {
  *loop = BareQuadLoop{};
  if (PlatformIsHeadless() || !GfxDeviceExists()) return false;
  const GLuint v = Compile(GL_VERTEX_SHADER, kVertexSource);
  const GLuint f = Compile(GL_FRAGMENT_SHADER, GfxPixelStageSource());
  if (!v || !f) {
    if (v) glDeleteShader(v);
    if (f) glDeleteShader(f);
    return false;
  }
  const GLuint program = glCreateProgram();
  glAttachShader(program, v);
  glAttachShader(program, f);
  // Takes effect only when the program is linked, so it must come before glLinkProgram; the
  // drawing code relies on location 0.
  glBindAttribLocation(program, 0, "aPosition");
  glLinkProgram(program);
  glDeleteShader(v);
  glDeleteShader(f);
  GLint linked = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &linked);
  if (!linked) {
    glDeleteProgram(program);
    return false;
  }
  loop->program = program;
  loop->constantsLocation = glGetUniformLocation(program, "c");
  glUseProgram(program);
  glUniform1i(glGetUniformLocation(program, "uTex0"), 0);
  glUniform1i(glGetUniformLocation(program, "uTex1"), 1);
  glUniform4i(glGetUniformLocation(program, "uOps"), kTopModulate, kTopModulate, kTopDisable, kTopDisable);
  glUniform2i(glGetUniformLocation(program, "uBound"), 1, 0);
  // In triangle-strip order, 0.06 clip units on a side, the size DrawRects divides by.
  const float quad[] = {-0.03f, -0.03f, 0, -0.03f, 0.03f, 0, 0.03f, -0.03f, 0, 0.03f, 0.03f, 0};
  glGenBuffers(1, &loop->vbo);
  glBindBuffer(GL_ARRAY_BUFFER, loop->vbo);
  glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
  GfxForgetForeignGlState();
  return true;
}

void DrawBareQuads(const BareQuadLoop& loop, uint32_t count) {
  if (!loop.program) return;
  glUseProgram(loop.program);
  glBindBuffer(GL_ARRAY_BUFFER, loop.vbo);
  for (GLuint i = 0; i < 4; ++i) glDisableVertexAttribArray(i);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 12, nullptr);
  float constants[12] = {0, 1, 0.5f, 0.1f, 1, 1, 1, 0.5f, 0, 0, 0, 0};
  for (uint32_t i = 0; i < count; ++i) {
    // A hundred to a row: quad 250 is column 50 of row 2, centred at x = 0, y = -0.8.
    constants[8] = static_cast<float>(i % 100) * 0.02f - 1.0f;
    constants[9] = static_cast<float>(i / 100) * 0.1f - 1.0f;
    glUniform4fv(loop.constantsLocation, 3, constants);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  }
  GfxForgetForeignGlState();
}

namespace {
void DrawRects(const BareQuadLoop& loop, const BareRect* rects, GfxTexture* const* textures, uint32_t count) {
  if (!loop.program) return;
  glUseProgram(loop.program);
  glBindBuffer(GL_ARRAY_BUFFER, loop.vbo);
  for (GLuint i = 0; i < 4; ++i) glDisableVertexAttribArray(i);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 12, nullptr);
  float constants[12] = {0, 1, 0.5f, 0.1f, 1, 1, 1, 0.5f, 0, 0, 0, 0};
  GfxTexture* bound = nullptr;
  for (uint32_t i = 0; i < count; ++i) {
    // The i == 0 test matters when the first texture is null: it would equal the initial bound and
    // never be set.
    if (textures && (i == 0 || textures[i] != bound)) {
      bound = textures[i];
      GfxSetTexture(0, bound);
    }
    const BareRect& r = rects[i];
    constants[8] = (r.x0 + r.x1) * 0.5f;
    constants[9] = (r.y0 + r.y1) * 0.5f;
    // A rectangle from x0 = -0.5 to x1 = 0.1 gets the scale 0.6 / 0.06 = 10.
    constants[10] = (r.x1 - r.x0) / 0.06f;
    constants[11] = (r.y1 - r.y0) / 0.06f;
    glUniform4fv(loop.constantsLocation, 3, constants);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  }
  GfxForgetForeignGlState();
}
}  // namespace

void DrawBareRects(const BareQuadLoop& loop, const BareRect* rects, uint32_t count) {
  DrawRects(loop, rects, nullptr, count);
}

void DrawBareTexturedRects(const BareQuadLoop& loop, const BareRect* rects, GfxTexture* const* textures, uint32_t count) {
  DrawRects(loop, rects, textures, count);
}

void ReleaseBareQuadLoop(BareQuadLoop* loop) {
  // GL is called only while a real device exists; the handles are cleared either way, so a second
  // release does nothing.
  if (loop->program && GfxDeviceExists() && !PlatformIsHeadless()) {
    glDeleteProgram(loop->program);
    glDeleteBuffers(1, &loop->vbo);
  }
  *loop = BareQuadLoop{};
}
