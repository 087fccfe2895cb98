#include "engine/settings.h"

#include <array>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/config_file.h"

constexpr ControlKeyInfo kControlKeyInfo[kControlActionCount] = {
    {"ingamehelp", "controlingamehelp", 59},
    {"initiatedockingsequence", "controlinitiatedockingsequence", 32},
    {"rotateleft", "controlrotateleft", 203},
    {"rotateright", "controlrotateright", 205},
    {"fire", "controlfire", 240},
    {"missilefire", "controlmissilefire", 240},
    {"thrust", "controlthrust", 241},
    {"hoover", "controlhoover", 242},
    {"eject", "controleject", 36},
    {"ecm", "controlecm", 18},
    {"armmissile", "controlarmmissile", 50},
    {"hyperdrive", "controlhyperdrive", 35},
    {"sirens", "controlsirens", 23},
    {"radio", "controlradio", 19},
    {"scan", "controlscan", 31},
    {"targetnearestship", "controltargetnearestship", 20},
    {"targetnearestaggressor", "controltargetnearestaggressor", 21},
    {"targetbase", "controltargetbase", 48},
    {"nexttarget", "controlnexttarget", 52},
    {"prevtarget", "controlprevtarget", 51},
    {"cleartargets", "controlcleartargets", 46},
    {"shipstatus", "controlshipstatus", 1},
    {"fireturrets", "controlfireturrets", 24},
    {"turretstoprimary", "controlturretstoprimary", 45},
    {"launchfighters", "controllaunchfighters", 38},
    {"redalert", "controlredalert", 30},
    {"map", "controlmap", 57},
    {"mapup", "controlmapup", 200},
    {"mapright", "controlmapright", 205},
    {"mapdown", "controlmapdown", 208},
    {"mapleft", "controlmapleft", 203},
    {"maplegend", "controlmaplegend", 38},
};

const uint32_t kDisplaySizes[4][2] = {{640, 480}, {800, 600}, {1024, 768}, {1280, 960}};
const int32_t kVolumePercents[5] = {0, 25, 50, 75, 100};
const int32_t kProbabilityPercents[7] = {0, 5, 10, 20, 30, 50, 75};

// Each starts at its value for a missing file, from the table (before main runs).
int32_t gAdapter;
uint32_t gMsPerFrame;
uint32_t gScreenWidth;
uint32_t gScreenHeight;
uint32_t gScreenDepth;
uint8_t gDisableAdditiveGlow;
uint8_t gFirstRun;
int32_t gLanguage;
int32_t gTitleMusicVol;
int32_t gSpaceStationMusicVol;
int32_t gInGameMusicVol;
int32_t gSoundEffectsVol;
uint8_t gTransparentWindows;
int32_t gPopulationType;
int32_t gBaseDensity;
int32_t gBaseVisibility;
int32_t gGalaxyType;
char gGalaxySeedString[256];
int32_t gAsteroidProbability;
int32_t gNebulaProbability;
KeyCode gControlKeys[kControlActionCount];
float gScreenSizeF[2];

namespace {

constexpr int32_t kAny = INT32_MIN;   // as lowest: no range

constexpr Setting Number(const char* key, int32_t* v, int32_t noFile, int32_t noKey, SettingWrite write = SettingWrite::Value) {
  return {key, SettingType::Int, v, noFile, noKey, nullptr, write, kAny, INT32_MAX, 0};
}
constexpr Setting Number(const char* key, uint32_t* v, int32_t noFile, int32_t noKey, SettingWrite write = SettingWrite::Value) {
  return {key, SettingType::UInt, v, noFile, noKey, nullptr, write, kAny, INT32_MAX, 0};
}
constexpr Setting Within(Setting s, int32_t lowest, int32_t highest, int32_t outside) {
  s.lowest = lowest;
  s.highest = highest;
  s.outside = outside;
  return s;
}
// A value past either end counts as that end: what the option pages show for it.
constexpr Setting Nearest(Setting s, int32_t lowest, int32_t highest) { return Within(s, lowest, highest, kSettingNearest); }
constexpr Setting Flag(const char* key, uint8_t* v, bool noFile, bool noKey, SettingWrite write = SettingWrite::Value) {
  return {key, SettingType::Bool, v, noFile, noKey, nullptr, write, kAny, INT32_MAX, 0};
}

constexpr size_t kScalarSettings = 20;

constexpr std::array<Setting, kSettingCount> MakeSettings() {
  const Setting scalars[kScalarSettings] = {
      Number("adapter", &gAdapter, 0, 0, SettingWrite::No),
      // A negative rate would stop time, and one slower than a step a second would stand the
      // world still for as good as ever: both read as the usual rate.
      Within(Number("msperframe", &gMsPerFrame, 20, 20, SettingWrite::No), 0, 1000, 20),
      Number("screenwidth", &gScreenWidth, 640, 640),
      Number("screenheight", &gScreenHeight, 480, 480),
      // The device search knows only 16 and 32 bits; anything else reads as the 16-bit search does.
      Within(Number("screendepth", &gScreenDepth, 32, 32), 32, 32, 16),
      Flag("disableadditiveglow", &gDisableAdditiveGlow, false, false),
      Flag("firstrun", &gFirstRun, true, true, SettingWrite::False),
      Within(Number("language", &gLanguage, 0, 0), 0, 3, 0),
      // Percents. 0 turns the in-flight music off; a negative volume would play it unheard.
      Nearest(Number("titlemusicvol", &gTitleMusicVol, 100, 100), 0, 100),
      Nearest(Number("spacestationmusicvol", &gSpaceStationMusicVol, 100, 100), 0, 100),
      Nearest(Number("ingamemusicvol", &gInGameMusicVol, 50, 50), 0, 100),
      Nearest(Number("soundeffectsvol", &gSoundEffectsVol, 0, 100), 0, 100),
      Flag("transparentwindows", &gTransparentWindows, true, true),
      // The custom galaxy page shows the nearest choice for a value past its ends, and the
      // galaxy must be the one it shows: a population type past the table placed nothing.
      Nearest(Number("populationtype", &gPopulationType, 0, 0), 0, 4),
      Nearest(Number("basedensity", &gBaseDensity, 1, 1), 0, 2),
      Nearest(Number("basevisibility", &gBaseVisibility, 1, 1), 0, 2),
      Nearest(Number("galaxytype", &gGalaxyType, 0, 0), 0, 2),
      {"galaxyseedstring", SettingType::Text, gGalaxySeedString, 0, 0, "TYPE-SEED-HERE", SettingWrite::Value, kAny,
       INT32_MAX, 0},
      Nearest(Number("asteroidprobability", &gAsteroidProbability, 20, 20), 0, 100),
      Nearest(Number("nebulaprobability", &gNebulaProbability, 20, 20), 0, 100),
  };
  std::array<Setting, kSettingCount> all{};
  for (size_t i = 0; i < kScalarSettings; ++i) all[i] = scalars[i];
  for (uint32_t a = 0; a < kControlActionCount; ++a) {
    const auto code = static_cast<int32_t>(kControlKeyInfo[a].defaultCode);
    // Key states have 256 entries; a code beyond them could never be pressed.
    all[kScalarSettings + a] = Within(Number(kControlKeyInfo[a].key, &gControlKeys[a], code, code), 0, 255, code);
  }
  return all;
}

constexpr std::array<Setting, kSettingCount> kSettings = MakeSettings();

// Set when Config.cfg exists but was not read (too large, or unreadable): it is then left
// untouched at shut-down.
bool gConfigRefused = false;

void SetSeedString(const char* text) {
  std::memset(gGalaxySeedString, 0, sizeof gGalaxySeedString);
  std::strncpy(gGalaxySeedString, text, sizeof gGalaxySeedString - 1);
}

void SetNumber(const Setting& s, int32_t v) {
  if (s.type == SettingType::UInt)
    *static_cast<uint32_t*>(s.variable) = static_cast<uint32_t>(v);
  else
    *static_cast<int32_t*>(s.variable) = v;
}

void DeriveScreenSize() {
  gScreenSizeF[0] = static_cast<float>(gScreenWidth / 2);
  gScreenSizeF[1] = static_cast<float>(gScreenHeight / 2);
}

// The value of a setting when the file is missing (noKey false) or lacks its key.
void SetDefault(const Setting& s, bool noKey) {
  const int32_t v = noKey ? s.noKey : s.noFile;
  switch (s.type) {
    case SettingType::Int:
    case SettingType::UInt: SetNumber(s, v); break;
    case SettingType::Bool: *static_cast<uint8_t*>(s.variable) = v != 0; break;
    case SettingType::Text: SetSeedString(s.text); break;
  }
}

void ReadSetting(const Setting& s) {
  ConfigFile* c = &gConfigFile;
  switch (s.type) {
    case SettingType::Int:
    case SettingType::UInt: {
      if (!FindConfigValue(c, s.key, "0")) {
        SetDefault(s, true);
        break;
      }
      const int32_t v = GetConfigInt(c);
      if (v >= s.lowest && v <= s.highest) SetNumber(s, v);
      else if (s.outside == kSettingNearest) SetNumber(s, v < s.lowest ? s.lowest : s.highest);
      else SetNumber(s, s.outside);
      break;
    }
    case SettingType::Bool: *static_cast<uint8_t*>(s.variable) = GetConfigBool(c, s.key, s.noKey != 0); break;
    case SettingType::Text:
      FindConfigValue(c, s.key, s.text);
      SetSeedString(c->value ? c->value : "");
      break;
  }
}

void WriteSetting(const Setting& s) {
  ConfigFile* c = &gConfigFile;
  switch (s.write) {
    case SettingWrite::No: return;
    case SettingWrite::False: SetConfigValue(c, s.key, "false"); return;
    case SettingWrite::Value: break;
  }
  switch (s.type) {
    case SettingType::Int: SetConfigInt(c, s.key, *static_cast<const int32_t*>(s.variable)); break;
    case SettingType::UInt: SetConfigInt(c, s.key, static_cast<int32_t>(*static_cast<const uint32_t*>(s.variable))); break;
    case SettingType::Bool: SetConfigValue(c, s.key, *static_cast<const uint8_t*>(s.variable) ? "true" : "false"); break;
    case SettingType::Text: SetConfigValue(c, s.key, static_cast<const char*>(s.variable)); break;
  }
}

}  // namespace

std::span<const Setting> SettingsTable() { return kSettings; }

void ResetSettingsToNoFileDefaults() {
  for (const Setting& s : kSettings) SetDefault(s, false);
  DeriveScreenSize();
}

// The globals start as a missing file leaves them.
[[maybe_unused]] static const bool kSettingsStartAtNoFileDefaults = (ResetSettingsToNoFileDefaults(), true);

void ReadConfig() {
  ResetSettingsToNoFileDefaults();
  ReleaseConfigFile(&gConfigFile);   // a file read before and not yet written back is let go
  std::string why;
  ConfigLoadResult r = LoadConfigFileEx(&gConfigFile, "Config.cfg", &why);
  gConfigRefused = r == ConfigLoadResult::TooLarge || r == ConfigLoadResult::Unreadable;
  if (r == ConfigLoadResult::TooLarge)
    std::fprintf(stderr, "Config.cfg is larger than %zu bytes; using the default settings and leaving it as it is.\n",
                 kMaxConfigFileBytes);
  if (r == ConfigLoadResult::Unreadable)
    std::fprintf(stderr, "Config.cfg could not be read (%s); using the default settings and leaving it as it is.\n",
                 why.c_str());
  if (r != ConfigLoadResult::Loaded) return;
  for (const Setting& s : kSettings) ReadSetting(s);
  DeriveScreenSize();
}

void WriteConfig() {
  if (gConfigRefused) {
    ReleaseConfigFile(&gConfigFile);
    return;
  }
  for (const Setting& s : kSettings) WriteSetting(s);
  SaveConfigFile(&gConfigFile, "Config.cfg");
  ReleaseConfigFile(&gConfigFile);
}
