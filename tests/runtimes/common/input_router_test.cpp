// The router's order, whatever the runtime: the interstitial, then the
// dialog, then the app; a key is the press it stands for on the screen.
#include "runtimes/common/input_router.h"

#include <gtest/gtest.h>

#include "runtimes/common/house_ads.h"

namespace corevia {
namespace {

// Counts what reaches the dialog, while the test sets `shown` by hand.
struct stub_dialog final : dialog_input {
  bool shown = false;
  int presses = 0, keys = 0;
  bool dialog_shown() const override { return shown; }
  bool dialog_press(double x, double) override {
    ++presses;
    // The result separates a button hit from a press elsewhere on the dialog: x = 50 is routed as
    // dialog_button, x = 500 as dialog.
    return x < 100;  // a button on the left
  }
  void dialog_key(const entry_press&) override { ++keys; }
};

// Enter is the one key with a place on the screen, (320, 850). Any other key gives nullopt and so
// stands for no press.
struct one_key_app final : app_loop {
  void launch() override {}
  void run_frame(const frame_input&) override {}
  const display_list& frame() const override { return drawn; }
  long long frame_number() const override { return 0; }
  bool flush() override { return true; }
  std::optional<press> press_for_key(app_key k) const override {
    if (k == app_key::enter) return press{320, 850};
    return std::nullopt;
  }
  std::string state_text() const override { return {}; }
  std::string screens_text() const override { return {}; }
  display_list drawn;
};

// The order matters: show_interstitial() does nothing until a load has finished, and a load is
// wanted only once there is an identifier.
house_ads showing_interstitial() {
  house_ads ads;
  ads.init("sponsor");
  ads.load_interstitial();
  ads.load_finished(true);
  ads.show_interstitial();
  return ads;
}

TEST(InputRouter, TheInterstitialThenTheDialogThenTheApp) {
  house_ads ads = showing_interstitial();
  stub_dialog dialog;
  dialog.shown = true;
  one_key_app app;
  input_router router(ads, dialog);
  router.attach(app);

  // The same point is pressed twice. The first press closes the interstitial and goes no further,
  // so only the second one reaches the dialog's button.
  EXPECT_EQ(router.route(press{50, 50}), routed::interstitial);
  EXPECT_FALSE(ads.interstitial_shown());
  EXPECT_EQ(dialog.presses, 0);
  EXPECT_EQ(router.route(press{50, 50}), routed::dialog_button);
  EXPECT_EQ(router.route(press{500, 50}), routed::dialog);
  EXPECT_EQ(router.route(key_input{app_key::enter, entry_press{entry_key::ok}}), routed::dialog);
  // A shown dialog swallows this key too. Enter would be a press for the app, but it must not slip
  // through to what lies behind the dialog.
  EXPECT_EQ(router.route(key_input{app_key::enter, std::nullopt}), routed::dialog);
  EXPECT_EQ(dialog.keys, 1);  // the second meant nothing to the dialog
  // Presses taken by the interstitial or the dialog are never queued for the app.
  EXPECT_TRUE(router.take_presses().empty());

  dialog.shown = false;
  EXPECT_EQ(router.route(press{10, 20}), routed::app);
  EXPECT_EQ(router.route(key_input{app_key::enter, std::nullopt}), routed::app);
  // Escape stands for no press, so it queues nothing and the count below stays at two.
  EXPECT_EQ(router.route(key_input{app_key::escape, std::nullopt}), routed::nowhere);
  const std::vector<press> reached = router.take_presses();
  ASSERT_EQ(reached.size(), 2u);
  EXPECT_EQ(reached[0].x, 10);
  // The y of 850 comes from press_for_key(), so the key was queued as a press, after the pointer's
  // own.
  EXPECT_EQ(reached[1].y, 850);
  EXPECT_TRUE(router.take_presses().empty());
}

TEST(InputRouter, OnlyAKeyThatStandsForAPressClosesTheInterstitial) {
  house_ads ads = showing_interstitial();
  stub_dialog dialog;
  one_key_app app;
  input_router router(ads, dialog);
  // Before the app is attached no key stands for anything.
  EXPECT_EQ(router.route(key_input{app_key::enter, std::nullopt}), routed::nowhere);
  router.attach(app);
  // Had this key counted as a press, the interstitial would be gone before the user had pressed
  // anything on it.
  EXPECT_EQ(router.route(key_input{app_key::escape, std::nullopt}), routed::nowhere);
  EXPECT_TRUE(ads.interstitial_shown());
  // Enter is consumed like a pointer press: it closes the interstitial and is not passed on to the
  // app as well.
  EXPECT_EQ(router.route(key_input{app_key::enter, std::nullopt}), routed::interstitial);
  EXPECT_FALSE(ads.interstitial_shown());
  EXPECT_TRUE(router.take_presses().empty());
}

}  // namespace
}  // namespace corevia
