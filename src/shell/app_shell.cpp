#include "shell/app_shell.h"

#include <chrono>

#include "catalogues/catalogue_link.h"
#include "catalogues/hull_defs.h"
#include "catalogues/item_defs.h"
#include "engine/effects.h"
#include "engine/fonts.h"
#include "engine/frame.h"
#include "engine/game_globals.h"
#include "engine/input.h"
#include "engine/load_progress.h"
#include "engine/loading_screen.h"
#include "engine/messages.h"
#include "engine/model_files.h"
#include "engine/model_table.h"
#include "engine/music.h"
#include "engine/random.h"
#include "engine/render_bring_up.h"
#include "engine/render_core.h"
#include "engine/settings.h"
#include "engine/sound.h"
#include "engine/text_bank.h"
#include "engine/ui/ui_input.h"
#include "engine/ui/ui_records.h"
#include "flight/ships/ship_list.h"
#include "flight/ships/shots.h"
#include "galaxy/career.h"
#include "galaxy/career_reset.h"
#include "galaxy/graveyard.h"
#include "galaxy/person_names.h"
#include "galaxy/save_list.h"
#include "galaxy/traffic.h"
#include "galaxy/traffic_record.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/graphics_device.h"
#include "platform/locale.h"
#include "platform/ready_signal.h"
#include "platform/window.h"
#include "screens/intro.h"
#include "screens/options_bridge.h"
#include "screens/screen_install.h"
#include "screens/station/ship_screens.h"
#include "screens/title_screens.h"
#include "screens/ui_systems.h"

uint8_t gQuitRequested;
uint32_t gInitMask;


namespace {

bool gTimerRaised = false;

std::vector<StartUpPhase> gPhases;
std::chrono::steady_clock::time_point gPhaseStart;

void BeginPhases() {
  gPhases.clear();
  gPhaseStart = std::chrono::steady_clock::now();
}

void EndPhase(const char* name) {
  const auto now = std::chrono::steady_clock::now();
  gPhases.push_back({name, std::chrono::duration<double, std::milli>(now - gPhaseStart).count(),
                     static_cast<double>(PlatformResidentBytes()) / (1024.0 * 1024.0)});
  gPhaseStart = now;
}
uint32_t gTimerPeriod = 0;

void SeedRanmarFromClock() {
  SystemTime t;
  GetSeedTime(&t);
  int32_t s = t.second + t.minute + t.hour + t.day + t.month;
  SeedRanmar((s * s) % 31329, (t.milliseconds * t.milliseconds) % 30082);
}

bool gFilesWritten = false;
// Set as the start-up's last step (the game's loop is to run), cleared as a run begins.
bool gLoopReached = false;

// What the shut-down writes: the text twins, the graveyard and Config.cfg. Once a run, so that a
// display lost while the shut-down releases the device (whose hook writes them) writes nothing
// twice; they need no device, so they go first. A start that stopped before the loop writes none
// of them: the player did nothing in it, and what it would write (the first run's flag cleared,
// the language of the locale over the one chosen, every missing key at its default) would turn
// the next start, on a driver that works, into a later run.
bool WriteShutDownFiles() {
  if (!gLoopReached) return false;
  if (gFilesWritten) return true;
  gFilesWritten = true;
  // A twin receives only the text of the language its file was read in.
  if ((gInitMask & kInitHeadingBank) && gHeadingFromXtx == 0) WriteScrambledTwin(&gHeadingBank, "Heading");
  if ((gInitMask & kInitTextBank) && gTextFromXtx == 0) WriteScrambledTwin(&gTextBank, "Text");
  if (gInitMask & kInitGraveyard) SaveGraveyard(GraveyardWrite::kShutDown);
  // A key capture cut short by the quit keeps the old binding, never the 255 shown meanwhile.
  CancelKeyCapture(&gTitleUi);
  WriteConfig();
  return true;
}

}  // namespace

int32_t LanguageForLanguageId(uint16_t id) {
  const uint16_t primary = id & 0x3FF;
  const uint16_t sub = id >> 10;
  if (primary == 0x07) return 2;
  if (primary == 0x09) return sub == 1 ? 1 : 0;
  if (primary == 0x0A) return 3;
  return 0;
}

void InitGameGlobals() {
  // The owners seed their counters, in this order of draws.
  SeedShipIds();
  SeedTrafficSeeds();
  gRandState = RanmarProduct();
  gGenState = RanmarProduct();
  for (int i = 0; i < 100; ++i) gFadeRamp[i] = static_cast<float>(i) * 0.01010101f * 0.9f + 0.1f;
  for (int i = 0; i < 60; ++i) gCountdownTable[i] = 15104.0f - 256.0f * static_cast<float>(i);
  FindCachedSectionLines();
  // No flight runs yet (a shut-down before this one in the process has reset it) and no career.
  ResetCareer();
  ClearFinishedCareer();
  FreeSaveList();
  ListSaveGames();
  ClearCheatFlags();
  gRepeatCounter = 0;
}

const std::vector<StartUpPhase>& LastStartUpPhases() { return gPhases; }

void ClearStartUpFlags() {
  gQuitRequested = 0;
  gInitMask = 0;
}

void StartUp() {
  BeginPhases();
  gQuitRequested = 1;
  gInitMask = 0;
  gTextFromXtx = 0;
  gHeadingFromXtx = 0;
  gFilesWritten = false;
  gLoopReached = false;
  // A shut-down killed part-way leaves its temporary files beside the files it replaces.
  for (const char* folder : {".", "Data", "Games"}) RemoveStaleTempFiles(folder);
  ReadConfig();
  if (gFirstRun) gLanguage = LanguageForLanguageId(GetDefaultLanguageId());
  if (GetTimerMinPeriod(&gTimerPeriod)) {
    BeginTimerPeriod(gTimerPeriod);
    gTimerRaised = true;
  }
  SeedRanmarFromClock();
  if (!InitDirect3D()) return;
  CreateSoundSystem();   // no sound is no reason to stop
  BeginSoundEffectDecoding();
  CreateMusicStreamBuffers();
  if (!CreateInputDevices()) return;
  BuildTrigAndRandomTables();
  CreateRenderObjects();
  gInitMask |= kInitDevice;
  // Without a vertex buffer or any shader the game would run blind: stop with a message.
  if (!CanDrawAnything()) {
    ShowErrorMessage("FATAL ERROR: Nothing Can Be Drawn Without A Vertex Buffer And Vertex Shaders");
    return;
  }
  ShowLoadingScreen();
  SetLoadProgressHook(TickLoadingScreen);
  EndPhase("device");
  if (!LoadAllModels()) return;
  gInitMask |= kInitModels;
  EndPhase("models");
  LoadAllSoundEffects();
  gInitMask |= kInitSounds;
  BuildMusicTrackList();
  EndPhase("sounds");
  if (!LoadTextBank()) return;
  MeasureTextLines(&gTextBank, &gTahomaFont);
  gInitMask |= kInitTextBank;
  if (!LoadHeadingBank()) return;
  MeasureTextLines(&gHeadingBank, &gHeadingFont);
  gInitMask |= kInitHeadingBank;
  IndexNameLists();
  EndPhase("texts");
  LoadGraveyard();
  gInitMask |= kInitGraveyard;
  InitTitleUi();
  InitShipUi();
  InitGameloopUi();
  if (!CheckAndInstallScreens([] { gQuitRequested = 1; })) return;
  LoadOptionsMenu();
  EndPhase("screens");
  if (!BuildItemTable() || !BuildHullTable() || !LinkItemTable()) return;
  EndPhase("catalogues");
  InitGameGlobals();
  InitEffectDefinitions();
  EndPhase("globals");
  gQuitRequested = 0;
  EndLoadingScreen();
  SetLoadProgressHook(nullptr);
  PlatformReleaseFreeMemory();
  EnterIntro();
  gLoopReached = true;
}

void ShutDown() {
  // Nothing of the game may point into the catalogues, models or lists freed below.
  ResetGame();
  ClearFinishedCareer();
  ReleaseAllShots();
  FreeHullDefs();
  gHullList = nullptr;
  FreeItemDefs();
  gItemList = nullptr;
  gFirstCommodity = nullptr;
  WriteShutDownFiles();
  FreeTextBank(&gHeadingBank);
  FreeTextBank(&gTextBank);
  FreeSaveList();
  // Releases are idempotent, so whatever an early stop created is released too.
  ReleaseAllSoundSlots();
  FreeAllModels();
  ReleaseEngine();
  ReleaseInputDevices();
  ReleaseMusicStreamBuffers();
  ReleaseSoundSystem();
  if (gTimerRaised) EndTimerPeriod(gTimerPeriod);
  gTimerRaised = false;
  // A start-up that stopped early leaves the loading screen up: end it here.
  EndLoadingScreen();
  SetLoadProgressHook(nullptr);
}

void RunLoopPass() {
  if (PumpOneMessage() == PlatformMessage::Quit) gQuitRequested = 1;
  if (gSystemFrameFn) gSystemFrameFn();
  // A close asked for while a frame waited inside (device recovery) ends the loop too.
  if (PlatformCloseRequested()) gQuitRequested = 1;
}

int RunGame(PlatformBackend backend) {
  // A display that goes away ends the game too, from its opening on (the window's making
  // included): only the files can still be written then, and only by a run that reached its loop.
  gLoopReached = false;
  PlatformSetDisplayLostHook(&WriteShutDownFiles);
  if (!PlatformInit(backend)) {
    PlatformSetDisplayLostHook(nullptr);
    return 1;
  }
  if (!CreateMainWindow("Keldravin")) {
    PlatformShutdown();
    PlatformSetDisplayLostHook(nullptr);
    return 1;
  }
  StartUp();
  const bool started = gQuitRequested == 0;
  // Said before the first pass, so that a script that sees it knows this run writes its files.
  if (started) SignalLoopStarted();
  while (!gQuitRequested) RunLoopPass();
  ShutDown();
  PlatformShutdown();
  PlatformSetDisplayLostHook(nullptr);
  return started ? 0 : 1;
}
