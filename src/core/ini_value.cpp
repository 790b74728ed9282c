// Values as other INI writers quote them: a value that needs quotes is
// written between them with its backslash escapes.
#include "core/ini_document.h"

#include "core/ini_line.h"

namespace corevia {

using namespace ini_line;

std::string quote_ini_value(std::string_view value, bool always) {
  if (!always && !needs_quotes(value)) return std::string(value);
  std::string out = "\"";
  for (char c : value) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      default: out += c;
    }
  }
  out += '"';
  return out;
}

std::string unquote_ini_value(std::string_view raw) {
  if (!is_quoted(raw)) return std::string(raw);
  std::string out;
  out.reserve(raw.size());
  for (std::size_t i = 1; i + 1 < raw.size(); ++i) {
    char c = raw[i];
    if (c == '\\' && i + 2 < raw.size()) {
      const char n = raw[++i];
      c = n == 'n' ? '\n' : n == 'r' ? '\r' : n;
    }
    out += c;
  }
  return out;
}

}  // namespace corevia
