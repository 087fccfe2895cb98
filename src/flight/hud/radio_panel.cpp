// The radio panel drawn over flight (its three pages of numbered calls) and the radio replies
// that come back as the message line in a radio voice. Its calls are among the HUD's services
// (flight/hud/hud_services.h).
#include "catalogues/hull_defs.h"
#include "engine/fonts.h"
#include "engine/game_globals.h"
#include "engine/sound.h"
#include "engine/sprite_lists.h"
#include "engine/text_bank.h"
#include "engine/text_format.h"
#include "flight/hud/hud_services.h"
#include "flight/ships/ship_record.h"
#include "galaxy/player_state.h"

namespace {

constexpr uint32_t kPanelTag = 3;

// Where the panel's lines go: the two heading lines centred, the numbered calls left-aligned.
constexpr float kCallsX = -0.5f;
constexpr float kTitleY = 0.5f, kPromptY = 0.4f, kFirstCallY = 0.3f, kCallStep = 0.075f;

// Lines of "[RADIO]".
constexpr uint32_t kLineTitle = 1, kLinePrompt = 2;
constexpr uint32_t kLineGeneralCalls = 3, kLineCallTarget = 4;
constexpr uint32_t kLineRequestPort = 7, kLineGiveUpPort = 8, kLineHail = 9;   // 10..13 follow
constexpr uint32_t kLineDistress = 15, kLineReport = 16, kLineBackup = 17, kLineRecall = 18;

uint32_t Line(uint32_t n) { return gRadioTextLine + n; }

void Call(uint32_t n, float y) { DrawTextLine(&gTextBank, kPanelTag, Line(n), kCallsX, y); }

void Heading() {
  DrawTextLineCentred(&gTextBank, kPanelTag, Line(kLineTitle), 0.0f, kTitleY);
  DrawTextLineCentred(&gTextBank, kPanelTag, Line(kLinePrompt), 0.0f, kPromptY);
}

void ChoicePage(const ShipRecord* ship) {
  Heading();
  Call(kLineGeneralCalls, kFirstCallY);
  const ShipRecord* target = ship ? ship->targets[0] : nullptr;
  if (!target) return;
  ResetScratch(&gTextBank);
  AppendTextLine(&gTextBank, Line(kLineCallTarget));
  AppendSpace(&gTextBank);
  if (target->hull && target->hull->textLine) AppendTextLine(&gTextBank, target->hull->textLine + 1);
  AppendDot(&gTextBank);
  DrawScratchText(&gTextBank, kPanelTag, kCallsX, kFirstCallY - kCallStep);
}

void GeneralCallsPage(const ShipRecord* ship) {
  Heading();
  float y = kFirstCallY;
  Call(kLineDistress, y);
  Call(kLineReport, y -= kCallStep);
  // Only a police ship can call its colleagues; the recall keeps its key 4 either way.
  if (ship && ship->role == kRolePolice) Call(kLineBackup, y -= kCallStep);
  Call(kLineRecall, y - kCallStep);
}

void TargetCallsPage(const ShipRecord* ship, const ShipRecord* target) {
  Heading();
  float y = kFirstCallY;
  if (IsStationRole(target->role)) {
    Call(ship->portStation == target ? kLineGiveUpPort : kLineRequestPort, y);
    y -= kCallStep;
  }
  for (uint32_t n = kLineHail; n <= kLineHail + 4; ++n, y -= kCallStep) Call(n, y);
}

uint32_t VoiceSlot(uint32_t voice) { return kSoundRadioChatter1 + (voice != 0 ? 1 : 0); }

}  // namespace

void DrawRadioPanel(PlayerState* player, uint32_t mode) {
  RemoveSpritesByTag(kPanelTag);
  if (!player) return;
  player->radioMode = mode;
  ShipRecord* ship = player->playerShip;
  switch (mode) {
    case 1: ChoicePage(ship); break;
    case 2: GeneralCallsPage(ship); break;
    case 3:
      if (!ship || !ship->targets[0]) {
        player->radioMode = 0;
        if (ship) ship->inputMode = kInputFlight;
        break;
      }
      TargetCallsPage(ship, ship->targets[0]);
      break;
    default: break;
  }
}

void ShowRadioReplyLine(PlayerState* player, uint32_t line, uint32_t voice) {
  ShowMessageTextLine(player, line, VoiceSlot(voice));
}

void ShowRadioReplyText(PlayerState* player, uint32_t voice) {
  ShowMessageText(player, gTextBank.scratch, VoiceSlot(voice));
}
