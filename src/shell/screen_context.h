// What the shell hands a screen when it makes it: the shared state, the
// save file, the device's services, the deployment's values and the pen.
// Each screen keeps only the parts it uses.
#pragma once

#include "core/deployment.h"
#include "core/global_state.h"
#include "core/save_store.h"
#include "platform/platform.h"
#include "shell/drawing.h"

namespace corevia {

struct screen_context {
  global_state& state;
  save_store& store;
  const platform& os;
  const deployment& config;
  pen& draw;
};

}  // namespace corevia
