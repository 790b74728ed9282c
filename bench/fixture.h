// Save files of a given number of training days, made on the spot so no
// large file is kept in the repository.
#pragma once

#include <array>
#include <filesystem>
#include <string>

namespace corevia::bench {

inline constexpr std::array<int, 4> kDayCounts{0, 1000, 10000, 100000};

// The text of savedata.ini after `days` training days, one every other day.
std::string save_text(int days);

// Where the benches keep their files: $COREVIA_BENCH_DIR, else a folder in
// the temporary directory. It must be on the disk being measured (not tmpfs).
std::filesystem::path bench_root();

// A fresh folder `name` under bench_root() holding the save file of `days`.
std::filesystem::path fresh_fixture(const std::string& name, int days);

}  // namespace corevia::bench
