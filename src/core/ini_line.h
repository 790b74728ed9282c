// The syntax of one INI line, as the document reads and writes it: blanks,
// names without regard to ASCII case, section headers, key lines, quoted
// values and a note after a number.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace corevia::ini_line {

inline constexpr std::string_view kBom = "\xEF\xBB\xBF";

inline bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

inline std::string_view trim(std::string_view s) {
  while (!s.empty() && is_blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_blank(s.back())) s.remove_suffix(1);
  return s;
}

inline char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

inline std::string lower_case(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = lower(c);
  return out;
}

inline bool same_name(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (lower(a[i]) != lower(b[i])) return false;
  return true;
}

// The name of a section header line, or nullopt for any other line.
inline std::optional<std::string_view> header_name(std::string_view content) {
  content = trim(content);
  if (content.empty() || content.front() != '[') return std::nullopt;
  const std::size_t close = content.find(']');
  if (close == std::string_view::npos) return std::nullopt;
  return trim(content.substr(1, close - 1));
}

struct key_line {
  std::string_view key;
  std::size_t value_at;  // where the value starts in the line
};

// A "key = value" line; comments, odd lines and empty keys are not.
inline std::optional<key_line> parse_key_line(std::string_view text) {
  const std::string_view content = trim(text);
  if (content.empty() || content.front() == ';' || content.front() == '#') return std::nullopt;
  const std::size_t eq = text.find('=');
  if (eq == std::string_view::npos) return std::nullopt;
  const std::string_view key = trim(text.substr(0, eq));
  if (key.empty()) return std::nullopt;
  std::size_t value_at = eq + 1;
  while (value_at < text.size() && (text[value_at] == ' ' || text[value_at] == '\t')) ++value_at;
  return key_line{key, value_at};
}

inline bool is_quoted(std::string_view raw) { return raw.size() >= 2 && raw.front() == '"' && raw.back() == '"'; }

// A number's text and a "; comment" after it, as other writers leave them.
struct number_and_note {
  std::string_view number, note;  // note: from the blank before ';' on
};
inline number_and_note split_note(std::string_view raw) {
  for (std::size_t i = 1; i < raw.size(); ++i) {
    if (raw[i] != ';' || !is_blank(raw[i - 1])) continue;
    std::size_t start = i;
    while (start > 0 && is_blank(raw[start - 1])) --start;
    return {trim(raw.substr(0, start)), raw.substr(start)};
  }
  return {raw, {}};
}

inline bool needs_quotes(std::string_view v) {
  if (v.empty()) return false;
  if (v.front() == '"' || trim(v).size() != v.size()) return true;
  for (char c : v)
    if (c == '\n' || c == '\r' || c == '\\') return true;
  return false;
}

// A key that is a whole number of up to 18 digits, as a log's are; else -1.
inline long long whole_key(std::string_view key) {
  if (key.empty() || key.size() > 18) return -1;
  long long v = 0;
  for (char c : key) {
    if (c < '0' || c > '9') return -1;
    v = v * 10 + (c - '0');
  }
  return v;
}

inline bool looks_numeric(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E'))
      return false;
  return true;
}

}  // namespace corevia::ini_line
