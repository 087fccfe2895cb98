/*
 * Condenses the path, size and modification time of the judged files into a short hash and
 * compares it with the one stored when the test last passed. SetUp computes the key and skips the
 * test on a match; TearDown stores that same key after a pass. File contents are not read for the
 * key, so rewriting a file with identical bytes still makes the tests run again.
 */
#include "support/judged_data.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "support/test_support.h"

namespace fs = std::filesystem;

namespace {

void AddFile(std::ostringstream& key, const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    // A missing file still gets a line, so its appearing or vanishing changes the key.
    key << path << " -\n";
    return;
  }
  key << path << ' ' << st.st_size << ' ' << st.st_mtim.tv_sec << '.' << st.st_mtim.tv_nsec << '\n';
}

void AddFolder(std::ostringstream& key, const fs::path& dir) {
  std::vector<std::string> files;
  std::error_code ec;
  for (const auto& f : fs::directory_iterator(dir, ec))
    if (f.is_regular_file()) files.push_back(f.path().string());
  // Directory order is unspecified; unsorted, the same files could give different keys.
  std::sort(files.begin(), files.end());
  for (const std::string& f : files) AddFile(key, f);
}

uint64_t Fnv(const std::string& s) {
  uint64_t h = 1469598103934665603ull;
  for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
  return h;
}

// Needs a running test: outside one, current_test_info() is null.
std::string RecordPath() {
  const ::testing::TestInfo* t = ::testing::UnitTest::GetInstance()->current_test_info();
  return std::string(KELDRAVIN_JUDGED_DIR) + "/" + t->test_suite_name() + "." + t->name();
}

}  // namespace

std::string GeneratedDataKey() {
  std::ostringstream key;
  const fs::path game = KELDRAVIN_GAME_DIR;
  AddFolder(key, game / ".assetgen");
  AddFolder(key, game / "Data");
  AddFile(key, fs::read_symlink("/proc/self/exe").string());
#ifdef KELDRAVIN_ASSETGEN
  AddFile(key, KELDRAVIN_ASSETGEN);
#endif
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(Fnv(key.str())));
  return hex;
}

void JudgesGeneratedData::SetUp() {
  key_ = GeneratedDataKey();
  const char* always = std::getenv("KELDRAVIN_JUDGE_ALWAYS");
  // Unset, empty and "0" leave skipping on. The key is already taken, so a forced run that passes
  // is recorded too.
  if (always && *always && std::string(always) != "0") return;
  if (ReadHostFile(RecordPath()) == key_)
    GTEST_SKIP() << "the generated data, the generator and this test are as when it last passed "
                    "(KELDRAVIN_JUDGE_ALWAYS=1 runs it anyway)";
}

void JudgesGeneratedData::TearDown() {
  if (IsSkipped() || HasFailure() || key_.empty()) return;
  std::error_code ec;
  fs::create_directories(KELDRAVIN_JUDGED_DIR, ec);
  const std::string path = RecordPath();
  {
    std::ofstream out(path + ".tmp", std::ios::binary | std::ios::trunc);
    out << key_;
    if (!out) return;
  }
  // Renaming within the folder swaps the record in whole, so a reader finds no half-written key.
  fs::rename(path + ".tmp", path, ec);
}
