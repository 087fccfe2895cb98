// The radio panel's pages as the player sees them, its keys as the player presses them (through
// the null backend's hand-set keyboard), and the replies on the message line.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/input.h"
#include "engine/settings.h"
#include "engine/sound.h"
#include "flight/hud/hud_services.h"
#include "flight/pilots/player_controls.h"
#include "flight/radio_fixture.h"
#include "platform/audio_device.h"
#include "platform/input_devices.h"
#include "platform/null_backend.h"
#include "platform/window.h"

namespace {

constexpr float kLeft = -0.5f;

class RadioPanel : public RadioTest {
 protected:
  void SetUp() override {
    RadioTest::SetUp();
    PlatformInit(PlatformBackend::Null);
    SetNullBackendFailures(0);
    ResetHandInput();
    ResetSettingsToNoFileDefaults();
    ASSERT_TRUE(CreateSoundSystem());
    for (uint32_t slot = 50; slot <= 59; ++slot) gSoundSlots[slot].buffer = AudioCreateBuffer(64, 1);
    ASSERT_TRUE(CreateInputDevices());
    PollInput();
    player->inputMode = kInputFlight;
    DrawRadioPanel(&gPlayerState, 0);
  }
  void TearDown() override {
    ReleaseInputDevices();
    ResetHandInput();
    ReleaseAllSoundSlots();
    ReleaseSoundSystem();
    PlatformShutdown();
    RadioTest::TearDown();
  }

  // The slots of 50..59 that play now; all are stopped afterwards.
  static std::vector<uint32_t> Sounds() {
    std::vector<uint32_t> playing;
    for (uint32_t slot = 50; slot <= 59; ++slot) {
      if (AudioGetStatus(gSoundSlots[slot].buffer) & 1) playing.push_back(slot);
      AudioStop(gSoundSlots[slot].buffer);
    }
    return playing;
  }
  void Step() {
    PollInput();
    UpdatePlayerShipControls(player);
  }
  // One update with the key down, one with it up; the sounds of the press.
  std::vector<uint32_t> Press(uint32_t scanCode) {
    HandInput().keys[scanCode] = 0x80;
    Step();
    HandInput().keys[scanCode] = 0;
    const std::vector<uint32_t> s = Sounds();
    Step();
    return s;
  }
  std::vector<uint32_t> RadioKey() { return Press(gControlKeys[kActionRadio]); }
  std::vector<uint32_t> Number(uint32_t n) { return Press(1 + n); }

  struct Shown {
    std::string text;
    float x, y;
    bool centred;
  };
  // What the panel shows against what it should, line by line from the top.
  static void ExpectPage(const std::vector<Shown>& want) {
    const auto lines = TextLines(3);
    ASSERT_EQ(lines.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
      SCOPED_TRACE(want[i].text);
      EXPECT_EQ(std::get<2>(lines[i]), Spelled(want[i].text));
      EXPECT_NEAR(std::get<0>(lines[i]), want[i].y, 1e-5f);
      const float left = want[i].centred ? -MeasureDrawnText(&gTextBank, want[i].text.c_str()) * 0.5f : want[i].x;
      EXPECT_NEAR(std::get<1>(lines[i]), left, 1e-4f);
    }
  }
  static Shown Centred(uint32_t n, float y) { return {RadioLine(n), 0.0f, y, true}; }
  static Shown Left(uint32_t n, float y) { return {RadioLine(n), kLeft, y, false}; }
};

TEST_F(RadioPanel, EveryPageAsTheDataSays) {
  HullDef named = *hull;
  target->hull = &named;
  const std::string hullName = TextLine(&gTextBank, named.textLine + 1);
  DrawRadioPanel(&gPlayerState, 1);
  EXPECT_EQ(gPlayerState.radioMode, 1u);
  ExpectPage({Centred(1, 0.5f), Centred(2, 0.4f), Left(3, 0.3f), {RadioLine(4) + " " + hullName + ".", kLeft, 0.225f, false}});
  // Without a target page 1 offers the general calls only.
  player->targets[0] = nullptr;
  DrawRadioPanel(&gPlayerState, 1);
  ExpectPage({Centred(1, 0.5f), Centred(2, 0.4f), Left(3, 0.3f)});

  DrawRadioPanel(&gPlayerState, 2);
  EXPECT_EQ(gPlayerState.radioMode, 2u);
  ExpectPage({Centred(1, 0.5f), Centred(2, 0.4f), Left(15, 0.3f), Left(16, 0.225f), Left(18, 0.15f)});
  player->role = kRolePolice;
  DrawRadioPanel(&gPlayerState, 2);
  ExpectPage({Centred(1, 0.5f), Centred(2, 0.4f), Left(15, 0.3f), Left(16, 0.225f), Left(17, 0.15f), Left(18, 0.075f)});

  player->targets[0] = target;
  player->inputMode = kInputRadio;
  DrawRadioPanel(&gPlayerState, 3);
  EXPECT_EQ(gPlayerState.radioMode, 3u);
  ExpectPage({Centred(1, 0.5f), Centred(2, 0.4f), Left(9, 0.3f), Left(10, 0.225f), Left(11, 0.15f), Left(12, 0.075f),
              Left(13, 0.0f)});
  target->role = kRoleTradeStation;
  DrawRadioPanel(&gPlayerState, 3);
  ExpectPage({Centred(1, 0.5f), Centred(2, 0.4f), Left(7, 0.3f), Left(9, 0.225f), Left(10, 0.15f), Left(11, 0.075f),
              Left(12, 0.0f), Left(13, -0.075f)});
  // The station whose port the player holds offers to give it up.
  player->portStation = target;
  DrawRadioPanel(&gPlayerState, 3);
  EXPECT_EQ(std::get<2>(TextLines(3)[2]), Said(8));
  EXPECT_EQ(player->inputMode, kInputRadio);

  // Page 3 without a target closes the panel and gives the ship back to the flight controls.
  player->targets[0] = nullptr;
  DrawRadioPanel(&gPlayerState, 3);
  EXPECT_TRUE(TextLines(3).empty());
  EXPECT_TRUE(Closed());
  // Nor without a player's ship; any other page number only closes.
  gPlayerState.playerShip = nullptr;
  DrawRadioPanel(&gPlayerState, 3);
  EXPECT_EQ(gPlayerState.radioMode, 0u);
  gPlayerState.playerShip = player;
  DrawRadioPanel(&gPlayerState, 2);
  DrawRadioPanel(&gPlayerState, 7);
  EXPECT_TRUE(TextLines(3).empty());
  EXPECT_EQ(gPlayerState.radioMode, 7u);
}

TEST_F(RadioPanel, TheKeysMoveBetweenThePagesWithTheirClicks) {
  player->targets[0] = nullptr;
  EXPECT_EQ(RadioKey(), (std::vector<uint32_t>{50}));
  EXPECT_EQ(player->inputMode, kInputRadio);
  EXPECT_EQ(gPlayerState.radioMode, 1u);
  EXPECT_TRUE(Number(2).empty());   // no target: no page 3
  EXPECT_EQ(gPlayerState.radioMode, 1u);
  EXPECT_EQ(Number(1), (std::vector<uint32_t>{52}));
  EXPECT_EQ(gPlayerState.radioMode, 2u);
  EXPECT_TRUE(Number(3).empty());   // not a police ship
  EXPECT_TRUE(Number(5).empty());
  EXPECT_EQ(gPlayerState.radioMode, 2u);
  // Three calls shown, the last one still on key 4.
  EXPECT_EQ(Number(4), (std::vector<uint32_t>{51, 55}));
  EXPECT_TRUE(Closed());
  RadioKey();
  Number(1);
  EXPECT_EQ(RadioKey(), (std::vector<uint32_t>{51}));
  EXPECT_TRUE(Closed());
  EXPECT_TRUE(TextLines(3).empty());

  player->targets[0] = target;
  RadioKey();
  EXPECT_EQ(Number(2), (std::vector<uint32_t>{53}));
  EXPECT_EQ(gPlayerState.radioMode, 3u);
  EXPECT_TRUE(Number(1).empty());   // a ship, not a station: no docking call
  EXPECT_EQ(gPlayerState.radioMode, 3u);
  // Losing the target while page 3 is asked for again closes it.
  player->targets[0] = nullptr;
  DrawRadioPanel(&gPlayerState, 3);
  EXPECT_TRUE(Closed());
}

// Each call key runs its call, which answers (or not) and closes the radio with its off sound.
TEST_F(RadioPanel, EveryCallKeyRunsItsCall) {
  for (int32_t& a : target->armour) a = 1000;   // every demand is refused
  AddPerson(target, SeedForDraws({{100, 70}}));   // hails back with line 41
  target->generatorSlot = nullptr;                // and cannot repair
  struct Case {
    uint32_t key;
    std::string reply;
    uint32_t voice;
  };
  // The refusals' lines follow from the same captain's draws.
  const Case cases[] = {{2, Said(41), 58}, {6, Said(77), 58}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    RadioKey();
    Number(2);
    EXPECT_EQ(Number(c.key), (std::vector<uint32_t>{51u, 51u + c.key, c.voice}));
    EXPECT_EQ(Reply(), c.reply);
    EXPECT_TRUE(Closed());
  }
  for (uint32_t key : {3u, 4u, 5u}) {
    SCOPED_TRACE(key);
    RadioKey();
    Number(2);
    const std::vector<uint32_t> s = Number(key);
    ASSERT_EQ(s.size(), 3u);
    EXPECT_EQ(s[1], 51u + key);
    const std::string said = Reply();
    bool refusal = false;
    for (uint32_t n : {51u, 52u, 53u, 54u, 62u, 63u, 123u, 124u, 125u, 126u}) refusal |= said == Said(n);
    EXPECT_TRUE(refusal) << said;
    EXPECT_TRUE(Closed());
  }

  // The general calls: an ally answers the distress call, the police the report (the target,
  // angered by the demands or not, is calmed first so that nobody attacks the player).
  std::fill(std::begin(target->targets), std::end(target->targets), nullptr);
  target->aiState = kAiDecide;
  ShipRecord* ally = MakeShip(hull, 9.0f, 9.0f);
  AddPerson(ally, SeedForDraws({{100, 10}}));
  std::strcpy(ally->name, "Ally");
  player->targets[0] = nullptr;
  RadioKey();
  Number(1);
  EXPECT_EQ(Number(1), (std::vector<uint32_t>{51, 52, 59}));
  EXPECT_EQ(ally->aiState, kAiIntercept);
  EXPECT_TRUE(Closed());
  ally->role = kRolePolice;
  ally->groupId = 1;
  ally->aiState = kAiDecide;
  ally->seed = SeedForDraws({{100, 10}});
  RadioKey();
  Number(1);
  EXPECT_EQ(Number(2), (std::vector<uint32_t>{51, 53, 59}));
  EXPECT_EQ(Reply(), Said(92, "Kestrel", 93));
  // The backup call only for a police ship.
  player->role = kRolePolice;
  player->groupId = 1;
  ally->aiState = kAiDecide;
  RadioKey();
  Number(1);
  EXPECT_EQ(Number(3), (std::vector<uint32_t>{51, 54, 59}));
  EXPECT_EQ(Reply(), Said(104, "Ally", 108));
  // The recall, with nobody out there: only the click and the off sound.
  player->aiState = kAiLaunchFighters;
  player->targets[0] = target;   // the fighter launch would stop without a target
  RadioKey();
  Number(1);
  EXPECT_EQ(Number(4), (std::vector<uint32_t>{51, 55}));
  EXPECT_EQ(player->aiState, kAiDecide);
  EXPECT_TRUE(Closed());
}

TEST_F(RadioPanel, ARepliesReplacesTheMessageOnScreen) {
  ShowRadioReplyLine(&gPlayerState, gRadioTextLine + 41, 0);
  EXPECT_EQ(Sounds(), (std::vector<uint32_t>{58}));
  EXPECT_EQ(gPlayerState.messageTimer, 100u);
  auto lines = TextLines(8);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(std::get<2>(lines[0]), Said(41));
  EXPECT_NEAR(std::get<0>(lines[0]), -0.5f, 1e-6f);
  EXPECT_NEAR(std::get<1>(lines[0]), -gTextBank.lineWidths[gRadioTextLine + 41] * 0.5f, 1e-5f);
  for (const SpriteNode* n = gEngine.mainSprites; n; n = n->next)
    if (n->tag == 8) {
      EXPECT_EQ(n->alpha, 0.0f);
      EXPECT_FLOAT_EQ(n->fadeRate, 0.2f);
    }
  // A composed reply in the other voice: the old one fades out from full, the timer restarts.
  gPlayerState.messageTimer = 30;
  ResetScratch(&gTextBank);
  AppendString(&gTextBank, "Hello there");
  ShowRadioReplyText(&gPlayerState, 1);
  EXPECT_EQ(Sounds(), (std::vector<uint32_t>{59}));
  EXPECT_EQ(gPlayerState.messageTimer, 100u);
  EXPECT_EQ(Reply(), "Hellothere");
  int fading = 0;
  for (const SpriteNode* n = gEngine.mainSprites; n; n = n->next)
    if (n->tag == 8 && n->fadeRate < 0.0f) {
      EXPECT_EQ(n->alpha, 1.0f);
      EXPECT_FLOAT_EQ(n->fadeRate, -0.2f);
      ++fading;
    }
  EXPECT_EQ(fading, static_cast<int>(Said(41).size()));
  lines = TextLines(8, true);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NEAR(std::get<1>(lines[0]), -MeasureDrawnText(&gTextBank, "Hello there") * 0.5f, 1e-5f);
}

}  // namespace
