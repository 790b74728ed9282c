/*
 * Tracks one interstitial from none through loading and ready to showing; a press returns it to
 * none, or straight to loading if another was requested meanwhile.
 */
#include "runtimes/common/house_ads.h"

namespace corevia {

void house_ads::init(std::string_view id) {
  enabled_ = !id.empty();
  if (!enabled_) {
    banner_ = false;
    state_ = state::none;
  }
}

void house_ads::add_banner(std::string_view /*banner_id*/, int /*kind*/) {
  if (enabled_) banner_ = true;
}

// While ready or already loading, a request changes nothing.
void house_ads::load_interstitial() {
  if (!enabled_) return;
  if (state_ == state::showing)
    reload_after_close_ = true;
  else if (state_ == state::none)
    state_ = state::loading;
}

std::string house_ads::interstitial_status() {
  return state_ == state::ready ? "Ready" : "Not ready";
}

void house_ads::show_interstitial() {
  if (state_ == state::ready) state_ = state::showing;
}

// A result that arrives when no load is pending is ignored; a failed load allows a new request.
void house_ads::load_finished(bool loaded) {
  if (state_ == state::loading) state_ = loaded ? state::ready : state::none;
}

bool house_ads::take_press() {
  if (state_ != state::showing) return false;
  state_ = reload_after_close_ ? state::loading : state::none;
  reload_after_close_ = false;
  return true;
}

}  // namespace corevia
