// Less motion, when the system asks for it: the main menu's icon holds its
// first frame, and the menu is a still screen.
#include <gtest/gtest.h>

#include <sstream>

#include "app/corevia_app.h"
#include "platform/transcript.h"
#include "play_session.h"
#include "runtimes/headless/session.h"

namespace corevia {
namespace {

TEST(ReducedMotion, TheMainMenuIconHoldsStill) {
  for (const bool reduce : {false, true}) {
    SCOPED_TRACE(reduce);
    testing::temp_folder folder;
    std::ostringstream events;
    session_options o;
    o.data = folder.path();
    o.now = to_date_time({2026, 3, 5, 18, 30, 0});
    headless_session run(make_corevia, events, o);
    run.runtime().set_reduce_motion(reduce);
    run.launch();
    std::set<std::string> icons;
    for (int f = 0; f < 40; ++f) {
      run.frames(1);
      const std::string draw = draw_text(run.runtime().last_frame());
      const std::size_t at = draw.find("image icon ");
      ASSERT_NE(at, std::string::npos);
      icons.insert(draw.substr(at, draw.find('\n', at) - at));
    }
    if (reduce) {
      EXPECT_EQ(icons, std::set<std::string>{"image icon 0 320 350"});
      EXPECT_FALSE(static_cast<corevia_app&>(run.app()).shell().frames_until_change().has_value());
    } else {
      EXPECT_EQ(icons.size(), 8u);
    }
  }
}

}  // namespace
}  // namespace corevia
