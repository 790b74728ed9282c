// corevia-fixture DAYS FOLDER: writes FOLDER/savedata.ini for the SDL runs.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "fixture.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: corevia-fixture DAYS FOLDER\n");
    return 2;
  }
  const std::filesystem::path folder = argv[2];
  // An existing folder is kept with its other files; only savedata.ini is overwritten.
  std::filesystem::create_directories(folder);
  std::ofstream out(folder / "savedata.ini", std::ios::binary);
  // atoi gives 0 for text that is no number, hence a save without days.
  out << corevia::bench::save_text(std::atoi(argv[1]));
  return out ? 0 : 1;
}
