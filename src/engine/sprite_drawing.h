// Drawing one sprite: the transform its model kind calls for, written with its alpha into
// the shader constants, the six cached device states brought in line, one draw call.
#pragma once
#include <cstdint>

struct SpriteNode;

// Screen-space sprites (kind 3) are drawn at a depth chosen by their group tag. The screens
// give each window's tags a depth a step nearer than that of the windows it opens over, and a
// window's background writes its depth: whatever of a covered window the list draws after the
// background (the list is ordered by texture, not by window) fails the depth test under it.
// A tag no window has claimed stands behind every window, except the cursors' tag 1, which
// stands in front of all. World sprites write no depth of their own (their model files say
// so), so these depths order the screens and nothing else.
constexpr uint32_t kScreenDepthTagCount = 2048;
constexpr float kScreenDepthStep = 1.0f / 4096.0f;
constexpr float kScreenBackDepth = 64 * kScreenDepthStep;
constexpr float kScreenFrontDepth = 0.0f;
constexpr uint32_t kScreenFrontTag = 1;
// Tags past the table keep the back depth; a depth outside 0..1 is clamped into it.
void SetScreenTagDepth(uint32_t tag, float depth);
float ScreenTagDepth(uint32_t tag);
// Every tag back to where it starts.
void ResetScreenTagDepths();

// Skips a node whose model is not loaded, and every draw that has nothing to draw from (no
// vertex buffer, or no working shader for the model's kind).
void DrawSprite(const SpriteNode* node);
// Every node of a list in list order, without culling (menus, intro, loading screen).
void DrawSpriteList(const SpriteNode* head);
void DrawMapSpriteList();
