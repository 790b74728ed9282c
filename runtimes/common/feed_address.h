// The address of the social network's web share dialog for a feed post.
//
// Supports: every payload entry in order as key=value, then redirect_uri
// (the payload's "link", when it has one); every key and value is
// percent-encoded, so no text of the payload can change the address's
// structure. Does not: talk to the network. The desktop opens it in the
// browser; the page opens it in a new tab where it has no Web Share API.
#pragma once

#include <string>
#include <string_view>

#include "platform/platform.h"

namespace corevia {

// RFC 3986: unreserved characters as they are, every other byte %XX.
std::string percent_encode(std::string_view text);

std::string feed_dialog_address(std::string_view app_id, const feed_payload& payload);

// An address of a web page: http:// or https:// (in any case) and more. The
// only kind a runtime opens or puts in a share.
bool http_address(std::string_view address);

}  // namespace corevia
