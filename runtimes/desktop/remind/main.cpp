// corevia-remind: delivers Corevia's workout reminders while Corevia is
// closed, through the desktop's notification service (libnotify), and
// arranges its own next start (wake_up.h).
//
//   corevia-remind          deliver what is due, arrange the next start;
//                           then listen for a click on the notification
//   corevia-remind --arm    only arrange the next start (after Corevia
//                           added a reminder)
//   corevia-remind --wait   deliver, then keep waiting for each next due
//                           time until nothing is pending (the autostart
//                           entry's way, where no systemd user manager runs)
//   corevia-remind --once   deliver and arrange, then exit at once
//   corevia-remind --for-app
//                           deliver for the running Corevia, whose data
//                           folder lock is this program's descriptor 3
//   corevia-remind --notice TEXT
//                           show TEXT as a passing notification, whose
//                           click opens Corevia (Corevia's "Rest is over"
//                           while it is behind another window), and exit
//                           when it closes; nothing else is done
//
// Without a systemd user manager, the first two go on as --wait, one such
// waiter per user. While Corevia runs it holds its data folder's lock
// (folder_lock) and delivers through --for-app; any other corevia-remind
// then leaves reminders.txt alone and only arranges the next start. A click
// opens Corevia, the program beside this one (a running one comes to the
// front), heard while the notification lives, in the history too, for a
// day at most. Exit status 0, or 1 when a delivery failed under --once or a
// notice was not shown, 2 on a bad argument.
#include <glib-unix.h>
#include <libnotify/notify.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "core/date_time.h"
#include "runtimes/desktop/reminders/child_process.h"
#include "runtimes/desktop/reminders/data_folder.h"
#include "runtimes/desktop/reminders/reminder_delivery.h"
#include "runtimes/desktop/reminders/reminder_handoff.h"
#include "runtimes/desktop/reminders/reminder_lock.h"
#include "runtimes/desktop/reminders/shown_reminders.h"
#include "runtimes/common/posix/posix_file_system.h"
#include "runtimes/desktop/reminders/wake_up.h"
#include "runtimes/common/posix/assets.h"
#include "runtimes/common/posix/folder_lock.h"
#include "runtimes/common/posix/system_clock.h"

namespace {

using namespace corevia;
using namespace corevia::desktop;

// How long a shown notification is listened to for a click, at most: it
// may be clicked from the service's history long after it left the
// screen, and some services need its sender alive for that.
constexpr unsigned kClickWindowSeconds = 24 * 60 * 60;
// NotificationClosed's reason for one that timed out: it may live on in the history.
constexpr int kClosedExpired = 1;
// A waiter looks at the book at least this often, so a reminder added by
// Corevia or a changed clock is noticed (a minute: desktop.cmake).
constexpr unsigned kRecheckSeconds = COREVIA_REMIND_RECHECK_SECONDS;
// The identifier of Corevia's desktop entry and icon.
constexpr const char* kAppId = "com.example.Corevia";

enum class mode { deliver, arm, wait, once, notice, for_app };

struct remind_state {
  std::filesystem::path folder, program;
  posix_file_system files;
  std::unique_ptr<wake_up> waker;
  bool waiting = false;  // this process is the waiter
  std::unique_ptr<reminder_lock> wait_lock;
  GMainLoop* loop = nullptr;
  guint recheck = 0;
  int open_notifications = 0;
  std::vector<guint32> shown_ids;  // the service's ids of what this process showed
  std::filesystem::path icon;
  // After a failed delivery, none is tried before this time.
  date_time retry_at = 0;
  // Delivering under the running Corevia's folder lock.
  bool for_app = false;
  // Shown but still in the book (a full disk).
  shown_reminders shown{shown_reminders::default_file()};
  bool kept = false;
};

remind_state* state = nullptr;

gboolean on_click_window_over(gpointer);

void open_corevia() {
  const std::filesystem::path corevia = state->program.parent_path() / "corevia";
  child_launcher launcher;
  if (launcher.launch(corevia, {}) < 0)
    std::fprintf(stderr, "corevia-remind: cannot start %s\n", corevia.c_str());
}

void maybe_quit() {
  if (!state->waiting && state->open_notifications == 0) g_main_loop_quit(state->loop);
}

// The click itself is heard from the bus (on_action_invoked): libnotify
// forgets a notification's id once it has timed out, while it may still be
// clicked from the history.
void on_default_action(NotifyNotification* n, char* /*action*/, gpointer /*data*/) {
  notify_notification_close(n, nullptr);
}

void on_action_invoked(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                       GVariant* parameters, gpointer) {
  guint32 id = 0;
  const gchar* action = nullptr;
  g_variant_get(parameters, "(u&s)", &id, &action);
  if (std::string_view(action) != "default" ||
      std::find(state->shown_ids.begin(), state->shown_ids.end(), id) == state->shown_ids.end())
    return;
  open_corevia();
}

void listen_to_notifications();

// Notes the service's id of a notification just shown, for its click.
void note_shown(NotifyNotification* n) {
  listen_to_notifications();
  gint id = 0;
  g_object_get(G_OBJECT(n), "id", &id, nullptr);
  if (id > 0) state->shown_ids.push_back(static_cast<guint32>(id));
}

void on_closed(NotifyNotification* n, gpointer transient) {
  // Timed out, a reminder stays clickable in the history: still listened
  // to, until the service itself goes.
  if (!transient && notify_notification_get_closed_reason(n) == kClosedExpired) return;
  state->open_notifications = std::max(0, state->open_notifications - 1);
  g_object_unref(G_OBJECT(n));
  maybe_quit();
}

// Shows a notification whose click opens Corevia; true once the service
// took it. It is then kept until the service says it closed, to hear a
// click. A transient one (a notice of the moment) stays out of the
// desktop's history.
bool show_notification(const char* title, const char* body, const char* category, bool transient) {
  NotifyNotification* n = notify_notification_new(title, body, state->icon.empty() ? nullptr : state->icon.c_str());
  if (!n) return false;
  notify_notification_set_hint(n, "desktop-entry", g_variant_new_string(kAppId));
  if (transient) notify_notification_set_hint(n, "transient", g_variant_new_boolean(TRUE));
  notify_notification_set_category(n, category);
  notify_notification_add_action(n, "default", "Open Corevia",
                                 NOTIFY_ACTION_CALLBACK(on_default_action), nullptr, nullptr);
  GError* error = nullptr;
  const bool taken = notify_notification_show(n, &error);
  if (error) {
    std::fprintf(stderr, "corevia-remind: %s not shown: %s\n", transient ? "notice" : "reminder", error->message);
    g_error_free(error);
  }
  if (!taken) {
    g_object_unref(G_OBJECT(n));
    return false;
  }
  ++state->open_notifications;
  note_shown(n);
  g_signal_connect(n, "closed", G_CALLBACK(on_closed), transient ? GINT_TO_POINTER(1) : nullptr);
  return true;
}

class libnotify_notifier final : public reminder_notifier {
 public:
  bool show(const reminder& r, std::size_t /*count*/) override {
    // Services that take markup in the body would read a < or an & in a
    // saying as markup; the saying is plain text.
    gchar* body = g_markup_escape_text(r.message.c_str(), -1);
    const bool shown = show_notification(r.title.c_str(), body, "x-corevia.reminder", false);
    g_free(body);
    if (!shown) {
      // A fresh connection for the retry: the service may come back as a
      // new process.
      notify_uninit();
      notify_init("Corevia");
    }
    return shown;
  }
};

// "Rest is over" and the like: a click brings Corevia forward, as a
// reminder's does.
bool show_notice(const char* text) { return show_notification(text, nullptr, "x-corevia.rest", true); }

// The notification service went away (or another took its place): what it
// showed is gone with it.
void on_service_vanished(GDBusConnection*, const gchar*, gpointer) {
  state->open_notifications = 0;
  maybe_quit();
}

// Listens for clicks while a notification lives: until it closes, the
// service goes, or the click window is over.
void listen_to_notifications() {
  static bool listening = false;
  if (std::exchange(listening, true)) return;
  if (GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr))
    g_dbus_connection_signal_subscribe(bus, nullptr, "org.freedesktop.Notifications", "ActionInvoked",
                                       "/org/freedesktop/Notifications", nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
                                       on_action_invoked, nullptr, nullptr);
  g_bus_watch_name(G_BUS_TYPE_SESSION, "org.freedesktop.Notifications", G_BUS_NAME_WATCHER_FLAGS_NONE,
                   nullptr, on_service_vanished, nullptr, nullptr);
  g_timeout_add_seconds(kClickWindowSeconds, on_click_window_over, nullptr);
}

// Arranges the next start for the book as it is now.
void arm() {
  // Read under the arm lock: the last to arm saw the latest book.
  const reminder_lock lock(state->folder, reminder_lock_kind::arm, 15'000);
  state->waker->arm(desktop::next_wake(state->files, state->folder, local_now(), &state->shown));
}

// One round: deliver what is due, arrange the next start. False when a
// delivery failed.
bool round() {
  bool ok = true;
  if (local_now() >= state->retry_at) {
    // While Corevia runs, delivering is its own. Its lock is taken only
    // until this process holds the delivery lock, which keeps Corevia's
    // own helper from showing the same reminders: a notification service
    // slow to answer must not keep Corevia from starting.
    folder_lock app;
    const bool may_change =
        state->for_app || app.take(state->folder) == folder_lock::outcome::held;
    const reminder_lock lock(state->folder, reminder_lock_kind::deliver, 0);
    app = folder_lock{};
    // Another one delivering right now takes everything due; Corevia's
    // helper says so, and Corevia looks again later.
    if (state->for_app && !lock.held()) ok = false;
    if (may_change && lock.held()) {
      libnotify_notifier notifier;
      const delivery d = deliver_due(state->files, state->folder, notifier, local_now(), &state->shown);
      ok = !d.failed;
      if (d.kept > 0) {
        state->kept = true;
        std::fprintf(stderr, "corevia-remind: %zu shown reminder(s) could not leave %s; not shown again today\n",
                     d.kept, std::string(reminder_book::kFileName).c_str());
      }
      if (d.failed) state->retry_at = add_days(local_now(), kRetryMinutes / (24 * 60));
    }
  }
  arm();
  return ok;
}

// Seconds until the waiter looks again.
unsigned seconds_to_next() {
  const std::optional<date_time> next =
      desktop::next_wake(state->files, state->folder, local_now(), &state->shown);
  if (!next) return 0;
  const double seconds = (*next - local_now()) * 86400.0;
  return static_cast<unsigned>(std::clamp(std::ceil(seconds), 1.0, double(kRecheckSeconds)));
}

gboolean on_recheck(gpointer) {
  state->recheck = 0;
  round();
  const unsigned next = seconds_to_next();
  if (next == 0) {
    // Nothing pending: the waiter is done once no notification is open.
    state->waiting = false;
    maybe_quit();
    return G_SOURCE_REMOVE;
  }
  state->recheck = g_timeout_add_seconds(next, on_recheck, nullptr);
  return G_SOURCE_REMOVE;
}

gboolean on_click_window_over(gpointer) {
  state->open_notifications = 0;
  maybe_quit();
  return G_SOURCE_REMOVE;
}

gboolean on_terminate(gpointer) {
  g_main_loop_quit(state->loop);
  return G_SOURCE_REMOVE;
}

// Takes over the running Corevia's folder lock, handed in as descriptor 3:
// the same open lock, so taking it again succeeds at once. Anything else
// there is refused.
bool adopt_app_lock() {
  const int fd = child_launcher::kInheritedFd;
  if (::fcntl(fd, F_SETFD, FD_CLOEXEC) != 0) return false;
  struct stat held {}, named {};
  const std::filesystem::path file = state->folder / folder_lock::kFileName;
  if (::fstat(fd, &held) != 0 || ::stat(file.c_str(), &named) != 0 || held.st_dev != named.st_dev ||
      held.st_ino != named.st_ino)
    return false;
  return ::flock(fd, LOCK_EX | LOCK_NB) == 0;
}

// Becomes the waiter unless another one runs.
bool become_waiter() {
  // Taken once: a second open-file-description lock would conflict with
  // this process's own first one.
  if (state->waiting) return true;
  state->wait_lock = std::make_unique<reminder_lock>(state->folder, reminder_lock_kind::wait, 0);
  state->waiting = state->wait_lock->held();
  return state->waiting;
}

// The main loop, ended by a terminating signal.
void start_loop() {
  notify_init("Corevia");
  state->loop = g_main_loop_new(nullptr, FALSE);
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) g_unix_signal_add(signal, on_terminate, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
  mode m = mode::deliver;
  const std::string_view first = argc > 1 ? argv[1] : "";
  if (argc == 3 && first == "--notice") m = mode::notice;
  else if (argc == 2 && first == "--arm") m = mode::arm;
  else if (argc == 2 && first == "--wait") m = mode::wait;
  else if (argc == 2 && first == "--once") m = mode::once;
  else if (argc == 2 && first == "--for-app") m = mode::for_app;
  else if (argc != 1) {
    std::fprintf(stderr, "usage: corevia-remind [--arm | --wait | --once | --for-app | --notice TEXT]\n");
    return 2;
  }

  remind_state s;
  state = &s;
  s.shown.load(local_now());
  s.folder = data_folder();
  s.program = own_executable();
  const session_paths session = session_paths_from_environment();
  s.waker = std::make_unique<wake_up>(session, s.program);
  const std::filesystem::path icon = asset_folder() / "images" / "icon-0.svg";
  std::error_code ec;
  if (std::filesystem::is_regular_file(icon, ec)) s.icon = icon;

  if (m == mode::notice) {
    start_loop();
    const bool shown = show_notice(argv[2]);
    if (shown) g_main_loop_run(s.loop);
    g_main_loop_unref(s.loop);
    notify_uninit();
    return shown ? 0 : 1;
  }

  if (m == mode::arm) {
    arm();
    // Where no user manager runs, someone must wait for the time.
    if (user_manager_runs(session) || !become_waiter()) return 0;
    m = mode::wait;
  }

  start_loop();
  if (m == mode::for_app) {
    s.for_app = adopt_app_lock();
    if (!s.for_app) {
      std::fprintf(stderr, "corevia-remind: --for-app without Corevia's folder lock\n");
      return 2;
    }
  }
  const bool delivered = round();
  int status = 0;
  if (m == mode::for_app) {
    // Corevia's lock goes back before any waiting for a click.
    ::close(child_launcher::kInheritedFd);
    s.for_app = false;
    status = !delivered ? 1 : s.kept ? reminder_handoff::kKeptStatus : 0;
    if (s.open_notifications > 0) g_main_loop_run(s.loop);
  } else if (m == mode::once) {
    status = delivered ? 0 : 1;
  } else {
    if (m == mode::wait || !user_manager_runs(session)) become_waiter();
    if (s.waiting) {
      if (const unsigned next = seconds_to_next(); next > 0)
        s.recheck = g_timeout_add_seconds(next, on_recheck, nullptr);
      else
        s.waiting = false;
    }
    if (s.waiting || s.open_notifications > 0) g_main_loop_run(s.loop);
  }
  g_main_loop_unref(s.loop);
  notify_uninit();
  return status;
}
