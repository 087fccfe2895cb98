#include "screens/options_bridge.h"

#include <cstdint>
#include <cstdlib>
#include <initializer_list>

#include "engine/music.h"
#include "engine/settings.h"
#include "engine/sound.h"
#include "galaxy/player_state.h"
#include "screens/ui_systems.h"

namespace {

struct BridgedRow {
  uint32_t window;
  uint32_t element;
};
constexpr BridgedRow kRows[] = {
    {4, 0}, {4, 1}, {6, 0}, {6, 1}, {6, 2}, {6, 3}, {6, 4}, {6, 5},
    {8, 1}, {9, 1}, {9, 3}, {9, 5}, {9, 7}, {9, 10}, {9, 11},
};
constexpr uint32_t kRowCount = sizeof kRows / sizeof kRows[0];

// The values the rows had when last loaded or applied: only a row that moved since is
// written back, so an unlisted setting survives a change on another row.
uint32_t gShownValue[kRowCount];

UiElement& Row(uint32_t window, uint32_t element) { return gTitleUi.windows[window].elements[element]; }

uint32_t RowIndex(uint32_t window, uint32_t element) {
  for (uint32_t i = 0; i < kRowCount; ++i)
    if (kRows[i].window == window && kRows[i].element == element) return i;
  return 0;
}

bool Changed(uint32_t window, uint32_t element) {
  return Row(window, element).value != gShownValue[RowIndex(window, element)];
}

// Keeps a value inside the row's choices.
uint32_t Clamp(uint32_t window, uint32_t element, int64_t value) {
  uint32_t count = Row(window, element).choiceCount;
  if (value < 0 || count == 0) return 0;
  return value >= count ? count - 1 : static_cast<uint32_t>(value);
}

// Index of the listed percent nearest to the setting (the lower one on a tie).
uint32_t NearestIndex(const int32_t* list, uint32_t count, int32_t percent) {
  uint32_t best = 0;
  for (uint32_t i = 1; i < count; ++i)
    if (std::llabs(static_cast<long long>(list[i]) - percent) < std::llabs(static_cast<long long>(list[best]) - percent))
      best = i;
  return best;
}

// Index of the offered size nearest to a mode the file asked for (the smaller one on a tie).
uint32_t NearestDisplaySize(int64_t width, int64_t height) {
  uint32_t best = 0;
  int64_t bestDistance = INT64_MAX;
  for (uint32_t i = 0; i < 4; ++i) {
    const int64_t d = std::llabs(width - kDisplaySizes[i][0]) + std::llabs(height - kDisplaySizes[i][1]);
    if (d < bestDistance) {
      best = i;
      bestDistance = d;
    }
  }
  return best;
}

void SetTitleTrackVolumes(int32_t percent) {
  for (uint32_t t : {0u, 1u, 2u, 4u}) SetMusicTrackVolume(t, percent);
}

void SetInGameTrackVolumes(int32_t percent) {
  for (uint32_t t = 5; t < kMusicTrackCount; ++t) SetMusicTrackVolume(t, percent);
}

void Snapshot() {
  for (uint32_t i = 0; i < kRowCount; ++i) gShownValue[i] = Row(kRows[i].window, kRows[i].element).value;
}

}  // namespace

void LoadOptionsMenu() {
  Row(4, 0).value = gScreenDepth == 32 ? 1 : 0;
  Row(4, 1).value = NearestDisplaySize(gScreenWidth, gScreenHeight);

  // A percent that is not one of the steps shows as the nearest step but plays at its own.
  Row(6, 0).value = NearestIndex(kVolumePercents, 5, gTitleMusicVol);
  SetTitleTrackVolumes(gTitleMusicVol);
  Row(6, 1).value = NearestIndex(kVolumePercents, 5, gSpaceStationMusicVol);
  SetMusicTrackVolume(3, gSpaceStationMusicVol);
  Row(6, 2).value = NearestIndex(kVolumePercents, 5, gInGameMusicVol);
  SetInGameTrackVolumes(gInGameMusicVol);
  Row(6, 3).value = NearestIndex(kVolumePercents, 5, gSoundEffectsVol);
  ApplyEffectsVolumePercent(gSoundEffectsVol);

  Row(9, 1).value = Clamp(9, 1, gPopulationType);
  Row(9, 3).value = Clamp(9, 3, gBaseDensity);
  Row(9, 5).value = Clamp(9, 5, gBaseVisibility);
  Row(9, 7).value = Clamp(9, 7, gGalaxyType);
  Row(6, 4).value = gTransparentWindows ? 1 : 0;
  Row(6, 5).value = Clamp(6, 5, gLanguage);
  Row(8, 1).value = 0;
  Row(9, 10).value = NearestIndex(kProbabilityPercents, 7, gAsteroidProbability);
  Row(9, 11).value = NearestIndex(kProbabilityPercents, 7, gNebulaProbability);
  Snapshot();
}

void ApplyOptionsMenu() {
  // The choice actions keep values inside their counts; a stray value never indexes a list.
  for (const BridgedRow& r : kRows) Row(r.window, r.element).value = Clamp(r.window, r.element, Row(r.window, r.element).value);

  if (Changed(4, 0)) gScreenDepth = Row(4, 0).value == 0 ? 16 : 32;
  if (Changed(4, 1)) {
    uint32_t v = Row(4, 1).value;
    gScreenWidth = kDisplaySizes[v][0];
    gScreenHeight = kDisplaySizes[v][1];
  }
  if (Changed(6, 0)) {
    const uint32_t v = Row(6, 0).value;
    const int32_t p = kVolumePercents[v];
    SetTitleTrackVolumes(p);
    if (gTitleMusicVol == 0 && v != 0 && !IsMainStreamPlaying()) PlayMusicTrack(1);
    else if (gMusicPlayer.buffer) SetMainStreamVolume(p);
    gTitleMusicVol = p;
  }
  if (Changed(6, 1)) {
    gSpaceStationMusicVol = kVolumePercents[Row(6, 1).value];
    SetMusicTrackVolume(3, gSpaceStationMusicVol);
  }
  if (Changed(6, 2)) {
    gInGameMusicVol = kVolumePercents[Row(6, 2).value];
    SetInGameTrackVolumes(gInGameMusicVol);
  }
  if (Changed(6, 3)) {
    gSoundEffectsVol = kVolumePercents[Row(6, 3).value];
    ApplyEffectsVolume(Row(6, 3).value);
  }
  if (Changed(6, 5)) gLanguage = static_cast<int32_t>(Row(6, 5).value);
  if (Changed(8, 1)) gPlayerState.questDisabled = Row(8, 1).value == 1 ? 1 : 0;
  if (Changed(6, 4)) gTransparentWindows = Row(6, 4).value & 1;
  if (Changed(9, 1)) gPopulationType = static_cast<int32_t>(Row(9, 1).value);
  if (Changed(9, 3)) gBaseDensity = static_cast<int32_t>(Row(9, 3).value);
  if (Changed(9, 5)) gBaseVisibility = static_cast<int32_t>(Row(9, 5).value);
  if (Changed(9, 7)) gGalaxyType = static_cast<int32_t>(Row(9, 7).value);
  if (Changed(9, 10)) gAsteroidProbability = kProbabilityPercents[Row(9, 10).value];
  if (Changed(9, 11)) gNebulaProbability = kProbabilityPercents[Row(9, 11).value];
  Snapshot();
}
