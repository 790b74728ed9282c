#include "runtimes/common/input_router.h"

#include <utility>

namespace corevia {

routed input_router::route(const press& p) {
  if (interstitial_.interstitial_shown()) {
    interstitial_.close_interstitial();
    return routed::interstitial;
  }
  if (dialog_.dialog_shown()) return dialog_.dialog_press(p.x, p.y) ? routed::dialog_button : routed::dialog;
  presses_.push_back(p);
  return routed::app;
}

routed input_router::route(const key_input& k) {
  // Over the app a key is the press it stands for there; the dialog reads
  // keys as keys.
  const auto as_press = [&]() -> std::optional<press> {
    if (!app_ || !k.app) return std::nullopt;
    return app_->key(*k.app);
  };
  if (interstitial_.interstitial_shown()) {
    // The focus stays where it is on the screen under it.
    const bool moves_focus = k.app == app_key::tab || k.app == app_key::back_tab;
    const std::optional<press> p = moves_focus ? std::nullopt : as_press();
    return p ? route(*p) : routed::nowhere;
  }
  if (dialog_.dialog_shown()) {
    if (k.entry) dialog_.dialog_key(*k.entry);
    return routed::dialog;
  }
  const std::optional<press> p = as_press();
  return p ? route(*p) : routed::nowhere;
}

std::vector<press> input_router::take_presses() { return std::exchange(presses_, {}); }

}  // namespace corevia
