// The data generator: every file of the game folder that is not authored text is made here,
// deterministically, by passes (models, sounds, music ...). Each pass is skipped when its
// stamp in the output folder already names its current version (and what it reads from the
// system, for a pass that does), so a rebuild with nothing changed does no work.
#pragma once
#include <string>

struct GeneratorContext {
  std::string outDir;    // the game folder
  std::string cacheDir;  // the build folder's cache for costly intermediate results
};

// A pass returns false after printing what went wrong.
using GeneratorPass = bool (*)(const GeneratorContext&);
// What a pass reads from outside the source tree (installed files, a library's version), as a
// line its stamp keeps: when it changes, the pass runs again.
using GeneratorInputs = std::string (*)();

struct GeneratorRegistration {
  // version: change it whenever the pass's output changes, so old outputs are remade.
  GeneratorRegistration(const char* name, const char* version, int order, GeneratorPass pass,
                        GeneratorInputs inputs = nullptr);
};

// Writes a file below the output folder, creating its folders; false on failure.
bool WriteOutputFile(const GeneratorContext& ctx, const std::string& relative, const void* data, size_t size);

// Writes the contact sheet of every object slot, read back from the output folder, as a PNG.
bool WriteContactSheet(const GeneratorContext& ctx, const std::string& path);
