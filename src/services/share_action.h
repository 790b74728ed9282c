// What both share actions do when created: post the user's totals, read
// afresh from the save file, to the social network's feed dialog. All the
// work is done on creation; an action then lives on without behaviour
// until it is ended.
#pragma once

#include <string>

#include "shell/controller.h"
#include "shell/screen_context.h"

namespace corevia {

// "I have done a total of T sit ups in N training days."
std::string record_message(double total, double days);

// The payload of a post: the message and the deployment's five fixed texts.
feed_payload feed_post(const deployment& post, std::string message);

class share_action : public controller {
 public:
  void created() final;

 protected:
  share_action(scene_host& host, const screen_context& context);
  // The post's message, for the saved totals read as it was made.
  virtual std::string message(double total, double days) const = 0;

  const global_state& state_;

 private:
  save_store& store_;
  feed_dialog& feed_;
  const deployment& post_;
};

}  // namespace corevia
