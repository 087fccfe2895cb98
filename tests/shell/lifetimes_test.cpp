// The career and the flight each end through one reset: after ResetGame (ResetFlight, then
// ResetCareer) the state every replay hashes is what a new process has, part by part. The new
// process's parts are taken before any test of this program runs.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/engine_record.h"
#include "flight/ships/ship_list.h"
#include "flight/ships/shots.h"
#include "galaxy/career_reset.h"
#include "galaxy/hyper_map.h"
#include "support/replay.h"
#include "support/test_support.h"

namespace {

using Parts = std::vector<std::pair<std::string, uint64_t>>;

Parts HashParts() {
  Parts parts;
  for (const ReplayHasher& r : ReplayHashers()) {
    StateHash h;
    r.hash(&h);
    parts.push_back({r.name, h.value()});
  }
  return parts;
}

Parts& FreshProcessParts() {
  static Parts parts;
  return parts;
}

class TakeFreshProcessParts : public testing::Environment {
 public:
  void SetUp() override {
    if (FreshProcessParts().empty()) FreshProcessParts() = HashParts();
  }
};
testing::Environment* const kFreshParts = testing::AddGlobalTestEnvironment(new TakeFreshProcessParts);

ReplayScript Recording(const std::string& name) {
  ReplayScript script;
  std::string error;
  EXPECT_TRUE(ParseRecording(ReadHostFile(std::string(KELDRAVIN_RECORDINGS) + "/" + name + ".txt"), &script, &error))
      << error;
  script.expected.clear();
  return script;
}

uint64_t Part(const Parts& parts, const std::string& name) {
  for (const auto& [n, v] : parts)
    if (n == name) return v;
  ADD_FAILURE() << "no part " << name;
  return 0;
}

// Games left in every state the recordings reach: in flight, in arcade flight after a fight,
// after a jump with the hyper map used, docked, and back at the title after a death.
const char* const kGames[] = {"new_standard_game", "arcade_two_waves", "flight_hyperspace_jump",
                              "flight_docking_request", "flight_fight_death"};

// Shut-down goes through both resets: what is left, once the process-wide parts are put back
// as a new process has them (the settings, the random streams, the graveyard read from disk
// and so on, which outlive every career), is a new process's state in every part. A pointer
// left into the freed catalogues or ships would hash as one that points elsewhere.
TEST(Lifetimes, ShutDownLeavesEveryPartAsANewProcessHasIt) {
  ASSERT_FALSE(FreshProcessParts().empty());
  for (const char* game : kGames) {
    SCOPED_TRACE(game);
    const ReplayResult run = Replay(Recording(game));
    ASSERT_EQ(run.error, "");
    for (const ReplayHasher& r : ReplayHashers())
      if (r.fresh) r.fresh();
    const Parts after = HashParts();
    for (const auto& [name, fresh] : FreshProcessParts()) EXPECT_EQ(Part(after, name), fresh) << "part " << name;
  }
}

// In the middle of a game, the two resets leave the career's and the flight's parts as the
// title had them before the first game: a new game, a loaded game and the title all begin from
// there. Each game is reset at a pass where it is in full swing.
struct MidGame {
  const char* recording;
  uint32_t resetPass;
  bool mapOpen;   // the hyper map shows at that pass
};
const MidGame kMidGames[] = {
    {"new_standard_game", 500, false},        // thrusting through the first sector
    {"arcade_two_waves", 900, false},         // the second wave fighting
    {"flight_hyperspace_jump", 116, true},    // the jump target chosen on the hyper map
    {"flight_docking_request", 460, false},   // the autopilot sliding the ship into the port
};
const char* const kCareerAndFlightParts[] = {"ships", "traffic", "wanted", "sectors", "player", "flight"};

struct MidGameRun {
  uint32_t resetPass = 0;
  bool reset = false;
  Parts title;            // the parts at the first title pass
  Parts afterReset;
  std::string stateAtReset;
  bool mapOpenAtReset = false;
  bool listsEmpty = false;
};

bool AfterPass(uint32_t pass, void* ctx) {
  MidGameRun& run = *static_cast<MidGameRun*>(ctx);
  if (run.title.empty() && FrameStateName() == "title") run.title = HashParts();
  if (pass != run.resetPass) return true;
  run.stateAtReset = FrameStateName();
  run.mapOpenAtReset = gHyperMap.open != 0 && gHyperMap.ship;
  ResetGame();
  run.afterReset = HashParts();
  run.listsEmpty = !gShipList && !gShotList && !gEngine.mainSprites && !gEngine.mapSprites &&
                   !gEngine.parkedSprites && !gHyperMap.ship && !gHyperMap.cursor;
  run.reset = true;
  return false;   // shut-down follows
}

TEST(Lifetimes, ResetsInTheMiddleOfAGameLeaveTheTitlesCareerAndFlight) {
  for (const MidGame& g : kMidGames) {
    SCOPED_TRACE(g.recording);
    MidGameRun run;
    run.resetPass = g.resetPass;
    ReplayHooks hooks;
    hooks.afterPass = AfterPass;
    hooks.ctx = &run;
    const ReplayResult result = Replay(Recording(g.recording), hooks);
    ASSERT_EQ(result.error, "");
    ASSERT_TRUE(run.reset);
    ASSERT_FALSE(run.title.empty());
    EXPECT_TRUE(run.stateAtReset == "flight" || run.stateAtReset == "arcade") << run.stateAtReset;
    EXPECT_EQ(run.mapOpenAtReset, g.mapOpen);
    EXPECT_TRUE(run.listsEmpty);
    for (const char* part : kCareerAndFlightParts)
      EXPECT_EQ(Part(run.afterReset, part), Part(run.title, part)) << "part " << part;
  }
}

}  // namespace
