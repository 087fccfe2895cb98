// The program's settings: globals read from Config.cfg at start-up and written back at
// shut-down, with the bindings of the 32 control actions.
#pragma once
#include <climits>
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/input_snapshots.h"

enum ControlAction : uint32_t {
  kActionIngameHelp = 0,
  kActionInitiateDockingSequence,
  kActionRotateLeft,
  kActionRotateRight,
  kActionFire,
  kActionMissileFire,
  kActionThrust,
  kActionHoover,
  kActionEject,
  kActionEcm,
  kActionArmMissile,
  kActionHyperdrive,
  kActionSirens,
  kActionRadio,
  kActionScan,
  kActionTargetNearestShip,
  kActionTargetNearestAggressor,
  kActionTargetBase,
  kActionNextTarget,
  kActionPrevTarget,
  kActionClearTargets,
  kActionShipStatus,
  kActionFireTurrets,
  kActionTurretsToPrimary,
  kActionLaunchFighters,
  kActionRedAlert,
  kActionMap,
  kActionMapUp,
  kActionMapRight,
  kActionMapDown,
  kActionMapLeft,
  kActionMapLegend,
  kControlActionCount
};

struct ControlKeyInfo {
  const char* word;      // the action word of texts and key names ("fire")
  const char* key;       // the Config.cfg key ("controlfire")
  KeyCode defaultCode;   // DirectInput scan code, or 240..242 for the mouse buttons
};
extern const ControlKeyInfo kControlKeyInfo[kControlActionCount];

extern int32_t gAdapter;
extern uint32_t gMsPerFrame;
extern uint32_t gScreenWidth;
extern uint32_t gScreenHeight;
extern uint32_t gScreenDepth;
extern uint8_t gDisableAdditiveGlow;
extern uint8_t gFirstRun;
extern int32_t gLanguage;
extern int32_t gTitleMusicVol;
extern int32_t gSpaceStationMusicVol;
extern int32_t gInGameMusicVol;
extern int32_t gSoundEffectsVol;
extern uint8_t gTransparentWindows;
extern int32_t gPopulationType;
extern int32_t gBaseDensity;
extern int32_t gBaseVisibility;
extern int32_t gGalaxyType;
extern char gGalaxySeedString[256];
extern int32_t gAsteroidProbability;
extern int32_t gNebulaProbability;
extern KeyCode gControlKeys[kControlActionCount];
extern float gScreenSizeF[2];   // half the screen width and height

// Option value lists of the title option pages.
extern const uint32_t kDisplaySizes[4][2];
extern const int32_t kVolumePercents[5];
extern const int32_t kProbabilityPercents[7];

// The settings as one table, in the order ReadConfig reads them (and WriteConfig writes those
// it writes): the Config.cfg key, the variable, its value when the file is missing and when
// the file lacks the key, and whether it is written. A number outside lowest..highest reads
// as `outside`, or as the nearer of lowest and highest when `outside` is kSettingNearest.
enum class SettingType : uint8_t { Int, UInt, Bool, Text };
enum class SettingWrite : uint8_t { No, Value, False };   // False: written as "false" whatever it holds
struct Setting {
  const char* key;
  SettingType type;
  void* variable;       // int32_t, uint32_t, uint8_t (0 or 1) or char[256]
  int32_t noFile;
  int32_t noKey;
  const char* text;     // a text's value in both cases
  SettingWrite write;
  int32_t lowest, highest, outside;
};
constexpr int32_t kSettingNearest = INT32_MIN;
constexpr size_t kSettingCount = 20 + kControlActionCount;
std::span<const Setting> SettingsTable();

void ReadConfig();
void WriteConfig();
// Puts every setting at its value for a missing Config.cfg (used before the first read).
void ResetSettingsToNoFileDefaults();
