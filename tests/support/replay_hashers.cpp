// The state every replay hashes, one named hasher a line. Each feeds values, never addresses:
// a pointer is hashed as the slot, table entry or list position it stands for.
#include <cstring>
#include <unordered_map>
#include <vector>

#include "engine/effects.h"
#include "engine/frame.h"
#include "engine/input.h"
#include "engine/loading_screen.h"
#include "engine/music.h"
#include "engine/random.h"
#include "engine/render_core.h"
#include "engine/settings.h"
#include "engine/sound.h"
#include "engine/sprite_lists.h"
#include "flight/ship_list.h"
#include "galaxy/traffic.h"
#include "platform/audio_device.h"
#include "platform/byte_image.h"
#include "platform/clock.h"
#include "platform/message_box.h"
#include "screens/extro.h"
#include "screens/intro.h"
#include "screens/title_state.h"
#include "flight/arcade.h"
#include "flight/flight_frame.h"
#include "flight/flight_launch.h"
#include "shell/app_shell.h"
#include "support/replay.h"

namespace {

// The states gSystemFrameFn may hold, by name. A new state adds a line.
struct FrameState {
  void (*fn)();
  const char* name;
};
const FrameState kFrameStates[] = {
    {nullptr, "none"},
    {&RunIntroFrame, "intro"},
    {&RunTitleFrame, "title"},
    {&RunExtroFrame, "extro"},
    {&RunFlightFrame, "flight"},
    {&RunGameLoopMenuFrame, "popup"},
    {&RunArcadeFrame, "arcade"},
};

uint32_t ModelNumber(const ModelRecord* m) {
  if (!m) return 0xFFFFFFFFu;
  const ptrdiff_t i = m - gEngine.models;
  return i >= 0 && i < static_cast<ptrdiff_t>(kModelSlotCount) ? static_cast<uint32_t>(i) : 0xFFFFFFFEu;
}

uint32_t EffectNumber(const EffectDefinition* e) {
  if (!e) return 0xFFFFFFFFu;
  const ptrdiff_t i = e - gEffectDefinitions;
  return i >= 0 && i < static_cast<ptrdiff_t>(kEffectDefinitionCount) ? static_cast<uint32_t>(i) : 0xFFFFFFFEu;
}

// A list's nodes as their stored images, the flares as positions in the list.
void HashSpriteList(StateHash* h, const SpriteNode* head) {
  std::unordered_map<const SpriteNode*, uint32_t> at;
  uint32_t n = 0;
  for (const SpriteNode* s = head; s && n < 1000000; s = s->next) at.emplace(s, n++);
  h->U32(n);
  n = 0;
  for (const SpriteNode* s = head; s && n < 1000000; s = s->next, ++n) {
    SpriteImageNumbers numbers{};
    for (int i = 0; i < 8; ++i) {
      const auto f = at.find(s->flares[i]);
      numbers.flares[i] = !s->flares[i] ? 0xFFFFFFFFu : f == at.end() ? 0xFFFFFFFEu : f->second;
    }
    numbers.effect = EffectNumber(s->effect);
    numbers.model = ModelNumber(s->model);
    std::vector<uint8_t> image;
    ByteWriter w(image);
    WriteSpriteImage(w, s, numbers);
    h->Bytes(image.data(), image.size());
  }
}

void HashFrame(StateHash* h) {
  h->Text(FrameStateName().c_str());
  h->U32(gLastFrameTick);
  h->U32(gQuitRequested);
  h->U32(gInitMask);
  h->U32(HandClockActive() ? HandClockMs() : 0);
}

void HashRandom(StateHash* h) {
  for (int i = 1; i <= 97; ++i) h->F32(gRanmarU[i]);
  h->U32(gRanmarI97);
  h->U32(gRanmarJ97);
  h->F32(gRanmarC);
  h->F32(gRanmarCd);
  h->F32(gRanmarCm);
  h->Bytes(gRandomAngleTable, sizeof gRandomAngleTable);
  for (float f : gRandomFloatTable) h->F32(f);
  for (int32_t p : gPercentTable) h->I32(p);
  h->U32(gRandomAngleIndex);
  h->U32(gRandomFloatIndex);
  h->U32(gPercentIndex);
  h->U32(gRandState);
  h->U32(gGenState);
  h->U32(gNextShipId);
  h->U32(gNextShipTag);
  h->U32(gTrafficSeedCounter);
}

void HashSettings(StateHash* h) {
  h->I32(gAdapter);
  h->U32(gMsPerFrame);
  h->U32(gScreenWidth);
  h->U32(gScreenHeight);
  h->U32(gScreenDepth);
  h->U32(gDisableAdditiveGlow);
  h->U32(gFirstRun);
  h->I32(gLanguage);
  h->I32(gTitleMusicVol);
  h->I32(gSpaceStationMusicVol);
  h->I32(gInGameMusicVol);
  h->I32(gSoundEffectsVol);
  h->U32(gTransparentWindows);
  h->I32(gPopulationType);
  h->I32(gBaseDensity);
  h->I32(gBaseVisibility);
  h->I32(gGalaxyType);
  h->Text(gGalaxySeedString);
  h->I32(gAsteroidProbability);
  h->I32(gNebulaProbability);
  for (uint32_t k : gControlKeys) h->U32(k);
  h->F32(gScreenSizeF[0]);
  h->F32(gScreenSizeF[1]);
}

void HashSprites(StateHash* h) {
  HashSpriteList(h, gEngine.mainSprites);
  HashSpriteList(h, gEngine.mapSprites);
  HashSpriteList(h, gEngine.parkedSprites);
  h->U32(gEngine.freeSpriteCount);
}

void HashScene(StateHash* h) {
  for (const auto& row : gEngine.world)
    for (float f : row) h->F32(f);
  for (const auto& row : gEngine.view)
    for (float f : row) h->F32(f);
  for (float f : gEngine.projection) h->F32(f);
  for (const SceneLight& l : gEngine.lights) {
    for (float f : {l.x, l.y, l.z, l.w, l.r, l.g, l.b}) h->F32(f);
  }
  h->U32(gEngine.displayMode.width);
  h->U32(gEngine.displayMode.height);
}

// The camera as a new process has it: a flight leaves its view behind.
void FreshScene() {
  std::memset(gEngine.world, 0, sizeof gEngine.world);
  std::memset(gEngine.view, 0, sizeof gEngine.view);
  std::memset(gEngine.projection, 0, sizeof gEngine.projection);
  std::memset(gEngine.lights, 0, sizeof gEngine.lights);
}

void HashLoading(StateHash* h) {
  h->U32(gLoadCounter);
  h->U32(gProgressBarSprite != nullptr);
  h->F32(gProgressBarSprite ? gProgressBarSprite->x : 0.0f);
}

void HashInput(StateHash* h) {
  h->Bytes(gKeyState, sizeof gKeyState);
  h->U32(gKeyHalf);
  h->I32(gMouseState.lX);
  h->I32(gMouseState.lY);
  h->I32(gMouseState.lZ);
  h->Bytes(gMouseState.rgbButtons, sizeof gMouseState.rgbButtons);
  h->U32(gJoystickCount);
}

// Which effects loaded and what plays: the samples themselves belong to the generated data.
void HashAudio(StateHash* h) {
  h->U32(gDirectSound);
  for (const SoundSlot& s : gSoundSlots) {
    h->U32(s.buffer != nullptr);
    h->U32(AudioGetStatus(s.buffer));
    h->U32(AudioGetPosition(s.buffer));
  }
  const MusicPlayer& m = gMusicPlayer;
  for (uint32_t v : {m.current, m.writeCursor, m.currentB, m.writeCursorB, m.draining, m.drainingB})
    h->U32(v);
  h->U32(AudioGetStatus(m.buffer));
  h->U32(AudioGetPosition(m.buffer));
  h->I32(AudioGetVolume(m.buffer));
  h->U32(AudioGetStatus(m.bufferB));
  for (const MusicTrack& t : m.tracks) h->U32(t.path[0] != 0);
}

void HashMessages(StateHash* h) {
  h->U32(static_cast<uint32_t>(ShownErrorBoxes().size()));
  for (const std::string& s : ShownErrorBoxes()) h->Text(s.c_str());
}

// As a new process starts: the globals' first values.
void FreshFrame() {
  gLastFrameTick = 0;
  gSystemFrameFn = nullptr;
  gQuitRequested = 0;
  gInitMask = 0;
}

void FreshRandom() {
  std::memset(gRanmarU, 0, sizeof gRanmarU);
  gRanmarI97 = 97;
  gRanmarJ97 = 33;
  gRanmarC = 362436.0f / 16777216.0f;
  gRanmarCd = 7654321.0f / 16777216.0f;
  gRanmarCm = 16777213.0f / 16777216.0f;
  std::memset(gRandomAngleTable, 0, sizeof gRandomAngleTable);
  std::memset(gRandomFloatTable, 0, sizeof gRandomFloatTable);
  std::memset(gPercentTable, 0, sizeof gPercentTable);
  gRandomAngleIndex = gRandomFloatIndex = gPercentIndex = 0;
  gRandState = gGenState = 0;
  gNextShipId = gNextShipTag = gTrafficSeedCounter = 0;
}

void FreshLoading() {
  gLoadCounter = 0;
  gProgressBarSprite = nullptr;
}

void FreshInput() {
  std::memset(gKeyState, 0, sizeof gKeyState);
  gKeyHalf = 0;
  gMouseState = DiMouseState{};
  gJoystickCount = 0;
}

// Shut-down has released every buffer and decoder: only numbers are left to clear.
void FreshAudio() {
  std::memset(gSoundSlots, 0, sizeof gSoundSlots);
  if (!gMusicPlayer.buffer && !gMusicPlayer.bufferB && !gMusicPlayer.decoder && !gMusicPlayer.decoderB)
    std::memset(&gMusicPlayer, 0, sizeof gMusicPlayer);
}

}  // namespace

std::string FrameStateName() {
  for (const FrameState& f : kFrameStates)
    if (f.fn == gSystemFrameFn) return f.name;
  return "";
}

const std::vector<ReplayHasher>& ReplayHashers() {
  static const std::vector<ReplayHasher> kHashers = {
      {"frame", HashFrame, FreshFrame},
      {"random", HashRandom, FreshRandom},
      {"settings", HashSettings, nullptr},   // every one is read from Config.cfg or defaulted
      {"sprites", HashSprites, nullptr},     // shut-down empties the lists
      {"scene", HashScene, FreshScene},
      {"loading", HashLoading, FreshLoading},
      {"input", HashInput, FreshInput},
      {"audio", HashAudio, FreshAudio},
      {"messages", HashMessages, ClearShownErrorBoxes},
  };
  return kHashers;
}
