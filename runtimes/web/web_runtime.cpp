#include "runtimes/web/web_runtime.h"

#include <algorithm>
#include <cmath>

#include "runtimes/common/posix/system_clock.h"
#include "runtimes/common/canvas_press.h"
#include "runtimes/common/feed_address.h"

namespace corevia::web {

bool is_ios_user_agent(std::string_view ua, int max_touch_points) {
  for (const std::string_view device : {"iPhone", "iPad", "iPod"})
    if (ua.find(device) != std::string_view::npos) return true;
  // iPadOS asks for the desktop site: a Mac with a touch screen.
  return ua.find("Macintosh") != std::string_view::npos && max_touch_points > 1;
}

bool openable_address(std::string_view address) { return http_address(address); }

struct web_runtime::services_impl final : clock_source,
                                          random_source,
                                          sound,
                                          prompt_service,
                                          system_services,
                                          notifications,
                                          feed_dialog,
                                          lifecycle_observer,
                                          dialog_input {
  services_impl(web_runtime& r, file_system& files)
      : rt(r), reminders(files, r.options_.data_folder), random(r.options_.seed) {
    reminders.load();
  }

  // The time the frame being run stands for (behind the present while the
  // frames owed for a hidden page are caught up).
  date_time now() override {
    return rt.clock_base_ +
           static_cast<double>(rt.running_index_ - rt.base_index_) / (30.0 * 86400.0);
  }
  date_time real_now() const { return rt.options_.local_now ? rt.options_.local_now() : local_now(); }
  std::size_t pick(std::size_t count) override {
    if (count <= 1) return 0;
    return std::uniform_int_distribution<std::size_t>(0, count - 1)(random);
  }
  void click() override {
    // A frame of a backlog clicks only for the press it takes (the first of
    // an animation frame, woken by that press).
    if (rt.backlog_ <= 1 || rt.pressing_) rt.host_.click();
  }
  void cue(sound_cue what) override {
    if (what == sound_cue::rest_end) rt.host_.rest_end();
  }
  int show(std::string_view text, int default_value) override {
    const int id = next_prompt++;
    open_prompts.push_back(id);
    rt.host_.show_prompt(id, text, default_value);
    return id;
  }
  // The page's own dialog takes its presses and keys; what reaches the
  // canvas while it is open is its all the same.
  bool dialog_shown() const override { return !open_prompts.empty(); }
  bool dialog_press(double, double) override { return false; }
  void dialog_key(const entry_press&) override {}
  void answered(int id) { std::erase(open_prompts, id); }
  void keep_awake() override { rt.host_.keep_awake(); }
  void open_address(std::string_view address) override {
    if (openable_address(address)) rt.host_.open_tab(address);
  }
  bool is_ios() override { return is_ios_user_agent(rt.options_.user_agent, rt.options_.max_touch_points); }
  bool reduce_motion() override { return rt.reduce_motion_; }
  void schedule(date_time fire_time, std::string_view title, std::string_view message,
                std::string_view data) override {
    reminders.add({fire_time, std::string(title), std::string(message), std::string(data)});
    rt.host_.want_notifications();
  }
  void init() override {}
  void open(std::string_view, const feed_payload& payload, int) override {
    std::string message, link, name;
    for (const auto& [key, value] : payload) {
      if (key == "message") message = value;
      else if (key == "link") link = value;
      else if (key == "name") name = value;
    }
    if (!openable_address(link)) link.clear();
    const std::string address = feed_dialog_address(rt.options_.social_app_id, payload);
    if (rt.host_.share(name, message, link, address)) return;
    rt.host_.open_tab(address);
  }

  web_runtime& rt;
  reminder_book reminders;
  std::mt19937_64 random;
  int next_prompt = 1;
  std::vector<int> open_prompts;
};

web_runtime::web_runtime(web_host& host, canvas_surface& surface, file_system& files,
                         const image_book& images, web_options options)
    : host_(host), options_(std::move(options)), images_(images), painter_(surface, images) {
  services_ = std::make_unique<services_impl>(*this, files);
}

web_runtime::~web_runtime() = default;

platform web_runtime::services() {
  services_impl& s = *services_;
  return platform{s, s, sink_, s, s, s, s, s, ads_, s};
}

runtime_parts web_runtime::parts() { return {services(), ads_, *services_}; }

void web_runtime::launch(app_host& host, double now_ms) {
  hosted_ = &host;
  clock_.start(now_ms);
  clock_base_ = services_->real_now();
  base_index_ = running_index_ = 0;
  host.launch();
  show_due_reminders();
}

void web_runtime::run_one_frame() {
  std::vector<prompt_answer> answers;
  // A press belongs to the screen shown when it was made: the first frame
  // of an animation frame takes it (presses come between animation
  // frames). An answer belongs to the present.
  first_of_tick_ = false;
  if (backlog_ <= 1) answers.swap(answers_);
  // As on the desktop: the interstitial is ready once its creative is in;
  // a creative in before this frame is ready for it (and for one asked for
  // in it, from the next).
  const auto creative_in = [this] {
    if (ads_.load_wanted() && images_.loaded(house_ads::kInterstitialImage, 0)) {
      ads_.load_finished(true);
      hosted_->sleep().wake();
    }
  };
  creative_in();
  pressing_ = hosted_->presses_waiting();
  hosted_->run_frame(answers);
  pressing_ = false;
  creative_in();
  if (++frames_ % frame_clock::kFramesPerSecond == 0) show_due_reminders();
}

bool web_runtime::tick(double now_ms, const std::function<double()>& clock_ms) {
  if (!hosted_) return false;
  frame_sleep& sleep = hosted_->sleep();
  const long long due = clock_.due(now_ms);
  if (clock_.take_moved()) {
    // The wall clock jumped or frames were dropped: the app's clock starts
    // again from the present, at the frame that runs next.
    clock_base_ = services_->real_now() - static_cast<double>(due) / (30.0 * 86400.0);
    base_index_ = clock_.index();
  }
  // The interstitial's creative came in while the app was still: a service
  // event, as on the desktop; the next frame runs and finds it ready.
  if (ads_.load_wanted() && images_.loaded(house_ads::kInterstitialImage, 0)) sleep.wake();
  const double started = clock_ms ? clock_ms() : 0;
  long long run = 0;
  first_of_tick_ = true;
  while (run < due) {
    backlog_ = due - run;
    running_index_ = clock_.index() + 1;
    // Frames the app said are still are owed, and passed before the next
    // that runs. A press goes to the first frame of the tick, or, while the
    // app is still, to the last still frame before the present or a change:
    // they all show the screen the press was made on.
    const bool presses = first_of_tick_ && hosted_->presses_waiting();
    const std::optional<long long> owable = sleep.owable();
    const bool hold_press = presses && backlog_ > 1 && (!owable || *owable > 1);
    const bool answers = backlog_ <= 1 && !answers_.empty();
    if (sleep.still() && !answers && (!presses || hold_press)) sleep.owe();
    else run_one_frame();
    clock_.ran();
    ++run;
    // The clock is read every few frames: reading it costs more than a frame.
    if (clock_ms && run % 32 == 0 && clock_ms() - started > kCatchUpBudgetMs) break;
  }
  backlog_ = due - run;
  // The frames owed are passed now, so the app's frame count keeps the
  // schedule's; reminders are looked at once a second of frames run, and
  // at each waking.
  if (sleep.owed() > 0) {
    hosted_->settle();
    show_due_reminders();
  }

  const ad_overlay ads{ads_.banner_shown(), ads_.interstitial_shown()};
  if (!(sink_.changed() || dirty_ || !(ads == shown_ads_)) || width_ <= 0 || height_ <= 0) return false;
  if (dirty_) painter_.forget_picture();
  painter_.paint(sink_.latest(), ads, width_, height_);
  sink_.take_changed();
  dirty_ = false;
  shown_ads_ = ads;
  return true;
}

double web_runtime::sleep_ms(double now_ms) const {
  if (!hosted_ || backlog_ > 0 || dirty_ || sink_.changed() || !hosted_->sleep().still() || hosted_->presses_waiting() ||
      !answers_.empty() || (ads_.load_wanted() && images_.loaded(house_ads::kInterstitialImage, 0)))
    return 0;
  std::optional<double> at;  // the wall clock's ms
  if (const std::optional<long long> k = hosted_->sleep().owable()) at = clock_.due_after(*k);
  if (const std::optional<date_time> fire = services_->reminders.next_fire_time()) {
    const double fire_at = now_ms + (*fire - services_->now()) * 86400000.0;
    at = at ? std::min(*at, fire_at) : fire_at;
  }
  if (!at) return -1;
  // Whole milliseconds, rounded up: Date.now() counts whole ones, and a
  // timer that woke before its frame was due would ask for an animation
  // frame to run it. A timer longer than a minute is cut (setTimeout takes
  // at most 24.8 days).
  return std::clamp(std::ceil(*at - now_ms), 1.0, kLongestSleepMs);
}

void web_runtime::resize(int width, int height) {
  if (width == width_ && height == height_) return;
  width_ = width;
  height_ = height;
  dirty_ = true;
}

void web_runtime::press_at(double x, double y) {
  // Made while owed frames run, it was aimed at a screen already gone.
  if (catching_up()) return;
  // As the window maps its presses; none in a bar.
  if (!hosted_) return;
  if (const std::optional<press> p = press_on_canvas(canvas_fit::fit(width_, height_), x, y)) hosted_->route(*p);
}

bool web_runtime::key(app_key k) {
  if (catching_up() || !hosted_) return false;
  return hosted_->route(key_input{k, std::nullopt}) != routed::nowhere;
}

void web_runtime::answer(int id, bool confirmed, double value) {
  // The dialog takes at most four digits; anything else cannot be confirmed.
  const bool number = std::isfinite(value) && value >= 0 && value <= 9999 && value == std::floor(value);
  confirmed = confirmed && number;
  services_->answered(id);
  answers_.push_back({id, confirmed ? 1 : 0, confirmed ? value : 0});
}

bool web_runtime::dialog_shown() const { return services_->dialog_shown(); }

void web_runtime::show_due_reminders() {
  for (const reminder& r : services_->reminders.take_due(services_->now()))
    host_.show_reminder(r.title, r.message, r.data);
}

}  // namespace corevia::web
