// What a frame shows, in terms a person uses: its texts in reading order
// and the actions a press can take there, each with a name, a role and its
// bounds. Built beside the display list every frame, for screen readers
// and for moving over the actions with the keyboard alone.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace corevia {

struct canvas_rect {
  double left = 0, top = 0, right = 0, bottom = 0;
  friend bool operator==(const canvas_rect&, const canvas_rect&) = default;
};

// heading: a screen title; text: any other text; cell: one text of a
// table row; button: an action; toggle: a choice that can be the marked one.
enum class semantic_role : std::uint8_t { heading, text, cell, button, toggle };

std::string_view semantic_role_name(semantic_role role);

struct semantic_node {
  semantic_role role = semantic_role::text;
  std::string name;  // the text shown, or what the action does
  canvas_rect bounds;
  bool pressed = false;   // a toggle: it is the marked choice
  int row = 0;            // a cell: its table row, from 1
  double x = 0, y = 0;    // an action: where its press lands
  bool is_action() const { return role == semantic_role::button || role == semantic_role::toggle; }
  friend bool operator==(const semantic_node&, const semantic_node&) = default;
};

class semantics_list {
 public:
  void clear() { nodes_.clear(); }
  semantic_node& add() { return nodes_.emplace_back(); }
  const std::vector<semantic_node>& nodes() const { return nodes_; }
  std::vector<semantic_node>& nodes() { return nodes_; }
  std::size_t size() const { return nodes_.size(); }
  friend bool operator==(const semantics_list&, const semantics_list&) = default;

  // Puts nodes [from, end) in reading order: top to bottom, then left to
  // right; nodes that start on one line keep their order.
  void reading_order_from(std::size_t from);

 private:
  std::vector<semantic_node> nodes_;
};

}  // namespace corevia
