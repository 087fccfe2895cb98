#include "engine/settings.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/config_file.h"

const ControlKeyInfo kControlKeyInfo[kControlActionCount] = {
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

int32_t gAdapter;
uint32_t gMsPerFrame = 20;
uint32_t gScreenWidth = 640;
uint32_t gScreenHeight = 480;
uint32_t gScreenDepth = 32;
uint8_t gDisableAdditiveGlow;
uint8_t gFirstRun = 1;
int32_t gLanguage;
int32_t gTitleMusicVol = 100;
int32_t gSpaceStationMusicVol = 100;
int32_t gInGameMusicVol = 50;
int32_t gSoundEffectsVol;
uint8_t gTransparentWindows = 1;
int32_t gPopulationType;
int32_t gBaseDensity = 1;
int32_t gBaseVisibility = 1;
int32_t gGalaxyType;
char gGalaxySeedString[256] = "TYPE-SEED-HERE";
int32_t gAsteroidProbability = 20;
int32_t gNebulaProbability = 20;
uint32_t gControlKeys[kControlActionCount];
float gScreenSizeF[2] = {320.0f, 240.0f};

namespace {

// Set when Config.cfg exists but was not read (too large, or unreadable): it is then left
// untouched at shut-down.
bool gConfigRefused = false;

int32_t ReadInt(const char* key, int32_t noKey) {
  if (FindConfigValue(&gConfigFile, key, "0")) return GetConfigInt(&gConfigFile);
  return noKey;
}

void SetSeedString(const char* text) {
  std::memset(gGalaxySeedString, 0, sizeof gGalaxySeedString);
  std::strncpy(gGalaxySeedString, text, sizeof gGalaxySeedString - 1);
}

void DeriveScreenSize() {
  gScreenSizeF[0] = static_cast<float>(gScreenWidth / 2);
  gScreenSizeF[1] = static_cast<float>(gScreenHeight / 2);
}

}  // namespace

void ResetSettingsToNoFileDefaults() {
  gAdapter = 0;
  gMsPerFrame = 20;
  gScreenWidth = 640;
  gScreenHeight = 480;
  gScreenDepth = 32;
  gDisableAdditiveGlow = 0;
  gFirstRun = 1;
  gLanguage = 0;
  gTitleMusicVol = 100;
  gSpaceStationMusicVol = 100;
  gInGameMusicVol = 50;
  gSoundEffectsVol = 0;
  gTransparentWindows = 1;
  gPopulationType = 0;
  gBaseDensity = 1;
  gBaseVisibility = 1;
  gGalaxyType = 0;
  SetSeedString("TYPE-SEED-HERE");
  gAsteroidProbability = 20;
  gNebulaProbability = 20;
  for (uint32_t i = 0; i < kControlActionCount; ++i) gControlKeys[i] = kControlKeyInfo[i].defaultCode;
  gScreenSizeF[0] = 320.0f;
  gScreenSizeF[1] = 240.0f;
}

void ReadConfig() {
  ResetSettingsToNoFileDefaults();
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

  gAdapter = ReadInt("adapter", 0);
  int32_t msPerFrame = ReadInt("msperframe", 20);
  gMsPerFrame = msPerFrame >= 0 ? static_cast<uint32_t>(msPerFrame) : 20u;   // negative would stop time
  gScreenWidth = static_cast<uint32_t>(ReadInt("screenwidth", 640));
  gScreenHeight = static_cast<uint32_t>(ReadInt("screenheight", 480));
  DeriveScreenSize();
  // The device search knows only 16 and 32 bits; anything else reads as the 16-bit search does.
  gScreenDepth = ReadInt("screendepth", 32) == 32 ? 32u : 16u;
  gDisableAdditiveGlow = GetConfigBool(&gConfigFile, "disableadditiveglow", false);
  gFirstRun = GetConfigBool(&gConfigFile, "firstrun", true);
  gLanguage = ReadInt("language", 0);
  if (gLanguage < 0 || gLanguage > 3) gLanguage = 0;
  gTitleMusicVol = ReadInt("titlemusicvol", 100);
  gSpaceStationMusicVol = ReadInt("spacestationmusicvol", 100);
  gInGameMusicVol = ReadInt("ingamemusicvol", 50);
  gSoundEffectsVol = ReadInt("soundeffectsvol", 100);
  gTransparentWindows = GetConfigBool(&gConfigFile, "transparentwindows", true);
  gPopulationType = ReadInt("populationtype", 0);
  gBaseDensity = ReadInt("basedensity", 1);
  gBaseVisibility = ReadInt("basevisibility", 1);
  gGalaxyType = ReadInt("galaxytype", 0);
  FindConfigValue(&gConfigFile, "galaxyseedstring", "TYPE-SEED-HERE");
  SetSeedString(gConfigFile.value ? gConfigFile.value : "");
  gAsteroidProbability = ReadInt("asteroidprobability", 20);
  gNebulaProbability = ReadInt("nebulaprobability", 20);
  for (uint32_t i = 0; i < kControlActionCount; ++i) {
    int32_t code = ReadInt(kControlKeyInfo[i].key, static_cast<int32_t>(kControlKeyInfo[i].defaultCode));
    // Key states have 256 entries; a code beyond them could never be pressed.
    gControlKeys[i] = (code >= 0 && code <= 255) ? static_cast<uint32_t>(code) : kControlKeyInfo[i].defaultCode;
  }
}

void WriteConfig() {
  if (gConfigRefused) {
    ReleaseConfigFile(&gConfigFile);
    return;
  }
  ConfigFile* c = &gConfigFile;
  SetConfigInt(c, "screenwidth", static_cast<int32_t>(gScreenWidth));
  SetConfigInt(c, "screenheight", static_cast<int32_t>(gScreenHeight));
  SetConfigInt(c, "screendepth", static_cast<int32_t>(gScreenDepth));
  SetConfigValue(c, "disableadditiveglow", gDisableAdditiveGlow ? "true" : "false");
  SetConfigValue(c, "firstrun", "false");
  SetConfigInt(c, "language", gLanguage);
  SetConfigInt(c, "titlemusicvol", gTitleMusicVol);
  SetConfigInt(c, "spacestationmusicvol", gSpaceStationMusicVol);
  SetConfigInt(c, "ingamemusicvol", gInGameMusicVol);
  SetConfigInt(c, "soundeffectsvol", gSoundEffectsVol);
  SetConfigValue(c, "transparentwindows", gTransparentWindows ? "true" : "false");
  SetConfigInt(c, "populationtype", gPopulationType);
  SetConfigInt(c, "basedensity", gBaseDensity);
  SetConfigInt(c, "basevisibility", gBaseVisibility);
  SetConfigInt(c, "galaxytype", gGalaxyType);
  SetConfigValue(c, "galaxyseedstring", gGalaxySeedString);
  SetConfigInt(c, "asteroidprobability", gAsteroidProbability);
  SetConfigInt(c, "nebulaprobability", gNebulaProbability);
  for (uint32_t i = 0; i < kControlActionCount; ++i)
    SetConfigInt(c, kControlKeyInfo[i].key, static_cast<int32_t>(gControlKeys[i]));
  SaveConfigFile(c, "Config.cfg");
  ReleaseConfigFile(c);
}
