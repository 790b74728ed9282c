/*
 * Runs the main menu: one table of zones ties areas of the screen to handlers, which either switch
 * scene or open a configured address. A press is looked up in that table only while the input lock
 * tests true, and the same table supplies the buttons reported through actions. Drawing uses its
 * own fixed positions, so moving an entry means changing both the table and drawn.
 */
#include "menu/start_control.h"

#include <array>

#include "core/save_keys.h"
#include "shell/press_zone.h"
#include "shell/scene_host.h"

namespace corevia {

start_control::start_control(scene_host& host, const screen_context& context)
    : controller(host),
      state_(context.state),
      store_(context.store),
      clock_(context.os.clock),
      system_(context.os.system),
      addresses_(context.config),
      pen_(context.draw) {}

void start_control::created() {
  lock_.close(*this);
  system_.keep_awake();
  state_.title = "Corevia";
  // This access only reads, so closing it has no write of its own to commit. With no stored value,
  // the current time becomes the next workout.
  auto file = store_.open();
  state_.nextworkout = file.read_real(save_keys::kSave1, save_keys::kNextworkout, clock_.now());
  file.close();
}

// The lock was closed with this controller as its argument, so timers arriving here are handed on
// to it.
void start_control::timer_ran_out(int timer) { lock_.timer_ran_out(timer); }

const std::array<zone_action<start_control>, 8>& start_control::zones() {
  // The first range is y, the second x. The bottom row is split by x, and a press at x 420 falls
  // between Settings and Community and matches neither.
  static constexpr std::array<zone_action<start_control>, 8> kZones{{
    {{between(520, 580), any(), "Start Training"}, &start_control::open_training},
    {{between(580, 640), any(), "Our Push-Up Coach"}, &start_control::open_promo_app_1},
    {{between(640, 700), any(), "Our Squat Coach"}, &start_control::open_promo_app_2},
    {{between(700, 760), any(), "Workout Videos"}, &start_control::open_promo_videos},
    {{between(760, 820), any(), "My Records"}, &start_control::open_record},
    {{between(820, 900), above(430), "Community"}, &start_control::open_social_page},
    {{between(820, 900), below(230), "More Apps"}, &start_control::open_moreapps},
    {{between(820, 900), between(235, 405), "Settings"}, &start_control::open_setting},
  }};
  return kZones;
}

void start_control::pressed(double x, double y) {
  if (lock_) act_on_zones(*this, zones(), x, y);
  // Runs for every press, even one the lock held back or that hit no zone.
  host_.click();
}

void start_control::actions(action_list& out) const { out.buttons(zones()); }

void start_control::open_training() { host_.switch_scene(scene::training); }
void start_control::open_promo_app_1() { system_.open_address(addresses_.promo_app_1); }
void start_control::open_promo_app_2() { system_.open_address(addresses_.promo_app_2); }
void start_control::open_promo_videos() { system_.open_address(addresses_.promo_videos); }
void start_control::open_record() { host_.switch_scene(scene::record); }
void start_control::open_social_page() { system_.open_address(addresses_.social_page); }
void start_control::open_moreapps() { system_.open_address(addresses_.moreapps); }
void start_control::open_setting() { host_.switch_scene(scene::setting); }

void start_control::drawn() {
  pen& p = pen_;
  p.font(font_slot::title);
  p.align(text_align::center);
  p.text(320, 130, state_.title);
  // With less motion asked for, the icon holds its first frame.
  const int icon = system_.reduce_motion() ? 0 : static_cast<int>(ticks_ / kTicksPerIconFrame % kIconFrames);
  // Each picture lasts 4 ticks and 8 make a cycle: tick 30 gives picture 7, tick 32 gives 0 again.
  p.image("icon", icon, 320, 350);
  p.image("training", 0, 320, 550);
  p.image("promo_app_1", 0, 320, 610);
  p.image("promo_app_2", 0, 320, 670);
  p.image("promo_videos", 0, 320, 730);
  p.image("record", 0, 320, 790);
  p.image("setting", 0, 320, 850);
  p.image("moreapps", 0, 140, 850);
  p.image("social_page", 0, 500, 850);
}

}  // namespace corevia
