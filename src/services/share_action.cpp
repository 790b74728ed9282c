/*
 * Builds and opens the feed post as soon as a share action is created. The totals come from the
 * save file, the subclass turns them into a message, and feed_post adds the deployment's texts.
 */
#include "services/share_action.h"

#include "core/number_text.h"
#include "core/save_keys.h"

namespace corevia {

std::string record_message(double total, double days) {
  return "I have done a total of " + whole_text(total) + " sit ups in " + whole_text(days) +
         " training days.";
}

feed_payload feed_post(const deployment& d, std::string message) {
  return {{"message", std::move(message)}, {"picture", d.icon_address}, {"link", d.store_address},
          {"name", d.published_name},      {"caption", d.maker},         {"description", d.tagline}};
}

share_action::share_action(scene_host& host, const screen_context& context)
    : controller(host), state_(context.state), store_(context.store), feed_(context.os.feed), post_(context.config) {}

void share_action::created() {
  // Initialised on every share, not once per run.
  feed_.init();
  auto file = store_.open();
  const double total = file.read_real(save_keys::kSave1, save_keys::kTotal, 0);
  const double days = file.day_count();
  file.close();
  // message is pure virtual, so it is called here and not in the constructor, where the subclass's
  // version could not be reached.
  feed_.open("feed", feed_post(post_, message(total, days)), -1);
}

}  // namespace corevia
