// Replays every recording under tests/recordings twice: both runs must give the same hashes,
// and those of the recording. KELDRAVIN_RECORD=1 writes the hashes of this run into the
// recordings instead (after a change that is meant to change them).
//
// Each recording is a test of its own, Recordings/ReplayRecording.ReplaysToItsHashesTwice/<file
// name without .txt>, with a process of its own in ./test.sh. To add one, put a new .txt file in
// tests/recordings (script lines only) and run the test once with KELDRAVIN_RECORD=1, e.g.
//   KELDRAVIN_RECORD=1 build/asan/tests/shell_tests --gtest_filter='*/my_flow'
// (--gtest_filter='Recordings/*' re-records them all).
// The build notices the new file and registers its test; no list to edit.
#include "support/replay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/input.h"
#include "flight/ships/crew.h"
#include "flight/ships/ship_list.h"
#include "flight/ships/shots.h"
#include "support/test_support.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> Recordings() {
  std::vector<std::string> files;
  for (const auto& f : fs::directory_iterator(KELDRAVIN_RECORDINGS))
    if (f.path().extension() == ".txt") files.push_back(f.path().string());
  std::sort(files.begin(), files.end());
  return files;
}

bool Rerecording() {
  const char* v = std::getenv("KELDRAVIN_RECORD");
  return v && *v && std::string(v) != "0";
}

TEST(Replay, TheRecordingsFolderHoldsRecordings) { EXPECT_FALSE(Recordings().empty()); }

// One test per recording, named after its file, so the recordings replay side by side.
class ReplayRecording : public testing::TestWithParam<std::string> {};

TEST_P(ReplayRecording, ReplaysToItsHashesTwice) {
  const std::string& file = GetParam();
  ReplayScript script;
  std::string error;
  ASSERT_TRUE(ParseRecording(ReadHostFile(file), &script, &error)) << error;
  const ReplayResult first = Replay(script);
  ASSERT_EQ(first.error, "");
  ASSERT_FALSE(first.checkpoints.empty());
  const ReplayResult second = Replay(script);
  ASSERT_EQ(second.error, "");
  EXPECT_EQ(FirstDifference(first.checkpoints, second.checkpoints), "") << "the same script replayed differently";
  if (Rerecording()) {
    const std::string tmp = file + ".tmp";
    std::ofstream(tmp, std::ios::binary | std::ios::trunc) << FormatRecording(script, first.checkpoints);
    fs::rename(tmp, file);
    std::printf("recorded %zu checkpoints into %s\n", first.checkpoints.size(), file.c_str());
    return;
  }
  EXPECT_EQ(FirstDifference(script.expected, first.checkpoints), "")
      << "re-record with KELDRAVIN_RECORD=1 if the change is meant";
}

std::string RecordingName(const testing::TestParamInfo<std::string>& info) {
  std::string name = fs::path(info.param).stem().string();
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(Recordings, ReplayRecording, testing::ValuesIn(Recordings()), RecordingName);

TEST(Replay, RecordingsRoundTripAndBadLinesAreNamed) {
  const std::string text =
      "# a comment\ncalendar 2026 12 3 16 4 5 6 789\nlocale de_DE\nconfig firstrun=false\nclock 500 3\n"
      "passes 20 10 5\njoysticks 2\nat 3 key 57 down\nat 4 mouse -2 7\nat 5 focus lost\nat 9 close\n"
      "at 10 joy 1 axis -128 40\nat 11 joy 0 axis 1 2 3\nat 12 joy 1 button 31 down\n"
      "hash start frame=00000000000000ff random=0123456789abcdef\n";
  ReplayScript s;
  std::string error;
  ASSERT_TRUE(ParseRecording(text, &s, &error)) << error;
  EXPECT_EQ(s.calendar[0], 2026);
  EXPECT_EQ(s.calendar[7], 789);
  EXPECT_EQ(s.locale, "de_DE");
  ASSERT_EQ(s.config.size(), 1u);
  EXPECT_EQ(s.config[0], "firstrun=false");
  EXPECT_EQ(s.clockStart, 500u);
  EXPECT_EQ(s.startupMsPerRead, 3u);
  EXPECT_EQ(s.passes, 20u);
  EXPECT_EQ(s.every, 5u);
  EXPECT_EQ(s.joysticks, 2u);
  ASSERT_EQ(s.events.size(), 7u);
  EXPECT_EQ(s.events[1].a, -2);
  EXPECT_EQ(s.events[1].b, 7);
  const ReplayEvent& axis = s.events[4];
  EXPECT_EQ(axis.what, "joyaxis");
  EXPECT_EQ(axis.a, 1);
  EXPECT_EQ(axis.b, -128);
  EXPECT_EQ(axis.c, 40);
  EXPECT_EQ(axis.d, 0);
  EXPECT_EQ(s.events[5].d, 3);
  EXPECT_EQ(s.events[6].what, "joybutton");
  EXPECT_EQ(s.events[6].b, 31);
  EXPECT_EQ(s.events[6].c, 1);
  ASSERT_EQ(s.expected.size(), 1u);
  EXPECT_EQ(s.expected[0].hashes[1].second, 0x0123456789abcdefull);
  EXPECT_EQ(FormatRecording(s, s.expected), text);

  const std::pair<const char*, const char*> bad[] = {
      {"passes 10 10 0\n", "line 1"},
      {"calendar 2026 1\npasses 1 1 1\n", "line 1"},
      {"passes 1 1 1\nat 0 close\n", "line 2"},
      {"passes 1 1 1\nat 2 key 300 down\n", "line 2"},
      {"passes 1 1 1\nhash start frame=12\n", "line 2"},
      {"passes 1 1 1\nwobble\n", "unknown directive"},
      {"passes 1 1 1\njoysticks 5\n", "line 2"},
      {"passes 1 1 1\nat 2 joy 4 axis 0 0\n", "line 2"},
      {"passes 1 1 1\nat 2 joy 0 axis 129 0\n", "line 2"},
      {"passes 1 1 1\nat 2 joy 0 axis 1\n", "line 2"},
      {"passes 1 1 1\nat 2 joy 0 button 32 down\n", "line 2"},
      {"passes 1 1 1\nat 2 joy 0 hat 1 down\n", "line 2"},
      {"# nothing\n", "no passes line"},
  };
  for (const auto& [t, says] : bad) {
    EXPECT_FALSE(ParseRecording(t, &s, &error)) << t;
    EXPECT_NE(error.find(says), std::string::npos) << error;
  }
}

TEST(Replay, TheFirstDifferenceNamesItsCheckpointAndHasher) {
  const std::vector<Checkpoint> a = {{"start", {{"frame", 1}, {"random", 2}}}, {"pass-5", {{"frame", 3}, {"random", 4}}}};
  std::vector<Checkpoint> b = a;
  EXPECT_EQ(FirstDifference(a, b), "");
  b[1].hashes[1].second = 9;
  EXPECT_EQ(FirstDifference(a, b), "first difference at pass-5: random");
  b = a;
  b[0].hashes.push_back({"ships", 7});
  EXPECT_EQ(FirstDifference(a, b), "first difference at start: ships (not in the recording)");
  b = a;
  b.pop_back();
  EXPECT_NE(FirstDifference(a, b).find("the first missing is pass-5"), std::string::npos);
}

// A small sector built by hand: a ship with a crew and a hangar craft, targeting a second ship
// that a shot was fired by. `spacers` records allocated first move every address.
struct HandSector {
  std::vector<ShipRecord*> spacers;
  ShipRecord *a = nullptr, *b = nullptr;
  explicit HandSector(int spacers_) {
    for (int i = 0; i < spacers_; ++i) spacers.push_back(NewShipRecord());
    gNextShipId = gNextShipTag = 1;
    a = AppendNewShip();
    b = AppendNewShip();
    a->freeBerths = 2;
    AddCrewMember(a, 77, 1);
    a->captain = a->crew;
    a->hangar = NewShipRecord();
    a->hangar->owner = a;
    a->targets[0] = b;
    ShotRecord* shot = TakeShotRecord();
    shot->firer = b;
    shot->life = 5;
  }
  ~HandSector() {
    RecycleAllShots();
    FreeShotPool();
    DeleteAllShips();
    for (ShipRecord* s : spacers) FreeShipRecord(s);
  }
};

std::vector<uint64_t> HashOf(std::initializer_list<const char*> names) {
  std::vector<uint64_t> out;
  for (const char* name : names)
    for (const ReplayHasher& r : ReplayHashers())
      if (std::string(r.name) == name) {
        StateHash h;
        r.hash(&h);
        out.push_back(h.value());
      }
  EXPECT_EQ(out.size(), names.size());
  return out;
}

// Pointers hash as the places they point to, never as addresses: the same sector at other
// addresses hashes alike, and a pointer moved to another ship, or a crew member changed,
// does not.
TEST(Replay, ShipsAndShotsHashByPlaceNotByAddress) {
  std::vector<uint64_t> first, moved, retargeted, recrewed, refired;
  {
    HandSector s(0);
    first = HashOf({"ships", "shots"});
  }
  {
    HandSector s(5);
    moved = HashOf({"ships", "shots"});
    s.a->targets[0] = s.a;
    retargeted = HashOf({"ships", "shots"});
    s.a->targets[0] = s.b;
    s.a->crew->seed = 78;
    recrewed = HashOf({"ships", "shots"});
    s.a->crew->seed = 77;
    gShotList->firer = s.a;
    refired = HashOf({"ships", "shots"});
  }
  EXPECT_EQ(moved, first);
  EXPECT_NE(retargeted[0], first[0]);
  EXPECT_NE(recrewed[0], first[0]);
  EXPECT_EQ(refired[0], first[0]);
  EXPECT_NE(refired[1], first[1]);
}

// The hooks a soak drives the program through: input made on the fly reaches the game by the
// pass it is made for, a check runs after every pass, and a failed check ends the run there
// (with its checkpoint, and shut-down as usual).
struct HookRun {
  std::vector<uint32_t> inputs, checks;
  bool keySeen = false, stickSeen = false, buttonSeen = false;
};

TEST(Replay, HooksMakeInputAndCheckEveryPassAndCanEndTheRun) {
  ReplayScript script;
  std::string error;
  ASSERT_TRUE(ParseRecording("config firstrun=false\npasses 40 10 100\njoysticks 1\nat 3 joy 0 axis 120 -5\n", &script, &error))
      << error;
  HookRun seen;
  ReplayHooks hooks;
  hooks.ctx = &seen;
  hooks.inputForPass = [](uint32_t pass, void* ctx) {
    static_cast<HookRun*>(ctx)->inputs.push_back(pass);
    if (pass == 5) ApplyReplayEvent({0, "key", 57, 1});
    if (pass == 6) ApplyReplayEvent({0, "joybutton", 0, 2, 1});
  };
  hooks.afterPass = [](uint32_t pass, void* ctx) {
    HookRun& r = *static_cast<HookRun*>(ctx);
    r.checks.push_back(pass);
    if (pass == 3) r.stickSeen = gJoystickCount == 1 && gJoyState.lX == 120 && gJoyState.lY == -5;
    if (pass == 5) r.keySeen = IsKeyHeld(57);
    if (pass == 6) r.buttonSeen = IsKeyHeld(kKeyJoyButton0 + 2);
    return pass < 8;
  };
  const ReplayResult run = Replay(script, hooks);
  ASSERT_EQ(run.error, "");
  EXPECT_EQ(run.passesRun, 8u);
  const std::vector<uint32_t> passes = {1, 2, 3, 4, 5, 6, 7, 8};
  EXPECT_EQ(seen.inputs, passes);
  EXPECT_EQ(seen.checks, passes);
  EXPECT_TRUE(seen.stickSeen);
  EXPECT_TRUE(seen.keySeen);
  EXPECT_TRUE(seen.buttonSeen);
  ASSERT_GE(run.checkpoints.size(), 3u);
  EXPECT_EQ(run.checkpoints[run.checkpoints.size() - 2].label, "pass-8");
  EXPECT_EQ(run.checkpoints.back().label, "end");
}

}  // namespace
