// Keeps the app's saves going to the page's store by itself. The save
// store retries what the device refused only when a screen opens it; on the
// web the page may sit on the day-done screen, be hidden or be closed while
// a save waits. So the page's answers, a timer and the page going away each
// give the kept writes another try here.
//
// Supports: the store's kept writes let through as soon as the page says a
// flush is stored (its second, transaction-free step succeeds then); tries
// on the page's timer while anything waits, backing off from 1 s to 15 s;
// one last try when the page is hidden or closed; holding the app's frames
// while a flush is out or the store is being opened again (at most
// kHoldMs), so a screen that tells whether a
// save was stored shows the answer of that save's own transaction. Does
// not: talk to IndexedDB (web_file_system and the page do).
#pragma once

#include <functional>

#include "runtimes/web/web_files.h"

namespace corevia::web {

class save_keeper {
 public:
  static constexpr double kHoldMs = 1500;
  static constexpr double kFirstRetryMs = 1000;
  static constexpr double kLastRetryMs = 15000;

  // `retry` tries the store's kept writes now (true when none are left);
  // `waiting` says whether the store keeps any; `last` is the app's own
  // last save as it ends (what still fails is kept for the next launch).
  save_keeper(web_file_system& files, std::function<bool()> retry, std::function<bool()> waiting,
              std::function<bool()> last);

  // The page's store is open again: everything goes to it once more.
  void reset();
  // The page's answer for a flush.
  void flushed(long long ticket, bool stored);
  // The page's timer, also while it is hidden.
  void tick(double now_ms);
  // The page is hidden or closing: the app's last save, at once.
  void last_try();
  // Whether the app's frames wait for a flush's answer now.
  bool hold(double now_ms);
  // Something is not yet in the page's store.
  bool pending() const;

 private:
  web_file_system& files_;
  std::function<bool()> retry_, waiting_, last_;
  double hold_since_ = -1;
  double next_try_ = -1, gap_ = kFirstRetryMs;
};

}  // namespace corevia::web
