// Files of the game folder. Game paths use backslashes ("Objects\\Intro\\IntroTitle.hec") and
// are relative to the working directory; a component whose exact name is missing is matched
// without regard to case. Writes that replace a file go through a temporary file and a rename.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Missing and BadPath mean there is no file to lose. Every other failure means a file is there
// that could not be read, and that a caller must not replace with what it knows without it.
enum class FileStatus {
  Ok,
  Missing,      // nothing of that name
  TooLarge,     // longer than the caller accepts; nothing read
  ReadError,    // a read failed part-way, or gave fewer bytes than the file holds
  BadPath,      // the path is absolute or climbs out of the game folder
  Unreadable,   // there, but it cannot be opened for reading (permission, I/O error, ...)
  NotRegular,   // a folder, FIFO, device or socket: never opened for reading, never waited on
};

// True when the status says a file is there that was not read (every status but Ok, Missing
// and BadPath).
bool FilePresentButUnread(FileStatus status);
// A short reason for messages ("permission denied", "not a regular file"); errorNumber is the
// one the read reported, 0 when none.
std::string FileStatusReason(FileStatus status, int errorNumber);

// A game path as the player finds it on disk, for messages: "Data/Graveyard.dat".
std::string ShownPath(const char* gamePath);
// The host path for a game path; empty when the path is absolute or climbs out with "..".
std::string HostPath(const char* gamePath);

bool GameFileExists(const char* gamePath);
// True when the path is a symbolic link whose target lies outside the folder that holds the
// link (or cannot be resolved): a game folder's listing must not reach through it.
bool GameFileLinksOutOfFolder(const char* gamePath);
// Size in bytes, or -1 when the file does not exist.
int64_t GameFileSize(const char* gamePath);

// Reads the whole file. A file longer than maxBytes is refused with TooLarge and nothing read.
// On any failure out is empty; errorNumber (when given) receives the system's error, or 0.
FileStatus ReadWholeFile(const char* gamePath, std::vector<uint8_t>& out, size_t maxBytes, int* errorNumber = nullptr);
// As ReadWholeFile, every byte read (so a read failing anywhere fails it alike), but only the
// first keepBytes are kept in out; fileSize receives the whole file's size.
FileStatus ReadWholeFileKeepingStart(const char* gamePath, std::vector<uint8_t>& out, size_t keepBytes, size_t maxBytes,
                                     uint64_t* fileSize, int* errorNumber = nullptr);
// Reads at most maxBytes from the start of the file (a longer file is cut, not refused).
FileStatus ReadFilePrefix(const char* gamePath, std::vector<uint8_t>& out, size_t maxBytes, int* errorNumber = nullptr);
// As ReadWholeFile for a path as the system names it (absolute, or from the working directory),
// such as a variable of the environment gives: a FIFO or device there is never waited on either.
FileStatus ReadWholeSystemFile(const char* systemPath, std::vector<uint8_t>& out, size_t maxBytes,
                               int* errorNumber = nullptr);
// Opens a regular file for reading without ever waiting on it (a FIFO or device in its place
// is refused before it is opened). Returns the descriptor, or -1 with the status saying why.
int OpenGameFileForReading(const char* gamePath, FileStatus* status, int* errorNumber = nullptr);

// Replaces the file with the given bytes: written to a temporary file of this write's own,
// "<name>.tmp-<host>-<pid>-<count>-<steady clock>" in the folder of the file (made O_EXCL, so
// that no two writes, not even of two copies of one host name and process number, share one),
// synced, then renamed over the old one, so a failure part-way leaves the old file whole; then
// the folder is synced, so that a power loss does not bring the old file back (a folder or file
// system that cannot sync folders counts as synced). A symbolic link is written through to the
// file it points at; an existing file keeps its permissions. On failure whyNot (when given)
// receives the reason for a message, as "writing it failed: No space left on device".
bool WriteFileReplacing(const char* gamePath, const void* data, size_t size, std::string* whyNot = nullptr);
// A temporary file that no write in progress is this old: one of a process that ended is removed
// only past it, for the process may be a copy of this host in a process namespace of its own.
constexpr uint32_t kStaleTempFileAgeS = 3600;
// Removes the temporary files a replacing write left in a game folder when its process died
// part-way: names "<name>.tmp-<host>-<pid>-<count>-<clock>" (or "<name>.tmp-<host>-<pid>", as
// older copies named them) of this host, whose process is gone (or is this one), older than
// kStaleTempFileAgeS. Another host's, and one that does not say its host, are left. Returns how
// many were removed.
int RemoveStaleTempFiles(const char* gameFolder);

// Writes the bytes whole to a new file of the game folder, under a name no other copy of the
// game (on this host or another sharing the folder) chooses: prefix + "<host>-<pid>-<seconds>-
// <nanoseconds>" + suffix. It goes through a temporary file of its own, synced and put in place
// only where no file has the name (a name taken gives the next), never replacing one, then the
// folder is synced: a listing sees it whole or not at all and no lock is needed. madeName
// receives the game path.
bool WriteUniqueGameFile(const std::string& prefix, const char* suffix, const void* data, size_t size,
                         std::string* madeName, std::string* whyNot = nullptr);
// Syncs the folder that holds the game path (after files there were removed), as the writes do.
bool SyncGameFolderOf(const char* gamePath, std::string* whyNot = nullptr);

bool DeleteGameFile(const char* gamePath);
// Renames a file within the game folder, replacing a file of the new name.
bool RenameGameFile(const char* fromPath, const char* toPath);
bool MakeGameDirectory(const char* gamePath);

// Names (without folder) of the files matching a pattern such as "Games\\*.dat" ('*' and '?'
// wildcards in the last component, case-insensitive), sorted by name without regard to case.
// A missing folder gives an empty list.
std::vector<std::string> FindGameFiles(const char* pattern);

// Case-insensitive wildcard match of one name, as the directory search uses it.
bool WildcardMatch(const char* pattern, const char* name);
