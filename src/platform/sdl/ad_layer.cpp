/*
 * Tracks whether a banner is up and where the interstitial stands: none, loading, ready, showing.
 * Each call acts only from the state it fits and is otherwise ignored. A load asked for while
 * showing is remembered, so the press that closes the interstitial moves it to loading instead of
 * none.
 */
#include "platform/sdl/ad_layer.h"

namespace corevia::sdl {

void ad_layer::init(std::string_view id) {
  enabled_ = !id.empty();
  if (!enabled_) {
    banner_ = false;
    state_ = state::none;
  }
}

void ad_layer::add_banner(std::string_view /*banner_id*/, int /*kind*/) {
  if (enabled_) banner_ = true;
}

void ad_layer::load_interstitial() {
  if (!enabled_) return;
  if (state_ == state::showing)
    reload_after_close_ = true;
  else if (state_ == state::none)
    state_ = state::loading;
}

std::string ad_layer::interstitial_status() {
  return state_ == state::ready ? "Ready" : "Not ready";
}

void ad_layer::show_interstitial() {
  if (state_ == state::ready) state_ = state::showing;
}

void ad_layer::load_finished(bool loaded) {
  if (state_ == state::loading) state_ = loaded ? state::ready : state::none;
}

bool ad_layer::take_press() {
  if (state_ != state::showing) return false;
  state_ = reload_after_close_ ? state::loading : state::none;
  reload_after_close_ = false;
  return true;
}

}  // namespace corevia::sdl
