/*
 * Answers the app's service calls from state the driver sets, and reports events as lines on one
 * stream. Every line goes through event(), which stamps it with frame_, so the driver has to set
 * the frame before the app runs it. Time is counted from the same number and passes only with
 * frames. A prompt waits in prompt_ until the driver answers it, then moves to answers_, from
 * where the next frame takes it.
 */
#include "runtimes/headless/headless_platform.h"

#include <utility>

#include "core/date_time.h"
#include "platform/transcript.h"

namespace corevia {

namespace {

// A field printed as it is, but for control characters, which are
// percent-encoded: no value can start a line of its own.
std::string one_line(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (const char ch : text) {
    // Where char is signed, a byte from 0x80 up would be negative, pass for a control character
    // and index kHex below its start. A newline, 0x0A, gives digits 0 and 10 and comes out as %0A.
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c == 0x7f) {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += ch;
    }
  }
  return out;
}

}  // namespace

headless_platform::headless_platform(std::ostream& events, date_time start,
                                     unsigned long long seed, bool ios)
    : out_(events), clock_base_(start), random_(seed), ios_(ios) {}

platform headless_platform::services() {
  return platform{*this, *this, *this, *this, *this, *this, *this, *this, *this, *this};
}

std::ostream& headless_platform::event() { return out_ << frame_ << ' '; }

// Moves the base and the frame it counts from together; with the old clock_frame_ kept, the frames
// already run would be added to the new time.
void headless_platform::set_clock(date_time t) {
  clock_base_ = t;
  clock_frame_ = frame_;
}

date_time headless_platform::now() {
  // A date_time counts days, and 30 frames make a second: 1800 frames after the clock was set,
  // this adds 1800 / 2592000 = 1/1440 of a day, one minute.
  return clock_base_ + static_cast<double>(frame_ - clock_frame_) / (30.0 * 86400.0);
}

std::size_t headless_platform::pick(std::size_t count) {
  // Leaves the generator where it is when there is no choice, and keeps count - 1 from wrapping
  // round when count is 0.
  if (count <= 1) return 0;
  return std::uniform_int_distribution<std::size_t>(0, count - 1)(random_);
}

void headless_platform::click() { event() << "click\n"; }

void headless_platform::cue(sound_cue what) {
  switch (what) {
    case sound_cue::rest_end: event() << "cue rest-end\n"; break;
  }
}

int headless_platform::show(std::string_view text, int default_value) {
  const int id = ++next_prompt_id_;
  // Ids start at 1. A prompt still pending is replaced, and no answer is ever queued for its id.
  prompt_ = pending{id, std::string(text), default_value};
  event() << "prompt " << id << ' ' << default_value << ' ' << json_string(text) << '\n';
  return id;
}

// Does nothing with no prompt pending. A cancelled answer carries 0, whatever value was passed.
void headless_platform::answer_prompt(bool confirmed, double value) {
  if (!prompt_) return;
  answers_.push_back({prompt_->id, confirmed ? 1 : 0, confirmed ? value : 0});
  prompt_.reset();
}

std::optional<prompt_view> headless_platform::pending_prompt() const {
  if (!prompt_) return std::nullopt;
  return prompt_view{prompt_->text, std::to_string(prompt_->default_value)};
}

// Leaves the queue empty, so each answer is handed over once.
std::vector<prompt_answer> headless_platform::take_answers() { return std::exchange(answers_, {}); }

void headless_platform::keep_awake() { event() << "keep-awake\n"; }

void headless_platform::open_address(std::string_view address) {
  event() << "open-url " << one_line(address) << '\n';
}

void headless_platform::schedule(date_time fire_time, std::string_view title,
                                 std::string_view message, std::string_view data) {
  event() << "notify " << timestamp_text(fire_time) << ' ' << json_string(title) << ' '
          << json_string(message) << ' ' << json_string(data) << '\n';
}

void headless_platform::open(std::string_view, const feed_payload& payload, int) {
  std::string object = "{";
  for (const auto& [key, value] : payload) {
    // A length above 1 means a pair already follows the brace; an empty payload gives {}.
    if (object.size() > 1) object += ',';
    object += json_string(key) + ':' + json_string(value);
  }
  object += '}';
  event() << "feed " << object << '\n';
}

void headless_platform::init(std::string_view id) { event() << "ad init " << one_line(id) << '\n'; }

void headless_platform::add_banner(std::string_view banner_id, int kind) {
  event() << "ad banner " << one_line(banner_id) << ' ' << kind << '\n';
}

void headless_platform::load_interstitial() {
  // Loading drops an earlier ready state, so the driver has to call set_ad_ready after this, not
  // before.
  ad_status_ = "Not ready";
  event() << "ad load\n";
}

void headless_platform::show_interstitial() {
  // Read before the status is reset: one ready state allows one showing. When it was not ready the
  // event is still printed, but no interstitial takes the input.
  interstitial_shown_ = ad_status_ == "Ready";
  ad_status_ = "Not ready";
  event() << "ad show\n";
}

void headless_platform::scene_entered(std::string_view scene) {
  event() << "scene " << scene << '\n';
}

void headless_platform::restarted() { event() << "restart\n"; }

}  // namespace corevia
