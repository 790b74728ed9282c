// Where a native runtime finds the app's assets, and the deployment file in
// them.
#pragma once

#include <filesystem>

#include "core/deployment.h"

namespace corevia {

// The assets folder, found from the program's own file only:
// PREFIX/share/corevia/assets for PREFIX/bin/corevia when installed, else
// beside it, else in a build tree the link to the source's assets at the
// tree's top. Empty when none is found.
std::filesystem::path asset_folder();

// Reads a deployment file; a missing or unreadable one leaves every value
// empty.
deployment load_deployment(const std::filesystem::path& file);

}  // namespace corevia
