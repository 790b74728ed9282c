#include "platform/web/web_reminders.h"

#include <algorithm>
#include <cmath>

#include "core/durable_replace.h"
#include "core/number_text.h"

namespace corevia::web {

namespace {

constexpr std::string_view kHeader = "corevia-web-reminders 1";

// Tabs separate fields and newlines records, so both are escaped.
void escape_into(std::string& out, std::string_view text) {
  for (const char c : text) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      default: out += c;
    }
  }
}

std::string unescape(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\' || i + 1 == text.size()) {
      out += text[i];
      continue;
    }
    switch (text[++i]) {
      case 't': out += '\t'; break;
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      default: out += text[i];
    }
  }
  return out;
}

std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  for (;;) {
    const std::size_t at = text.find(separator);
    parts.push_back(text.substr(0, at));
    if (at == std::string_view::npos) return parts;
    text.remove_prefix(at + 1);
  }
}

}  // namespace

web_reminders::web_reminders(file_system& files, std::filesystem::path folder)
    : files_(files), folder_(std::move(folder)) {}

void web_reminders::load() {
  const file_read f = files_.read(folder_ / kFileName);
  pending_ = f.state == file_state::found ? parse(f.bytes) : std::vector<reminder>{};
}

bool web_reminders::add(reminder r) {
  if (!std::isfinite(r.fire_time)) return true;
  if (std::find(pending_.begin(), pending_.end(), r) != pending_.end()) return true;
  pending_.push_back(std::move(r));
  if (pending_.size() > kMaxReminders) {
    std::stable_sort(pending_.begin(), pending_.end(),
                     [](const reminder& a, const reminder& b) { return a.fire_time > b.fire_time; });
    pending_.resize(kMaxReminders);
  }
  return save();
}

std::vector<reminder> web_reminders::take_due(date_time now) {
  std::vector<reminder> due;
  const auto is_due = [now](const reminder& r) { return r.fire_time <= now; };
  for (const reminder& r : pending_)
    if (is_due(r)) due.push_back(r);
  if (due.empty()) return due;
  std::erase_if(pending_, is_due);
  std::stable_sort(due.begin(), due.end(),
                   [](const reminder& a, const reminder& b) { return a.fire_time < b.fire_time; });
  save();
  return due;
}

std::string web_reminders::serialise(const std::vector<reminder>& list) {
  std::string out(kHeader);
  out += '\n';
  for (const reminder& r : list) {
    out += real_text(r.fire_time);
    for (const std::string* field : {&r.title, &r.message, &r.data}) {
      out += '\t';
      escape_into(out, *field);
    }
    out += '\n';
  }
  return out;
}

std::vector<reminder> web_reminders::parse(std::string_view text) {
  std::vector<reminder> list;
  const std::vector<std::string_view> lines = split(text, '\n');
  if (lines.empty() || lines.front() != kHeader) return list;
  for (std::size_t i = 1; i < lines.size() && list.size() < kMaxReminders; ++i) {
    const std::vector<std::string_view> fields = split(lines[i], '\t');
    if (fields.size() != 4) continue;
    const std::optional<double> t = parse_real(fields[0]);
    if (!t) continue;
    list.push_back({*t, unescape(fields[1]), unescape(fields[2]), unescape(fields[3])});
  }
  return list;
}

bool web_reminders::save() { return durable_replace(files_, folder_ / kFileName, serialise(pending_)); }

}  // namespace corevia::web
