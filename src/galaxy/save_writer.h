// The saved game of a career: its file name in Games\, the whole file composed from the world
// (head, player block, galaxy, flight scene, ship tree, shots), and the write that puts it
// beside the old save and renames it into place.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class ByteWriter;
struct ShipRecord;
struct SpriteNode;

// Hangars within hangars: the file holds at most this many levels of the ship tree.
constexpr uint32_t kSaveNestingLevels = 256;
// The fixed part of the file before its sprite, ship and shot blocks, for N commodities.
constexpr size_t kSaveSoundBlockAt = 506;
constexpr size_t kSavePriceWalkAt = 1218;
constexpr size_t kSaveCommoditiesAt = 1226;
constexpr size_t SaveSectorBlockAt(size_t commodities) { return kSaveCommoditiesAt + 16 * commodities; }

// The seven capital letters of a game id in base 26, most significant first, and a NUL.
void GameIdLetters(uint32_t gameId, char (&out)[8]);
// "Games\" + the file name (every character but letters, digits, '-' and '_' turned into '_',
// so the path stays in Games\ and means the same on every disk) + "-" + the letters + ".dat".
// False, with an empty path, when it would not fit in 255 characters: a save is never written
// under a name cut short, which could be another career's.
bool MakeSavedGamePath(const char* fileName, uint32_t gameId, char (&path)[256]);
// The path of the career's save: the file name of the shown ship's captain (the pilot).
bool SavedGamePathFor(const ShipRecord* shownShip, char (&path)[256]);

// The whole file: the docked station (null in space), the shown ship and the flight scene whose
// sprites the file holds (the parked list while the ship screens show). False, with out empty,
// when the world cannot be put in the format: hangars nested deeper than kSaveNestingLevels.
bool ComposeSavedGame(const ShipRecord* dockedStation, const ShipRecord* shownShip, const SpriteNode* flightScene,
                      std::vector<uint8_t>* out);
// One ship node: its image, stacks, crew, missions and, for a station, its market block; not
// its hangar count or craft. Sprite places count in the flight scene.
bool WriteShipRecord(ByteWriter& w, const ShipRecord* ship, const SpriteNode* flightScene);

// Writes the file beside the old one and renames it into place, Games\ made when missing; a
// path that is a link out of Games\ is refused. On any failure the old file stays as it was and
// nothing of the attempt is left; whyNot (when given) says what failed.
bool WriteSavedGameFile(const char* path, const std::vector<uint8_t>& bytes, std::string* whyNot = nullptr);
