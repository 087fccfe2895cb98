// The HUD, icons, windows, galaxy map, backdrops and intro.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include "model_art.h"

// ScreenWhite, HUD, Icons, Map, Clouds and Intro.
bool DrawScreenArt(const SlotArt& a, Drawn& d) {
  HecModel& m = d.model;
  const std::string& name = a.name;
  const std::string& folder = a.folder;
  const uint32_t seed = a.seed;
  const Rgba colour = a.colour;
  auto texture = [&](int edge) { return d.Texture(edge); };
  auto glow = [&](float size, Rgba tint, float power, uint32_t kind) { Glow(d, size, tint, power, kind); };
  auto outline = [&](const std::vector<float>& xy, Rgba tint) { OutlineArt(d, xy, tint); };
  (void)seed;
  (void)colour;
  (void)glow;
  (void)outline;
  (void)texture;
  (void)m;
  (void)folder;
  const Rgba hudTint = Contains(name, "Red") ? Rgba{1, 0.3f, 0.25f, 0.9f} : Rgba{0.35f, 1, 0.45f, 0.9f};
  if (name == "ScreenWhite") {
    m.kind = 3;
    m.destBlend = kBlendInvSrcAlpha;
    Quad(m, 1, 1);
  } else if (folder == "HUD") {
    m.kind = 3;
    m.destBlend = kBlendInvSrcAlpha;
    if (StartsWith(name, "Sweep")) {
      const int k = std::stoi(name.substr(5));
      const float t = static_cast<float>(k) / 64.0f * 6.2831853f;
      m.primitiveType = kLineList;
      m.primitiveCount = 1;
      m.vertices = {{0, 0, 0, 0, 0, -1, 0.5f, 0.5f}, {0.18f * std::sin(t), 0.24f * std::cos(t), 0, 0, 0, -1, 0.5f, 0.5f}};
      Canvas& c = *texture(4);
      for (Rgba& p : c.px) p = Rgba{0.35f, 1, 0.45f, 0.6f};
    } else if (name == "Radar") {
      std::vector<float> xy = Circle(0.18f, 40);
      for (size_t i = 1; i < xy.size(); i += 2) xy[i] *= 4.0f / 3.0f;
      outline(xy, Rgba{0.35f, 1, 0.45f, 0.8f});
    } else if (StartsWith(name, "RadarBlip")) {
      const Rgba k = name.back() == '1' ? Rgba{1, 1, 1, 1} : name.back() == '2' ? Rgba{1, 0.3f, 0.3f, 1}
                                          : name.back() == '3'                  ? Rgba{0.3f, 0.5f, 1, 1}
                                                                                : Rgba{1, 0.9f, 0.3f, 1};
      glow(0.012f, k, 1.0f, 3);
    } else if (StartsWith(name, "HUDDamage") && name != "HUDDamageShield") {
      // One side of a damage frame: N, E, S or W at level 1 to 3.
      const char side = name[9];
      const float lvl = static_cast<float>(name[10] - '0');
      const float o = 0.08f + 0.02f * lvl;
      std::vector<float> xy;
      if (side == 'N') xy = {-o, o, o, o, o * 0.6f, o * 0.8f, -o * 0.6f, o * 0.8f};
      if (side == 'S') xy = {o, -o, -o, -o, -o * 0.6f, -o * 0.8f, o * 0.6f, -o * 0.8f};
      if (side == 'E') xy = {o, o, o, -o, o * 0.8f, -o * 0.6f, o * 0.8f, o * 0.6f};
      if (side == 'W') xy = {-o, -o, -o, o, -o * 0.8f, o * 0.6f, -o * 0.8f, -o * 0.6f};
      outline(xy, lvl < 2 ? Rgba{1, 0.9f, 0.3f, 0.9f} : lvl < 3 ? Rgba{1, 0.6f, 0.2f, 0.9f} : Rgba{1, 0.25f, 0.2f, 0.9f});
    } else if (name == "HUDDamageShield" || name == "HUDDockingRing") {
      outline(Circle(name == "HUDDockingRing" ? 0.3f : 0.12f, 32), Rgba{0.4f, 0.7f, 1, 0.9f});
    } else if (Contains(name, "Box")) {
      const float s = Contains(name, "Target") ? 0.1f : 0.07f;
      outline({-s, s, s, s, s, -s, -s, -s}, hudTint);
    } else if (Contains(name, "Charge")) {
      const float w = Contains(name, "Hyper") ? 0.2f : 0.05f * static_cast<float>(name.back() - '0');
      outline({-0.2f, 0.015f, -0.2f + 2 * w, 0.015f, -0.2f + 2 * w, -0.015f, -0.2f, -0.015f},
              Contains(name, "Hyper") ? Rgba{0.6f, 0.5f, 1, 0.9f} : Rgba{1, 0.85f, 0.3f, 0.9f});
    } else {   // the alerts
      glow(0.06f, Contains(name, "Red") ? Rgba{1, 0.2f, 0.2f, 1} : Rgba{1, 0.9f, 0.2f, 1}, 1.2f, 3);
      StrokeEllipse(d.canvas, 0, 0, 0.6f, 0.6f, Rgba{1, 1, 1, 0.7f}, 0.1f);
    }
  } else if (folder == "Icons") {
    m.kind = 3;
    m.destBlend = kBlendInvSrcAlpha;
    float w = 0.1f, h = 0.1f;
    if (StartsWith(name, "Icon") && std::isdigit(static_cast<unsigned char>(name[4]))) {
      w = std::stof(name.substr(4, 4)) / 1000.0f;
      h = std::stof(name.substr(9, 4)) / 1000.0f;
    } else if (StartsWith(name, "IconSub")) {
      w = 0.4f;
      h = 0.1f;
    } else if (StartsWith(name, "Window")) {
      w = 2.0f;
      h = 1.5f;
    } else if (StartsWith(name, "SubWindow")) {
      const size_t x = name.find('x');
      w = std::stof(name.substr(9, x - 9)) / 16.0f;
      h = std::stof(name.substr(x + 1)) / 16.0f;
    } else if (name == "BackdropCockpit") {
      w = 2.0f;
      h = 2.0f;
    } else if (StartsWith(name, "Mouse")) {
      w = 0.05f;
      h = 0.066f;
    }
    Quad(m, w / 2, h / 2, name == "MousePointer" ? w / 2 : 0, name == "MousePointer" ? -h / 2 : 0);
    Canvas& c = *texture(64);
    const bool on = Contains(name, "On") && !Contains(name, "Off");
    if (name == "MousePointer") {
      FillPolygon(c, {-1, 1, 0.4f, -0.1f, -0.1f, -0.1f, -0.4f, -1}, Rgba{1, 1, 1, 1});
      StrokePolygon(c, {-1, 1, 0.4f, -0.1f, -0.1f, -0.1f, -0.4f, -1}, Rgba{0, 0, 0, 1}, 0.08f, true);
    } else if (name == "MouseGlow") {
      m.destBlend = kBlendOne;
      RadialGlow(c, Rgba{0.5f, 0.8f, 1, 0.8f}, 1.0f, 2.0f);
    } else if (name == "BackdropCockpit") {
      FillPolygon(c, {-1, 1, 1, 1, 1, -1, -1, -1}, Rgba{0.06f, 0.08f, 0.12f, 1});
      Grain(c, seed, 0.5f, 16);
      StrokePolygon(c, {-0.97f, 0.97f, 0.97f, 0.97f, 0.97f, -0.97f, -0.97f, -0.97f}, Rgba{0.3f, 0.4f, 0.5f, 1}, 0.03f, true);
    } else {
      const bool window = Contains(name, "Window");
      const Rgba face = window ? Rgba{0.05f, 0.1f, 0.18f, 0.75f} : on ? Rgba{0.25f, 0.45f, 0.75f, 0.95f} : Rgba{0.12f, 0.18f, 0.3f, 0.9f};
      FillPolygon(c, {-0.96f, 0.96f, 0.96f, 0.96f, 0.96f, -0.96f, -0.96f, -0.96f}, face);
      StrokePolygon(c, {-0.96f, 0.96f, 0.96f, 0.96f, 0.96f, -0.96f, -0.96f, -0.96f},
                    on ? Rgba{0.8f, 0.95f, 1, 1} : Rgba{0.45f, 0.6f, 0.8f, 1}, 0.06f, true);
      if (Contains(name, "Left")) FillPolygon(c, {0.4f, 0.5f, 0.4f, -0.5f, -0.4f, 0}, Rgba{0.9f, 0.95f, 1, 1});
      if (Contains(name, "Right")) FillPolygon(c, {-0.4f, 0.5f, 0.4f, 0, -0.4f, -0.5f}, Rgba{0.9f, 0.95f, 1, 1});
      if (Contains(name, "ScrollUp")) FillPolygon(c, {-0.5f, -0.4f, 0, 0.4f, 0.5f, -0.4f}, Rgba{0.9f, 0.95f, 1, 1});
      if (Contains(name, "ScrollDown")) FillPolygon(c, {-0.5f, 0.4f, 0.5f, 0.4f, 0, -0.4f}, Rgba{0.9f, 0.95f, 1, 1});
    }
  } else if (folder == "Map") {
    m.kind = name == "GalaxyBackdrop" ? 3 : 0;
    m.destBlend = kBlendInvSrcAlpha;
    if (name == "GalaxyBackdrop") Quad(m, 1, 1);
    else Quad(m, 0.5f, 0.5f);
    Canvas& c = *texture(64);
    if (name == "GalaxyBackdrop") {
      FillPolygon(c, {-1, 1, 1, 1, 1, -1, -1, -1}, Rgba{0.02f, 0.03f, 0.08f, 1});
      for (int i = 0; i < 120; ++i) {
        const uint32_t h = seed * 31u + static_cast<uint32_t>(i) * 2654435761u;
        c.at(static_cast<int>(h % 64), static_cast<int>((h >> 8) % 64)) = Rgba{0.8f, 0.85f, 1, 1};
      }
    } else if (name == "GalaxySector" || name == "GalaxyUnexplored") {
      StrokePolygon(c, {-0.95f, 0.95f, 0.95f, 0.95f, 0.95f, -0.95f, -0.95f, -0.95f},
                    name == "GalaxySector" ? Rgba{0.3f, 0.5f, 0.8f, 0.8f} : Rgba{0.3f, 0.3f, 0.3f, 0.6f}, 0.06f, true);
    } else if (name == "GalaxyNebula") {
      RadialGlow(c, Rgba{0.7f, 0.3f, 0.8f, 0.7f}, 1.0f, 1.0f);
    } else {
      const Rgba k = name == "GalaxyPlayer" ? Rgba{0.3f, 1, 0.3f, 1} : name == "GalaxyTarget" ? Rgba{1, 0.9f, 0.2f, 1}
                     : name == "GalaxyPoliceBase"                                            ? Rgba{0.3f, 0.5f, 1, 1}
                     : name == "GalaxyPirateBase"                                            ? Rgba{1, 0.3f, 0.3f, 1}
                                                                                             : Rgba{0.8f, 0.8f, 0.8f, 1};
      if (name == "GalaxyTarget") StrokeEllipse(c, 0, 0, 0.7f, 0.7f, k, 0.12f);
      else if (name == "GalaxyAsteroids") for (int i = 0; i < 5; ++i) FillEllipse(c, 0.5f * std::sin(i * 1.3f), 0.5f * std::cos(i * 2.1f), 0.15f, 0.12f, k);
      else FillEllipse(c, 0, 0, 0.4f, 0.4f, k);
    }
  } else if (folder == "Clouds") {
    m.kind = 0;
    m.destBlend = kBlendOne;
    Quad(m, 60, 60);
    Canvas& c = *texture(128);
    if (name == "Stars") {
      for (int i = 0; i < 400; ++i) {
        const uint32_t h = static_cast<uint32_t>(i) * 2654435761u + 12345u;
        const float b = 0.4f + 0.6f * static_cast<float>((h >> 20) & 255) / 255.0f;
        c.at(static_cast<int>(h % 128), static_cast<int>((h >> 8) % 128)) = Rgba{b, b, b * 1.05f, 1};
      }
    } else {
      const Rgba tint = StartsWith(name, "Clouds") ? Rgba{0.5f, 0.55f, 0.6f, 0.5f}
                        : StartsWith(name, "NebulaRear") ? Rgba{0.5f, 0.25f, 0.6f, 0.5f}
                                                         : Rgba{0.3f, 0.5f, 0.7f, 0.4f};
      RadialGlow(c, tint, 1.0f, 1.0f);
      Grain(c, seed, 0.9f, 6);
    }
  } else if (folder == "Intro") {
    m.kind = 0;
    m.destBlend = kBlendOne;
    Canvas* c = nullptr;
    if (name == "IntroTitle") {
      m.destBlend = kBlendInvSrcAlpha;
      Quad(m, 5.5f, 5.5f);
      c = texture(256);
      BlockText(*c, "KELDRAVIN", 0, 0, 0.2f, Rgba{0.85f, 0.92f, 1, 1});
      StrokePolygon(*c, {-0.9f, -0.2f, 0.9f, -0.2f}, Rgba{0.5f, 0.7f, 1, 0.8f}, 0.015f, false);
    } else if (name == "IntroGlowBack") {
      Quad(m, 9, 7);
      RadialGlow(*texture(64), Rgba{0.25f, 0.35f, 0.8f, 1}, 1.0f, 1.2f);
    } else if (name == "IntroGlowFront") {
      Quad(m, 3.5f, 2);
      RadialGlow(*texture(64), Rgba{0.6f, 0.75f, 1, 1}, 1.0f, 2.0f);
    } else if (name == "Progress1") {   // the track of the bar
      m.destBlend = kBlendInvSrcAlpha;
      Quad(m, 3.5f, 0.18f);
      c = texture(64);
      FillPolygon(*c, {-1, 1, 1, 1, 1, -1, -1, -1}, Rgba{0.15f, 0.25f, 0.5f, 1});
      StrokePolygon(*c, {-0.97f, 0.9f, 0.97f, 0.9f, 0.97f, -0.9f, -0.97f, -0.9f}, Rgba{0.6f, 0.8f, 1, 1}, 0.08f, true);
    } else if (name == "Progress2") {   // the part that moves along it
      Quad(m, 0.35f, 0.14f, -3.1f, 0);
      c = texture(64);
      FillPolygon(*c, {-1, 1, 1, 1, 1, -1, -1, -1}, Rgba{0.6f, 0.9f, 1, 1});
      RadialGlow(*c, Rgba{1, 1, 1, 1}, 1.0f, 1.0f);
    } else if (name == "IntroFlare") {
      Quad(m, 2, 2);
      RadialGlow(*texture(64), Rgba{1, 0.95f, 0.85f, 1}, 1.0f, 2.5f);
    } else {   // the tunnels: rings seen end on
      Quad(m, name == "IntroTunnel" ? 8.0f : 6.0f, name == "IntroTunnel" ? 8.0f : 6.0f);
      c = texture(128);
      for (int i = 0; i < 6; ++i)
        StrokeEllipse(*c, 0, 0, 0.15f + 0.15f * i, 0.15f + 0.15f * i, Rgba{0.3f, 0.5f, 1, 0.3f + 0.1f * i},
                      name == "IntroTunnel" ? 0.05f : 0.02f);
    }
  } else {
    return false;
  }
  return true;
}
