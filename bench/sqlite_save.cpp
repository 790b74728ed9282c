// What an expert's store costs for a set save: SQLite (WAL,
// synchronous=FULL, the connection kept open) holding the same days as the
// save file, beside the C durable replace of the save file's bytes (the
// floor under any store that keeps an INI file, durable_replace.c), in a
// process of its own: the first save of the session (the connection opened
// for it), then later ones, the two taking turns.
//
//   corevia-sqlite-save prepare DAYS DIR   the database and the file at DAYS days
//   corevia-sqlite-save run DIR [ROUNDS]   one session; one JSON line
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "durable_replace.h"
#include "fixture.h"

namespace {

using namespace corevia;
using clock_type = std::chrono::steady_clock;
constexpr double kSetSize = 15;

double since_us(clock_type::time_point t0) {
  return std::chrono::duration<double, std::micro>(clock_type::now() - t0).count();
}

std::string file_text(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

bool exec(sqlite3* db, const char* sql) {
  char* error = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &error) == SQLITE_OK) return true;
  std::fprintf(stderr, "sqlite: %s: %s\n", sql, error ? error : "?");
  sqlite3_free(error);
  return false;
}

// The expert's store: the totals in a table, the day log in another, one
// row a day; WAL with synchronous=FULL, so a commit is on the disk.
sqlite3* open_db(const std::filesystem::path& file) {
  sqlite3* db = nullptr;
  if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) return nullptr;
  if (!exec(db, "PRAGMA journal_mode=WAL") || !exec(db, "PRAGMA synchronous=FULL")) {
    sqlite3_close(db);
    return nullptr;
  }
  return db;
}

bool make_db(const std::filesystem::path& file, int days) {
  std::filesystem::remove(file);
  sqlite3* db = open_db(file);
  if (!db) return false;
  bool ok = exec(db, "CREATE TABLE save1(key TEXT PRIMARY KEY, value REAL)") &&
            exec(db, "CREATE TABLE log(day INTEGER PRIMARY KEY, date TEXT, total INTEGER)") &&
            exec(db, "BEGIN");
  long long total = 0;
  sqlite3_stmt* row = nullptr;
  ok = ok && sqlite3_prepare_v2(db, "INSERT INTO log VALUES(?, ?, ?)", -1, &row, nullptr) == SQLITE_OK;
  for (int k = 0; ok && k < days; ++k) {
    const int done = 30 + (k * 7) % 70;  // as fixture.cpp
    total += done;
    const std::string date = std::to_string(1 + k % 28) + "/" + std::to_string(1 + k % 12) + "/2026";
    sqlite3_bind_int(row, 1, k);
    sqlite3_bind_text(row, 2, date.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int(row, 3, done);
    ok = sqlite3_step(row) == SQLITE_DONE && sqlite3_reset(row) == SQLITE_OK;
  }
  sqlite3_finalize(row);
  const std::string totals = "INSERT INTO save1 VALUES('Firsttime', 0), ('Progress', 111), ('Total', " +
                             std::to_string(total) + "), ('Day', " + std::to_string(days) +
                             "), ('Nextworkout', 46087.77)";
  ok = ok && exec(db, totals.c_str()) && exec(db, "COMMIT") && exec(db, "PRAGMA wal_checkpoint(TRUNCATE)");
  sqlite3_close(db);
  return ok;
}

// One set save: read Total, write Total + n, in one transaction.
bool sqlite_set_save(sqlite3* db) {
  sqlite3_stmt* read = nullptr;
  sqlite3_stmt* write = nullptr;
  bool ok = exec(db, "BEGIN IMMEDIATE") &&
            sqlite3_prepare_v2(db, "SELECT value FROM save1 WHERE key = 'Total'", -1, &read, nullptr) == SQLITE_OK &&
            sqlite3_step(read) == SQLITE_ROW;
  const double total = ok ? sqlite3_column_double(read, 0) : 0;
  ok = ok && sqlite3_prepare_v2(db, "UPDATE save1 SET value = ? WHERE key = 'Total'", -1, &write, nullptr) == SQLITE_OK;
  if (ok) sqlite3_bind_double(write, 1, total + kSetSize);
  ok = ok && sqlite3_step(write) == SQLITE_DONE;
  sqlite3_finalize(read);
  sqlite3_finalize(write);
  return exec(db, ok ? "COMMIT" : "ROLLBACK") && ok;
}

int prepare(int days, const std::filesystem::path& dir) {
  std::filesystem::remove_all(dir);
  for (const char* part : {"floor", "sqlite"}) std::filesystem::create_directories(dir / part);
  std::ofstream(dir / "floor" / "savedata.ini", std::ios::binary) << bench::save_text(days);
  return make_db(dir / "sqlite" / "save.db", days) ? 0 : 1;
}

int run(const std::filesystem::path& dir, int rounds) {
  // The floor writes the save file's bytes, as a set save would leave them.
  const std::string bytes = file_text(dir / "floor" / "savedata.ini");
  const std::string floor_dir = (dir / "floor").string();
  const auto floor = [&] {
    const auto t = clock_type::now();
    const bool ok = durable_replace(floor_dir.c_str(), "savedata.ini.tmp", "savedata.ini", bytes.data(), bytes.size()) == 0;
    return ok ? since_us(t) : -1.0;
  };
  auto t0 = clock_type::now();
  sqlite3* db = open_db(dir / "sqlite" / "save.db");
  const bool sqlite_ok = db && sqlite_set_save(db);
  const double sqlite_first_us = since_us(t0);
  if (!sqlite_ok) return std::fprintf(stderr, "the SQLite save failed\n"), 1;
  const double floor_first_us = floor();

  std::vector<double> floor_later, sqlite_later;
  for (int i = 0; i < rounds; ++i) {
    const auto sqlite_save = [&] {
      const auto t = clock_type::now();
      const bool ok = sqlite_set_save(db);
      sqlite_later.push_back(ok ? since_us(t) : -1.0);
    };
    if (i % 2) sqlite_save(), floor_later.push_back(floor());
    else floor_later.push_back(floor()), sqlite_save();
  }
  sqlite3_close(db);
  if (floor_first_us < 0 || std::count(floor_later.begin(), floor_later.end(), -1.0) ||
      std::count(sqlite_later.begin(), sqlite_later.end(), -1.0))
    return std::fprintf(stderr, "a write failed\n"), 1;
  std::printf("{\"bytes\":%zu,\"sqlite_first_us\":%.1f,\"floor_first_us\":%.1f,"
              "\"sqlite_later_us\":%.1f,\"floor_later_us\":%.1f}\n",
              bytes.size(), sqlite_first_us, floor_first_us, median(sqlite_later), median(floor_later));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "prepare" && argc == 4) return prepare(std::atoi(argv[2]), argv[3]);
  if (mode == "run" && (argc == 3 || argc == 4)) return run(argv[2], argc == 4 ? std::atoi(argv[3]) : 7);
  std::fprintf(stderr, "usage: corevia-sqlite-save prepare DAYS DIR | run DIR [ROUNDS]\n");
  return 2;
}
