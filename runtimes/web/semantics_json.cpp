/*
 * Builds the JSON text in one pass over the nodes, appending to a single string; names go through
 * json_string and bounds through real_text.
 */
#include "runtimes/web/semantics_json.h"

#include "core/number_text.h"
#include "platform/transcript.h"

namespace corevia::web {

std::string semantics_json(const semantics_list& said) {
  std::string out = "[";
  for (const semantic_node& n : said.nodes()) {
    // Before the first node the string is just the opening bracket, so anything longer means a
    // node precedes and a comma is due.
    if (out.size() > 1) out += ',';
    out.append("{\"r\":\"").append(semantic_role_name(n.role)).append("\",\"n\":");
    out.append(json_string(n.name)).append(",\"b\":[");
    out.append(real_text(n.bounds.left)).append(1, ',').append(real_text(n.bounds.top)).append(1, ',');
    out.append(real_text(n.bounds.right)).append(1, ',').append(real_text(n.bounds.bottom)).append(1, ']');
    if (n.role == semantic_role::toggle) out.append(n.pressed ? ",\"p\":true" : ",\"p\":false");
    if (n.role == semantic_role::cell) out.append(",\"w\":").append(std::to_string(n.row));
    out += '}';
  }
  out += ']';
  return out;
}

}  // namespace corevia::web
