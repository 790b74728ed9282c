#include "services/share_action.h"

#include "core/number_text.h"
#include "core/save_keys.h"
#include "shell/app.h"

namespace corevia {

std::string record_message(double total, double days) {
  return "I have done a total of " + whole_text(total) + " sit ups in " + whole_text(days) +
         " training days.";
}

feed_payload feed_post(const app& a, std::string message) {
  const deployment& d = a.config();
  return {{"message", std::move(message)}, {"picture", d.icon_address}, {"link", d.store_address},
          {"name", d.published_name},      {"caption", d.maker},         {"description", d.tagline}};
}

saved_totals begin_post(app& a) {
  a.os().feed.init();
  auto file = a.store().open();
  const saved_totals t{file.read_real(save_keys::kSave1, save_keys::kTotal, 0),
                       file.read_count(save_keys::kSave1, save_keys::kDay, 0)};
  file.close();
  return t;
}

void open_feed(app& a, std::string message) {
  a.os().feed.open("feed", feed_post(a, std::move(message)), -1);
}

}  // namespace corevia
