/*
 * Gives roles their printed names and sorts the tail of a node list by position.
 */
#include "platform/semantics.h"

#include <algorithm>

namespace corevia {

std::string_view semantic_role_name(semantic_role role) {
  switch (role) {
    case semantic_role::heading: return "heading";
    case semantic_role::text: return "text";
    case semantic_role::cell: return "cell";
    case semantic_role::button: return "button";
    case semantic_role::toggle: return "toggle";
  }
  return "text";
}

void semantics_list::reading_order_from(std::size_t from) {
  if (from >= nodes_.size()) return;
  std::stable_sort(nodes_.begin() + static_cast<std::ptrdiff_t>(from), nodes_.end(),
                   [](const semantic_node& a, const semantic_node& b) {
                     // Tops are compared exactly, so a node at top 10 precedes one at top 10.5
                     // however far right it lies; left decides only between equal tops.
                     if (a.bounds.top != b.bounds.top) return a.bounds.top < b.bounds.top;
                     return a.bounds.left < b.bounds.left;
                   });
}

}  // namespace corevia
