// Files of the game folder. Game paths use backslashes ("Objects\\Intro\\IntroTitle.hec") and
// are relative to the working directory; a component whose exact name is missing is matched
// without regard to case. Writes that replace a file go through a temporary file and a rename.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

enum class FileStatus { Ok, Missing, TooLarge, ReadError, BadPath };

// The host path for a game path; empty when the path is absolute or climbs out with "..".
std::string HostPath(const char* gamePath);

bool GameFileExists(const char* gamePath);
// Size in bytes, or -1 when the file does not exist.
int64_t GameFileSize(const char* gamePath);

// Reads the whole file. A file longer than maxBytes is refused with TooLarge and nothing read.
FileStatus ReadWholeFile(const char* gamePath, std::vector<uint8_t>& out, size_t maxBytes);
// Reads at most maxBytes from the start of the file (a longer file is cut, not refused).
FileStatus ReadFilePrefix(const char* gamePath, std::vector<uint8_t>& out, size_t maxBytes);

// Replaces the file with the given bytes: written to a temporary file in the same folder,
// then renamed over the old one, so a failure part-way leaves the old file whole.
bool WriteFileReplacing(const char* gamePath, const void* data, size_t size);

bool DeleteGameFile(const char* gamePath);
bool MakeGameDirectory(const char* gamePath);

// Names (without folder) of the files matching a pattern such as "Games\\*.dat" ('*' and '?'
// wildcards in the last component, case-insensitive), sorted by name without regard to case.
// A missing folder gives an empty list.
std::vector<std::string> FindGameFiles(const char* pattern);

// Case-insensitive wildcard match of one name, as the directory search uses it.
bool WildcardMatch(const char* pattern, const char* name);
