// The engine brought up as start-up does it, without the loop, for the tests and benchmarks
// that draw: the window on a backend, the device of a size, the render set-up, the scene
// camera; and a screenshot writer for what a person should look at.
#pragma once
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <system_error>
#include <vector>
#include <filesystem>

#include "engine/model_files.h"
#include "engine/random.h"
#include "engine/render_bring_up.h"
#include "engine/render_core.h"
#include "engine/settings.h"
#include "engine/sprite_drawing.h"
#include "engine/sprite_lists.h"
#include "platform/graphics_device.h"
#include "platform/window.h"

// Window, settings, tables, then the device and the render objects as start-up makes them.
inline bool BringUpRenderer(PlatformBackend backend, uint32_t width, uint32_t height) {
  if (!PlatformInit(backend) || !CreateMainWindow("Keldravin")) return false;
  ResetSettingsToNoFileDefaults();
  gScreenWidth = width;
  gScreenHeight = height;
  SeedRanmar(1802, 9373);
  BuildTrigAndRandomTables();
  if (!InitDirect3D()) return false;
  const RenderObjects made = CreateRenderObjects();
  return made.vertexBuffer && made.shaders;
}

// The projection, lights and camera of the loading screen, which the world scenes share.
inline void SetSceneCamera() {
  gEngine.projection[0] = 2.0f;
  gEngine.projection[1] = 8.0f / 3.0f;
  gEngine.projection[2] = 500.0f / 499.0f;
  gEngine.projection[3] = -500.0f / 499.0f;
  for (SceneLight& l : gEngine.lights) l = SceneLight{0, 0, -7, 0, 1, 1, 1, 0};
  SetCamera(0, 0, -7, 0, 0, 0);
}

// Links folders of the built game folder into dir, so code running there reads the data.
inline void LinkGameFolders(const std::string& dir, std::initializer_list<const char*> folders) {
  for (const char* f : folders) {
    std::error_code ec;
    std::filesystem::create_directory_symlink(std::filesystem::path(KELDRAVIN_GAME_DIR) / f,
                                              std::filesystem::path(dir) / f, ec);
  }
}

// Draws the main sprite list as one frame on a black screen, presents it and reads it back
// (rows top-down, R G B A); false when nothing could be read.
inline bool DrawMainListAndReadBack(std::vector<uint8_t>* px, uint32_t* w, uint32_t* h) {
  GfxClear(0xFF000000u, 1.0f, 0);
  GfxBeginScene();
  DrawSpriteList(gEngine.mainSprites);
  GfxEndScene();
  GfxPresent();
  return GfxReadBackBuffer(px, w, h);
}

// A read-back frame (rows top-down, R G B A) as a 24-bit BMP.
// Makes its folder; false when the shot could not be written.
inline bool SaveScreenshot(const std::vector<uint8_t>& rgba, uint32_t w, uint32_t h, const std::string& path) {
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const uint32_t stride = (w * 3 + 3) & ~3u;
  uint8_t hd[54] = {'B', 'M'};
  auto put = [&](int at, uint32_t v) { std::memcpy(hd + at, &v, 4); };
  put(2, 54 + stride * h);
  put(10, 54);
  put(14, 40);
  put(18, w);
  put(22, h);
  hd[26] = 1;
  hd[28] = 24;
  std::fwrite(hd, 1, 54, f);
  std::vector<uint8_t> row(stride, 0);
  for (uint32_t y = h; y-- > 0;) {
    for (uint32_t x = 0; x < w; ++x) {
      const uint8_t* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
      row[x * 3] = p[2];
      row[x * 3 + 1] = p[1];
      row[x * 3 + 2] = p[0];
    }
    std::fwrite(row.data(), 1, stride, f);
  }
  return std::fclose(f) == 0;
}
