/*
 * Walks the ad layer through asking for, loading, showing and closing an interstitial, and through
 * adding a banner. The tests play the loader: load_interstitial() makes a request that
 * load_wanted() reports, and load_finished() answers it with success or failure. The status text,
 * the shown flags and take_press() then tell which state the layer is in.
 */
#include "runtimes/common/house_ads.h"

#include <gtest/gtest.h>

namespace corevia {
namespace {

TEST(AdLayer, InterstitialLifecycle) {
  house_ads ads;
  ads.init("sponsor");
  EXPECT_EQ(ads.interstitial_status(), "Not ready");
  ads.show_interstitial();  // nothing loaded: nothing shows
  EXPECT_FALSE(ads.interstitial_shown());

  ads.load_interstitial();
  EXPECT_TRUE(ads.load_wanted());
  EXPECT_EQ(ads.interstitial_status(), "Not ready");  // until the load is done
  ads.load_finished(true);
  EXPECT_EQ(ads.interstitial_status(), "Ready");

  ads.show_interstitial();
  EXPECT_TRUE(ads.interstitial_shown());
  // Showing uses up the loaded interstitial. The exact status text while it is on screen is left
  // open.
  EXPECT_NE(ads.interstitial_status(), "Ready");
  EXPECT_TRUE(ads.take_press());  // the closing press is consumed
  EXPECT_FALSE(ads.interstitial_shown());
  EXPECT_FALSE(ads.take_press());  // later presses go to the app
  EXPECT_EQ(ads.interstitial_status(), "Not ready");

  // A closed interstitial is not shown again: it takes a new request and a new load to be ready.
  ads.load_interstitial();
  ads.load_finished(true);
  EXPECT_EQ(ads.interstitial_status(), "Ready");
}

TEST(AdLayer, FailedLoadStaysNotReady) {
  house_ads ads;
  ads.init("sponsor");
  ads.load_interstitial();
  ads.load_finished(false);
  EXPECT_EQ(ads.interstitial_status(), "Not ready");
  // A failure answers the request as well, so the layer does not go on asking by itself.
  EXPECT_FALSE(ads.load_wanted());
  ads.show_interstitial();
  EXPECT_FALSE(ads.interstitial_shown());
}

// Without an identifier (never given, empty, or taken away) no banner shows
// and no creative is asked for, whatever came before.
TEST(AdLayer, WithoutAnIdentifierNothingShowsOrLoads) {
  // Each `before` is a lambda without captures, which converts to a plain function pointer, and
  // gets a fresh house_ads to bring into its starting state.
  const struct {
    const char* name;
    void (*before)(house_ads&);
  } cases[] = {
      {"never given", [](house_ads&) {}},
      {"empty", [](house_ads& ads) { ads.init(""); }},
      {"taken away", [](house_ads& ads) {
         ads.init("app");
         ads.add_banner("banner", 1);
         ads.load_interstitial();
         ads.load_finished(true);
         // Clearing the identifier has to undo both a banner already added and an interstitial
         // already loaded.
         ads.init("");
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    house_ads ads;
    c.before(ads);
    EXPECT_FALSE(ads.banner_shown());
    ads.add_banner("banner", 0);
    ads.load_interstitial();
    EXPECT_FALSE(ads.load_wanted());
    // A success reported when no load was wanted must not make anything ready.
    ads.load_finished(true);
    EXPECT_FALSE(ads.banner_shown());
    EXPECT_EQ(ads.interstitial_status(), "Not ready");
  }
}

TEST(AdLayer, BannerOnlyAfterAddBanner) {
  house_ads ads;
  ads.init("sponsor");
  EXPECT_FALSE(ads.banner_shown());
  ads.add_banner("banner", 0);
  EXPECT_TRUE(ads.banner_shown());
}

TEST(AdLayer, LoadAskedWhileShowingWaitsForTheClose) {
  house_ads ads;
  ads.init("sponsor");
  ads.load_interstitial();
  ads.load_finished(true);
  ads.show_interstitial();
  ads.load_interstitial();
  // The request is held back, not dropped: load_wanted() reports it as soon as the press below
  // closes the current interstitial.
  EXPECT_FALSE(ads.load_wanted());
  EXPECT_TRUE(ads.take_press());
  EXPECT_TRUE(ads.load_wanted());
}

}  // namespace
}  // namespace corevia
