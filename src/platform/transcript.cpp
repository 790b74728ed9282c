/*
 * Turns a frame's drawing commands, its semantic nodes and the save file into plain text, one line
 * per command or node. Texts and node names go through json_string, so a line break inside one
 * becomes an escape and cannot split its line.
 */
#include "platform/transcript.h"

#include <cstdio>

#include "core/number_text.h"

namespace corevia {

std::string json_string(std::string_view text) {
  std::string out = "\"";
  for (const char ch : text) {
    // Where char is signed, a UTF-8 byte such as 0xC3 would be negative and pass the c < 0x20 test
    // below; unsigned, it is copied unchanged.
    const auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20 || c == 0x7f) {
          char buffer[8];
          std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
          out += buffer;
        } else {
          out += ch;
        }
    }
  }
  out += '"';
  return out;
}

std::string draw_text(const display_list& frame) {
  std::string out;
  for (const draw_command& c : frame.commands()) {
    if (c.what == draw_command::kind::text) {
      const text_command& t = c.text;
      // Exactly "#RRGGBB" and its terminator: each channel must stay within two hex digits.
      char ink[8];
      std::snprintf(ink, sizeof ink, "#%02X%02X%02X", t.ink.r, t.ink.g, t.ink.b);
      out.append("text ").append(font_slot_name(t.slot)).append(1, ' ');
      out.append(t.align == text_align::left ? "left" : "center").append(1, ' ').append(ink);
      out.append(1, ' ').append(real_text(t.x)).append(1, ' ').append(real_text(t.y));
      out.append(1, ' ').append(json_string(t.text)).append(1, '\n');
    } else if (c.what == draw_command::kind::ring) {
      const ring_command& r = c.ring;
      out.append("ring");
      for (const double v : {r.left, r.top, r.right, r.bottom}) out.append(1, ' ').append(real_text(v));
      out.append(1, '\n');
    } else {
      const image_command& i = c.image;
      out.append("image ").append(i.name).append(1, ' ').append(std::to_string(i.frame));
      out.append(1, ' ').append(real_text(i.x)).append(1, ' ').append(real_text(i.y)).append(1, '\n');
    }
  }
  return out;
}

std::string semantics_text(const semantics_list& said) {
  std::string out;
  for (const semantic_node& n : said.nodes()) {
    out.append("semantics ").append(semantic_role_name(n.role)).append(1, ' ');
    // The detail column is filled for every role, with "-" where there is none, so the bounds
    // start at the same field on each line.
    if (n.role == semantic_role::cell)
      out.append(std::to_string(n.row));
    else if (n.role == semantic_role::toggle)
      out.append(n.pressed ? "on" : "off");
    else
      out.append(1, '-');
    for (const double v : {n.bounds.left, n.bounds.top, n.bounds.right, n.bounds.bottom})
      out.append(1, ' ').append(real_text(v));
    out.append(1, ' ').append(json_string(n.name)).append(1, '\n');
  }
  return out;
}

std::string save_text(const file_read& file) {
  if (file.state == file_state::missing) return "--- savedata.ini (none)\n";
  if (file.state == file_state::unreadable) return "--- savedata.ini (unreadable)\n";
  const std::string& bytes = file.bytes;
  std::string out = "--- savedata.ini\n" + bytes;
  // Bytes "a=1" get a line break so that the closing marker stands on its own line; an empty file
  // gives just the two markers.
  if (!bytes.empty() && bytes.back() != '\n') out += '\n';
  out += "---\n";
  return out;
}

}  // namespace corevia
