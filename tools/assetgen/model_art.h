// What the model pass's drawing families share: the slot being drawn, the model and its image,
// and small makers of quads, outlines and glows.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "art.h"
#include "engine/model_slots.h"

constexpr uint32_t kBlendOne = 2, kBlendInvSrcAlpha = 6;
constexpr uint32_t kStrip = 5, kLineStrip = 3, kLineList = 2, kFan = 6, kTriList = 4;

// A model as it is being drawn: the .hec record and, when textured, its image.
struct Drawn {
  HecModel model;
  bool textured = false;
  int textureEdge = 64;
  Canvas canvas{1};
  // Gives the model a fresh transparent image of that edge.
  Canvas* Texture(int edge);
};

// The slot being drawn, with what every family reads of it.
struct SlotArt {
  uint32_t slot;
  std::string folder, name;
  uint32_t seed;   // from the name, so a model never changes when others are added
  Rgba colour;     // from a colour word in the name
};

bool StartsWith(const std::string& s, const char* p);
bool Contains(const std::string& s, const char* p);
uint32_t NameHash(const std::string& s);
Rgba ColourOf(const std::string& name);

// A quad as a clockwise strip (as seen from the camera), half sizes w and h, facing -z.
void Quad(HecModel& m, float w, float h, float cx = 0, float cy = 0);
// An untextured outline through the points, as a closed line strip.
void Outline(HecModel& m, const std::vector<float>& xy);
std::vector<float> Circle(float r, int n, float cx = 0, float cy = 0);
// An additive glow quad of half size `size` with a radial falloff of that power.
void Glow(Drawn& d, float size, Rgba colour, float power, uint32_t kind);
// Outlines are lines, coloured by a tiny texture of their own so they sort with the HUD.
void OutlineArt(Drawn& d, const std::vector<float>& xy, Rgba tint);
// A top-down hull outline: nose along +y, symmetric about x = 0.
std::vector<float> HullShape(uint32_t seed, bool station);

// The families: each draws the slots of its folders and answers false for any other.
bool DrawHullArt(const SlotArt& a, Drawn& d);     // Asteroids, Pods, Ships, Turrets
bool DrawEffectArt(const SlotArt& a, Drawn& d);   // Flares, Weapons, Explosion, ECM, Hoover, Thruster,
                                                  // Shields, Sirens
bool DrawScreenArt(const SlotArt& a, Drawn& d);   // ScreenWhite, HUD, Icons, Map, Clouds, Intro
