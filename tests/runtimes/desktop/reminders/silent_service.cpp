// A notification service that takes the bus name and never answers: it
// owns org.freedesktop.Notifications on the session bus, then drops every
// message that comes to it.
#include <gio/gio.h>
#include <unistd.h>

#include <cstdio>

int main() {
  GError* error = nullptr;
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  if (!bus) {
    std::fprintf(stderr, "no bus: %s\n", error->message);
    return 1;
  }
  GVariant* reply = g_dbus_connection_call_sync(
      bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
      g_variant_new("(su)", "org.freedesktop.Notifications", 4u /* do not queue */), G_VARIANT_TYPE("(u)"),
      G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, &error);
  if (!reply) {
    std::fprintf(stderr, "no name: %s\n", error->message);
    return 1;
  }
  // Dropped before GDBus could answer "unknown method" itself.
  g_dbus_connection_add_filter(
      bus, [](GDBusConnection*, GDBusMessage* m, gboolean incoming, gpointer) -> GDBusMessage* {
        if (!incoming) return m;
        g_object_unref(m);
        return nullptr;
      },
      nullptr, nullptr);
  guint32 got = 0;
  g_variant_get(reply, "(u)", &got);
  if (got != 1) return 1;  // not the primary owner
  std::puts("owned");
  std::fflush(stdout);
  for (;;) ::pause();
}
