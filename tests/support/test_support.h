// Helpers shared by the test programs: a scratch game folder to run file code in, and the
// headless platform set up with hand-driven clocks.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

// Makes a fresh empty folder, enters it for the lifetime of the object, and removes it after.
class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const std::string& path() const { return path_; }
  void Write(const std::string& relative, const std::string& bytes) const;
  void Write(const std::string& relative, const std::vector<uint8_t>& bytes) const;
  std::string Read(const std::string& relative) const;
  bool Exists(const std::string& relative) const;
  // Links the generated data of the built game folder (models, textures, fonts, sounds,
  // music) and copies its shaders, so the real start-up can run here.
  void LinkGameData() const;

 private:
  std::string path_;
  std::string previous_;
};

std::string ReadHostFile(const std::string& path);
// This host's name as the game's file names carry it (letters, digits, '-' and '.', the rest
// '_'): in temporary files "<name>.tmp-<host>-<pid>" and files of a copy's own.
std::string HostNameInFileNames();

// What a copy of the game run in a process of its own gave: its wait status (as waitpid gives
// it; -1 when it could not be started or waited for) and everything it said on stderr.
struct CopyRun {
  int status = -1;
  std::string said;
};
// Runs body in a child process of the scratch folder, keeping its stderr; the child ends with
// body's return value. With cannotWriteData the child cannot write Data: as root, whom no mode
// stops, it runs as nobody (the folder being root's, mode 0755), otherwise Data is read-only
// until the child has ended. It ends with 3 when it could not be made so.
CopyRun RunCopyKeepingStderr(const std::function<int()>& body, bool cannotWriteData = true);

// Names the runs of a test over the four languages of the shipped texts.
inline std::string LanguageTestName(const ::testing::TestParamInfo<uint32_t>& info) {
  static const char* const kNames[] = {"English", "EnglishUS", "German", "Spanish"};
  return info.param < 4 ? kNames[info.param] : "Language" + std::to_string(info.param);
}
