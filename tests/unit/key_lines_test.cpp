// The driver's `key NAME` line: one frame with the press the key stands
// for, through the app's key table.
#include <gtest/gtest.h>

#include "play_session.h"

namespace corevia::testing {
namespace {

TEST(KeyLines, AKeyIsOneFrameWithItsPressAndABadNameIsMalformed) {
  player p;
  // Enter on the open main menu is a press on Start Training.
  const play_result r = p.run("frames 15\nkey enter\nframes 1\nscreens\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(r.has("16 click"));
  EXPECT_TRUE(r.has("16 scene training"));
  // A key that means nothing is still a frame, and not a click.
  const play_result none = p.run("frames 15\nkey left\nkey right\nframes 1\nscreens\n");
  EXPECT_TRUE(none.events("click").empty());
  EXPECT_TRUE(none.has("screens start: start_control"));

  for (const char* bad : {"key\n", "key 4\n", "key Enter\n", "key enter space\n"}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(p.run(bad).status, 2);
  }
}

}  // namespace
}  // namespace corevia::testing
