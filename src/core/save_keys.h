// Sections and keys of savedata.ini.
#pragma once

#include <string_view>

namespace corevia::save_keys {

// Gives the save file's names one spelling for reading and writing alike.
inline constexpr std::string_view kSave1 = "save1";
// Date and Dailytotal are sections with one key per day index, such as 0 or 12.
inline constexpr std::string_view kDate = "Date";
inline constexpr std::string_view kDailytotal = "Dailytotal";

inline constexpr std::string_view kFirsttime = "Firsttime";
inline constexpr std::string_view kProgress = "Progress";
inline constexpr std::string_view kTotal = "Total";
inline constexpr std::string_view kDay = "Day";
inline constexpr std::string_view kNextworkout = "Nextworkout";

inline constexpr std::string_view kNoDate = "None";

}  // namespace corevia::save_keys
