/*
 * Turns a picture's bytes and the size asked for into a file name, reads that file back as pixels,
 * or writes it whole and then removes the oldest files over the limit. Reading and writing share
 * one 32-byte header layout and one size tolerance, so a size that is accepted for keeping is
 * accepted again when found. A file that fails a check is a plain miss, and a failed write is not
 * reported.
 */
#include "runtimes/desktop/sdl/raster_cache.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/durable_replace.h"
#include "runtimes/desktop/reminders/data_folder.h"

namespace corevia::sdl {

namespace {

constexpr char kMagic[16] = "corevia-raster1";  // with its NUL: 16 bytes
constexpr std::size_t kHeader = 32;              // magic, w, h, format, hash low 32 bits
// At most this much smaller than asked (the rasteriser keeps proportions).
constexpr int kSlack = 2;
constexpr std::string_view kSuffix = ".argb";

void put32(char* at, std::uint32_t v) { std::memcpy(at, &v, 4); }
std::uint32_t get32(const char* at) {
  std::uint32_t v;
  std::memcpy(&v, at, 4);
  return v;
}

}  // namespace

std::filesystem::path default_cache_folder() { return desktop::cache_folder(); }

raster_cache::raster_cache(file_system& files, std::filesystem::path folder, std::string rasteriser)
    : files_(files), folder_(std::move(folder)), rasteriser_(std::move(rasteriser)) {}

std::uint64_t raster_cache::hash(std::string_view source) const {
  // FNV-1a over the rasteriser's name and the picture's bytes.
  std::uint64_t h = 0xcbf29ce484222325ull;
  const auto add = [&h](std::string_view s) {
    for (const char c : s) h = (h ^ static_cast<unsigned char>(c)) * 0x100000001b3ull;
  };
  add(rasteriser_);
  // The NUL marks where the name ends: without it, name "ab" with source "c" would hash the same
  // as "a" with "bc".
  add(std::string_view("\0", 1));
  add(source);
  return h;
}

std::filesystem::path raster_cache::file_for(std::string_view source, int w, int h) const {
  char name[64];
  // At most 16 + 1 + 11 + 1 + 11 characters and the NUL, 41 bytes, so the name is never cut.
  std::snprintf(name, sizeof name, "%016llx-%dx%d",
                static_cast<unsigned long long>(hash(source)), w, h);
  return folder_ / (std::string(name) + std::string(kSuffix));
}

std::optional<raster> raster_cache::find(std::string_view source, int w, int h) {
  if (folder_.empty() || w <= 0 || h <= 0) return std::nullopt;
  file_read got = files_.read(file_for(source, w, h));
  if (got.state != file_state::found || got.bytes.size() < kHeader ||
      std::memcmp(got.bytes.data(), kMagic, sizeof kMagic) != 0)
    return std::nullopt;
  const char* head = got.bytes.data() + sizeof kMagic;
  const std::uint32_t pw = get32(head), ph = get32(head + 4);
  // Asked for 100, a side of 98, 99 or 100 passes; 97 and 101 do not.
  const auto near = [](std::uint32_t got_side, int asked) {
    return got_side > 0 && got_side <= static_cast<std::uint32_t>(asked) &&
           got_side + kSlack >= static_cast<std::uint32_t>(asked);
  };
  // The length must match exactly: 98 x 100 pixels need 32 + 39200 = 39232 bytes, so a file cut
  // short or with extra bytes is a miss.
  if (!near(pw, w) || !near(ph, h) || get32(head + 12) != static_cast<std::uint32_t>(hash(source)) ||
      got.bytes.size() != kHeader + static_cast<std::size_t>(pw) * ph * 4)
    return std::nullopt;
  raster r;
  r.w = static_cast<int>(pw);
  r.h = static_cast<int>(ph);
  r.format = get32(head + 8);
  // The header stays in front and the offset skips it, which saves copying the pixels. head points
  // into got.bytes, so its fields are read before this move.
  r.bytes = std::move(got.bytes);
  r.offset = kHeader;
  return r;
}

void raster_cache::keep(std::string_view source, int w, int h, const raster& pixels) {
  if (folder_.empty() || pixels.w <= 0 || pixels.h <= 0 || pixels.w > w || pixels.h > h ||
      pixels.w + kSlack < w || pixels.h + kSlack < h)
    return;
  char head[kHeader] = {};
  std::memcpy(head, kMagic, sizeof kMagic);
  put32(head + 16, static_cast<std::uint32_t>(pixels.w));
  put32(head + 20, static_cast<std::uint32_t>(pixels.h));
  put32(head + 24, pixels.format);
  put32(head + 28, static_cast<std::uint32_t>(hash(source)));
  const std::string_view pieces[] = {
      {head, kHeader},
      {static_cast<const char*>(pixels.pixels()),
       static_cast<std::size_t>(pixels.w) * static_cast<std::size_t>(pixels.h) * 4}};
  // Named by the size asked for, not the size made: pixels of 100 x 99 made for 100 x 100 are
  // found again under 100 x 100. Only a successful write can add a file, so only then is the
  // folder trimmed.
  if (durable_replace(files_, file_for(source, w, h), pieces)) trim();
}

void raster_cache::trim() {
  std::vector<std::pair<long long, std::string>> kept;
  for (const std::string& name : files_.list(folder_)) {
    if (!name.ends_with(kSuffix)) continue;
    const file_stat st = files_.identify(folder_ / name);
    if (st.state == file_state::found) kept.emplace_back(st.id.mtime_ns, name);
  }
  if (kept.size() <= kMaxFiles) return;
  // Orders by modification time, then name. Finding a file does not rewrite it, so the oldest
  // written go first, however recently used; of 66 files, the first two are removed.
  std::sort(kept.begin(), kept.end());
  for (std::size_t i = 0; i + kMaxFiles < kept.size(); ++i) files_.remove(folder_ / kept[i].second);
}

}  // namespace corevia::sdl
