/*
 * Gives tests a temporary working folder, whole-file reads and a forked run whose stderr is
 * captured. The folder object changes the working directory of the whole process, so relative
 * paths resolve inside it until its destructor goes back. The forked run relies on this: it names
 * Data relative to the current directory.
 */
#include "support/test_support.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

// mkdtemp fills in the X's in place, so the pattern must be a writable array. The old directory is
// noted before entering the new one.
ScratchFolder::ScratchFolder() {
  char pattern[] = "/tmp/keldravin-test-XXXXXX";
  char* made = ::mkdtemp(pattern);
  if (!made) throw std::runtime_error("mkdtemp failed");
  path_ = made;
  previous_ = fs::current_path().string();
  fs::current_path(path_);
}

// Leaves the folder before deleting it; the error_code overloads keep a failure from throwing out
// of the destructor.
ScratchFolder::~ScratchFolder() {
  std::error_code ec;
  fs::current_path(previous_, ec);
  fs::remove_all(path_, ec);
}

void ScratchFolder::Write(const std::string& relative, const std::string& bytes) const {
  fs::path p = fs::path(path_) / relative;
  fs::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void ScratchFolder::Write(const std::string& relative, const std::vector<uint8_t>& bytes) const {
  Write(relative, std::string(bytes.begin(), bytes.end()));
}

// Data is a real directory holding copies, so writes there stay in the scratch folder, while the
// other folders are links into the game's own.
void ScratchFolder::LinkGameData() const {
  const fs::path game = KELDRAVIN_GAME_DIR;
  for (const char* folder : {"Objects", "Textures", "Fonts", "Sound", "Music"}) {
    std::error_code ec;
    if (fs::exists(game / folder)) fs::create_directory_symlink(game / folder, fs::path(path_) / folder, ec);
  }
  fs::create_directories(fs::path(path_) / "Data");
  for (int i = 0; i < 4; ++i) {
    const std::string name = "Data/vstype" + std::to_string(i) + ".nvv";
    std::error_code ec;
    fs::copy_file(game / name, fs::path(path_) / name, fs::copy_options::overwrite_existing, ec);
  }
}

std::string ScratchFolder::Read(const std::string& relative) const { return ReadHostFile(path_ + "/" + relative); }

bool ScratchFolder::Exists(const std::string& relative) const { return fs::exists(fs::path(path_) / relative); }

std::string HostNameInFileNames() {
  // Zero filling and passing one byte less keep the name terminated even when it is cut short.
  char name[256] = {};
  ::gethostname(name, sizeof name - 1);
  std::string tag = name[0] ? name : "host";
  for (char& c : tag)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.')) c = '_';
  return tag;
}

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string ReadHostFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string bytes;
  // A regular file in one read of its size (some tests read files of megabytes); then whatever
  // is left, which is all of a file of no known size.
  std::error_code ec;
  const uintmax_t size = fs::is_regular_file(path, ec) ? fs::file_size(path, ec) : 0;
  if (!ec && size > 0) {
    bytes.resize(size);
    in.read(bytes.data(), static_cast<std::streamsize>(size));
    bytes.resize(static_cast<size_t>(in.gcount()));
    if (bytes.size() < size) return bytes;
  }
  std::stringstream rest;
  rest << in.rdbuf();
  bytes += rest.str();
  return bytes;
}

CopyRun RunCopyKeepingStderr(const std::function<int()>& body, bool cannotWriteData) {
  CopyRun run;
  int said[2];
  if (::pipe(said) != 0) return run;
  const bool root = ::geteuid() == 0;
  const pid_t copy = ::fork();
  if (copy < 0) {
    ::close(said[0]);
    ::close(said[1]);
    return run;
  }
  if (copy == 0) {
    ::close(said[0]);
    ::dup2(said[1], 2);
    // The group goes first, since setgid would fail once root is given up. _exit skips
    // destructors, so the child does not remove the parent's scratch folder.
    if (cannotWriteData && (root ? ::setgid(65534) != 0 || ::setuid(65534) != 0 : ::chmod("Data", 0555) != 0))
      ::_exit(3);
    ::_exit(body());
  }
  ::close(said[1]);
  char buf[512];
  // Drained before waitpid: a child blocked on a full pipe would never end.
  for (ssize_t n; (n = ::read(said[0], buf, sizeof buf)) > 0;) run.said.append(buf, static_cast<size_t>(n));
  ::close(said[0]);
  if (::waitpid(copy, &run.status, 0) != copy) run.status = -1;
  if (cannotWriteData && !root) ::chmod("Data", 0755);
  return run;
}
