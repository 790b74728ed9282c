// A bounded map that forgets the least recently used entry first; the
// runtime keeps rasterised text in it. Values are destroyed on eviction,
// so a value type owning a texture frees it then.
//
// Supports: find (which counts as a use), insert, clear. Does not: share
// values or evict by size in bytes. No SDL.
#pragma once

#include <cstddef>
#include <list>
#include <map>
#include <utility>

namespace corevia::sdl {

template <typename Key, typename Value>
class lru_cache {
 public:
  explicit lru_cache(std::size_t capacity) : capacity_(capacity ? capacity : 1) {}

  Value* find(const Key& key) {
    const auto it = index_.find(key);
    if (it == index_.end()) return nullptr;
    order_.splice(order_.begin(), order_, it->second);
    return &it->second->second;
  }

  Value& insert(Key key, Value value) {
    if (const auto it = index_.find(key); it != index_.end()) {
      order_.erase(it->second);
      index_.erase(it);
    }
    order_.emplace_front(std::move(key), std::move(value));
    index_.emplace(order_.front().first, order_.begin());
    while (order_.size() > capacity_) {
      index_.erase(order_.back().first);
      order_.pop_back();
    }
    return order_.front().second;
  }

  void clear() {
    index_.clear();
    order_.clear();
  }
  std::size_t size() const { return order_.size(); }
  std::size_t capacity() const { return capacity_; }

 private:
  std::size_t capacity_;
  std::list<std::pair<Key, Value>> order_;  // most recent first
  std::map<Key, typename std::list<std::pair<Key, Value>>::iterator> index_;
};

}  // namespace corevia::sdl
