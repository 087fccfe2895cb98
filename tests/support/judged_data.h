// The tests that judge the generated game data run again only when there is something new to
// judge: the generator's stamps (every pass that ran rewrote its own), the authored data copied
// beside them, the generator and the test program itself. A test that passed records that
// state in the build tree; while it stands, the test is skipped with a note.
// KELDRAVIN_JUDGE_ALWAYS=1 runs them regardless.
#pragma once
#include <gtest/gtest.h>

#include <string>

// The state the judged tests are keyed to, as a short text (for the record and the messages).
std::string GeneratedDataKey();

// The fixture of such a test. A derived fixture's SetUp calls this one's first and returns when
// IsSkipped(); its TearDown calls this one's last.
class JudgesGeneratedData : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

 private:
  std::string key_;
};
