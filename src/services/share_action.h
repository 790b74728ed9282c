// What both share actions do when created: post the user's totals, read
// afresh from the save file, to the social network's feed dialog.
#pragma once

#include <string>

#include "platform/platform.h"

namespace corevia {

class app;

// "I have done a total of T sit ups in N training days."
std::string record_message(double total, double days);

// The payload of a post: the message and the deployment's five fixed texts.
feed_payload feed_post(const app& a, std::string message);

struct saved_totals {
  double total, days;
};
// Initialises the feed service and reads the saved Total and Day.
saved_totals begin_post(app& a);
// Opens the "feed" dialog with the post of `message`.
void open_feed(app& a, std::string message);

// A whole post, whose message `compose(total, days)` makes.
template <typename Compose>
void post_to_feed(app& a, Compose compose) {
  const saved_totals t = begin_post(a);
  open_feed(a, compose(t.total, t.days));
}

}  // namespace corevia
