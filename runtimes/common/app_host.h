// The app as every runtime holds it (window, page, headless driver): the
// save store on the runtime's file system and data folder, dated by the
// runtime's clock; the app the factory makes over them; the input router in
// front of it; the frames the app lets the runtime sleep through. A runtime
// brings its services and decides when frames run; the host composes and
// runs them the one way.
//
// Supports: launch, routing presses and keys, a frame with the presses that
// reached the app and the prompt answers, owed frames passed before it, the
// last save tried at the end. Does not: read a device, keep time, draw.
#pragma once

#include <filesystem>
#include <memory>
#include <vector>

#include "core/file_system.h"
#include "core/save_store.h"
#include "platform/app_loop.h"
#include "platform/platform.h"
#include "runtimes/common/frame_sleep.h"
#include "runtimes/common/input_router.h"

namespace corevia {

// What a runtime hands the host: its services, and the layers over the
// app that input meets first.
struct runtime_parts {
  platform services;
  interstitial_input& interstitial;
  dialog_input& dialog;
};

class app_host {
 public:
  // The store is made first: the factory's app reads it as it is made.
  app_host(const runtime_parts& runtime, file_system& files, const std::filesystem::path& data_folder,
           deployment config, const app_factory& make);
  app_host(const app_host&) = delete;
  app_host& operator=(const app_host&) = delete;

  // Frame 0.
  void launch();

  routed route(const press& p) { return input_.route(p); }
  routed route(const key_input& k) { return input_.route(k); }
  bool presses_waiting() const { return input_.presses_waiting(); }

  // Passes the frames owed, then runs one with the presses that reached
  // the app since the last and these answers.
  void run_frame(const std::vector<prompt_answer>& answers);
  // Passes the frames owed, running none.
  void settle() { sleep_.settle(*app_); }
  // What the runtime's waits decide with: frames owed, the next that runs.
  frame_sleep& sleep() { return sleep_; }
  const frame_sleep& sleep() const { return sleep_; }

  // The last try of what is not saved yet, as the runtime ends (or the
  // page goes); false while some stays unsaved.
  bool flush() { return app_->flush(); }

  app_loop& app() { return *app_; }
  const app_loop& app() const { return *app_; }
  save_store& store() { return store_; }
  const platform& services() const { return services_; }
  // The frames the app has stood for, the owed ones counted.
  long long frame_number() const { return app_->frame_number() + sleep_.owed(); }

 private:
  platform services_;
  save_store store_;
  std::unique_ptr<app_loop> app_;
  input_router input_;
  frame_sleep sleep_;
};

}  // namespace corevia
