/*
 * Posts the totals on creation, handing record_message to post_to_feed.
 */
#include "services/record_share.h"

#include "services/share_action.h"
#include "shell/app.h"

namespace corevia {

void record_share::created() {
  post_to_feed(app_, record_message);
}

}  // namespace corevia
