// Whether the desktop asks for less motion, as far as it can be read
// from files: GTK's gtk-enable-animations (settings.ini of GTK 3 and 4,
// which GNOME's tools keep in step) and KDE's AnimationDurationFactor=0.
//
// Supports: the XDG config folder, else ~/.config. Does not: ask a
// settings daemon (dconf, XSETTINGS), or follow a change while running.
#pragma once

#include <filesystem>

namespace corevia::sdl {

bool desktop_reduces_motion(const std::filesystem::path& config_folder);

// The config folder by the base directory rules; empty when none is known.
std::filesystem::path user_config_folder();

}  // namespace corevia::sdl
