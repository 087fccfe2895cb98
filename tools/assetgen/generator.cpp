#include "generator.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

namespace fs = std::filesystem;

namespace {
struct Entry {
  const char* name;
  const char* version;
  int order;
  GeneratorPass pass;
  GeneratorInputs inputs;
};

std::vector<Entry>& Registry() {
  static std::vector<Entry> entries;
  return entries;
}

std::string ReadSmall(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::string s((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return s;
}
}  // namespace

GeneratorRegistration::GeneratorRegistration(const char* name, const char* version, int order, GeneratorPass pass,
                                             GeneratorInputs inputs) {
  Registry().push_back(Entry{name, version, order, pass, inputs});
}

bool WriteOutputFile(const GeneratorContext& ctx, const std::string& relative, const void* data, size_t size) {
  fs::path p = fs::path(ctx.outDir) / relative;
  std::error_code ec;
  fs::create_directories(p.parent_path(), ec);
  fs::path tmp = p;
  tmp += ".part";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out) return false;
  }
  fs::rename(tmp, p, ec);
  return !ec;
}

int main(int argc, char** argv) {
  GeneratorContext ctx;
  std::vector<std::string> only;
  bool force = false;
  std::string sheet;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--out") && i + 1 < argc) ctx.outDir = argv[++i];
    else if (!std::strcmp(argv[i], "--cache") && i + 1 < argc) ctx.cacheDir = argv[++i];
    else if (!std::strcmp(argv[i], "--only") && i + 1 < argc) only.push_back(argv[++i]);
    else if (!std::strcmp(argv[i], "--force")) force = true;
    else if (!std::strcmp(argv[i], "--sheet") && i + 1 < argc) sheet = argv[++i];
    else {
      std::fprintf(stderr, "usage: assetgen --out GAME_DIR [--cache DIR] [--only PASS]... [--force] [--sheet PNG]\n");
      return 2;
    }
  }
  if (ctx.outDir.empty()) {
    std::fprintf(stderr, "assetgen: --out is required\n");
    return 2;
  }
  if (ctx.cacheDir.empty()) ctx.cacheDir = ctx.outDir + "/../assetgen-cache";
  std::error_code ec;
  fs::create_directories(ctx.cacheDir, ec);
  fs::path stamps = fs::path(ctx.outDir) / ".assetgen";
  fs::create_directories(stamps, ec);

  std::vector<Entry> passes = Registry();
  std::sort(passes.begin(), passes.end(), [](const Entry& a, const Entry& b) { return a.order < b.order; });
  for (const Entry& e : passes) {
    if (!only.empty() && std::find(only.begin(), only.end(), e.name) == only.end()) continue;
    fs::path stamp = stamps / (std::string(e.name) + ".stamp");
    const std::string current = e.inputs ? std::string(e.version) + "\n" + e.inputs() : std::string(e.version);
    if (!force && ReadSmall(stamp) == current) continue;
    std::printf("assetgen: %s\n", e.name);
    std::fflush(stdout);
    // Gone before the pass starts: a pass that fails part way leaves no stamp saying its
    // outputs are current, even one forced over outputs that were.
    fs::remove(stamp, ec);
    if (!e.pass(ctx)) {
      std::fprintf(stderr, "assetgen: pass %s failed\n", e.name);
      return 1;
    }
    if (!WriteOutputFile(ctx, ".assetgen/" + std::string(e.name) + ".stamp", current.data(), current.size())) {
      std::fprintf(stderr, "assetgen: the stamp of pass %s cannot be written\n", e.name);
      return 1;
    }
  }
  if (!sheet.empty() && !WriteContactSheet(ctx, sheet)) return 1;
  return 0;
}
