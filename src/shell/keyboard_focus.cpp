/*
 * Keeps the focus as an index among the action nodes of the last drawn semantics, and looks the
 * node up again at each use. Nodes that aren't actions are skipped in the count.
 */
#include "shell/keyboard_focus.h"

namespace corevia {

namespace {

int action_count(const semantics_list& said) {
  int n = 0;
  for (const semantic_node& node : said.nodes()) n += node.is_action();
  return n;
}

const semantic_node* action_at(const semantics_list& said, int index) {
  for (const semantic_node& node : said.nodes())
    if (node.is_action() && index-- == 0) return &node;
  return nullptr;
}

// A screen is told by its actions: another screen has other ones.
std::string screen_of(const semantics_list& said) {
  std::string names;
  for (const semantic_node& node : said.nodes())
    if (node.is_action()) names.append(node.name).append(1, '\n');
  return names;
}

}  // namespace

void keyboard_focus::drawn(const semantics_list& said, display_list& frame) {
  std::string screen = screen_of(said);
  // Only names are compared, so toggling a choice keeps the focus where it is. A changed list
  // moves an existing focus to the first action but never starts one.
  if (screen != screen_) {
    screen_ = std::move(screen);
    if (index_ >= 0) index_ = 0;
  }
  const int count = action_count(said);
  // With no actions left this gives -1, which turns the focus off.
  if (index_ >= count) index_ = count - 1;
  const semantic_node* focused = index_ >= 0 ? action_at(said, index_) : nullptr;
  if (!focused) return;
  const canvas_rect& b = focused->bounds;
  frame.add_ring({b.left + kInset, b.top + kInset, b.right - kInset, b.bottom - kInset});
}

void keyboard_focus::move(const semantics_list& said, bool forward) {
  const int count = action_count(said);
  if (count == 0) return;
  // Going back adds count - 1 rather than subtracting 1, which keeps the remainder from going
  // negative: of 3 actions, index 0 goes to 2.
  if (index_ < 0)
    index_ = forward ? 0 : count - 1;
  else
    index_ = (index_ + (forward ? 1 : count - 1)) % count;
}

void keyboard_focus::set(const semantics_list& said, int index) {
  index_ = index >= 0 && index < action_count(said) ? index : -1;
}

std::optional<press> keyboard_focus::focused_press(const semantics_list& said) const {
  const semantic_node* focused = index_ >= 0 ? action_at(said, index_) : nullptr;
  if (!focused) return std::nullopt;
  return press{focused->x, focused->y};
}

}  // namespace corevia
