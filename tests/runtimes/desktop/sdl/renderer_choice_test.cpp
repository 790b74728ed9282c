/*
 * These tests cover how a renderer is picked and how the verdict on a setup is remembered between
 * launches. A setup is described by its video driver, display and GPU device files, and its key is
 * one line in a notes file of setups whose GL ran on the CPU. The plan follows from the devices
 * and that note; the last test builds real SDL renderers and checks that a noted setup goes
 * straight to software. Folders under the temporary directory stand in for the device and data
 * folders.
 */
#include "runtimes/desktop/sdl/renderer_choice.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "runtimes/common/posix/posix_file_system.h"

namespace corevia::sdl {
namespace {

// Unlike a plain path, the folder exists and is empty once constructed, and it is removed with the
// object. The name keeps the folders of different tests apart, the process id those of parallel
// runs.
struct named_folder {
  explicit named_folder(const std::string& name)
      : path(std::filesystem::temp_directory_path() /
             ("corevia-" + name + "-" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
  }
  ~named_folder() { std::filesystem::remove_all(path); }
  void write(const std::string& name, const std::string& text) const {
    // Lets a name contain folders, as "dri/card0" does; the stream alone would fail on a missing
    // parent.
    std::filesystem::create_directories((path / name).parent_path());
    std::ofstream(path / name, std::ios::binary) << text;
  }
  // A file that can't be opened reads as an empty string, so a comparison with the expected text
  // fails instead of throwing.
  std::string read(const std::string& name) const {
    std::ifstream in(path / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  std::filesystem::path path;
};

TEST(RendererChoice, PlansSoftwareWithoutAGpuOrWhereGlWasSeenOnTheCpu) {
  const renderer_setup none{"x11", ":0", {}};
  const renderer_setup gpu{"x11", ":0", {"dri/card0", "dri/renderD128"}};
  struct row {
    const renderer_setup* setup;
    bool seen_on_cpu;
    renderer_plan plan;
  };
  // Only a setup with a device and no note gets the accelerated plan. Without devices the note
  // makes no difference.
  const row rows[] = {
      {&none, false, {renderer_kind::software, false}},
      {&none, true, {renderer_kind::software, false}},
      {&gpu, false, {renderer_kind::accelerated, true}},
      {&gpu, true, {renderer_kind::software, false}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.setup->key() + (r.seen_on_cpu ? " seen" : ""));
    EXPECT_EQ(plan_renderer(*r.setup, r.seen_on_cpu), r.plan);
  }
}

TEST(RendererChoice, FindsGpuDevicesAndNothingElse) {
  named_folder dev("dev");
  for (const char* name : {"dri/renderD128", "dri/card0", "nvidia0", "nvidiactl", "null", "tty0"})
    dev.write(name, "");
  // The order is part of the expectation: sorted, with paths relative to the folder. Ordinary
  // empty files are enough here, so devices are told by name and not by file type.
  EXPECT_EQ(gpu_devices(dev.path),
            (std::vector<std::string>{"dri/card0", "dri/renderD128", "nvidia0", "nvidiactl"}));
  EXPECT_TRUE(gpu_devices(dev.path / "none").empty());
}

TEST(RendererChoice, SetupKeysStayOnOneLine) {
  EXPECT_EQ((renderer_setup{"x11", ":0", {}}).key(), "x11 :0 -");
  // The newline and the tab each turn into '?', giving "w?0?". A raw newline would split the key
  // over two lines of the notes file, and it would never match again.
  EXPECT_EQ((renderer_setup{"wayland", "w\n0\t", {"dri/card0", "nvidia0"}}).key(),
            "wayland w?0? dri/card0,nvidia0");
}

TEST(RendererChoice, NotesSurviveRestartsAndDamage) {
  named_folder dir("notes");
  posix_file_system fs;
  {
    cpu_gl_notes notes(fs, dir.path);
    EXPECT_FALSE(notes.has("x11 :0 dri/card0"));
    notes.add("x11 :0 dri/card0");
    notes.add("x11 :0 dri/card0");  // kept once
  }
  // A new object on the same folder plays the next launch, so what it knows must come from the
  // file.
  cpu_gl_notes notes(fs, dir.path);
  EXPECT_TRUE(notes.has("x11 :0 dri/card0"));
  EXPECT_FALSE(notes.has("x11 :1 dri/card0"));
  EXPECT_EQ(dir.read("renderer.txt"),
            "# corevia: setups whose GL runs on the CPU\nx11 :0 dri/card0\n");

  // A file damaged or written by something else holds no setup but its
  // exact lines; adding makes it well-formed again.
  static constexpr char kDamaged[] = "\0\xff garbage\r\n# x11 :0 dri/card0\nx11 :0 dri/card0 \n";
  // The explicit length keeps the NUL at the front, which would otherwise end the string at once,
  // and drops only the closing one. The last two lines are near misses: the key behind a '#', and
  // the key with a trailing space.
  dir.write("renderer.txt", std::string(kDamaged, sizeof kDamaged - 1));
  // The same object said yes before the file was overwritten, so has() must follow the file and
  // not an earlier answer.
  EXPECT_FALSE(notes.has("x11 :0 dri/card0"));
  notes.add("x11 :0 dri/card0");
  EXPECT_TRUE(notes.has("x11 :0 dri/card0"));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path), {}), 1);  // no temporaries

  // Only the newest setups are kept.
  for (std::size_t i = 0; i < cpu_gl_notes::kMaxSetups + 3; ++i) notes.add("x11 :" + std::to_string(i) + " -");
  // The loop adds numbers 0 to kMaxSetups + 2. The newest kMaxSetups of these start at 3, so 0 to
  // 2 drop out along with this older setup.
  EXPECT_FALSE(notes.has("x11 :0 dri/card0"));
  EXPECT_FALSE(notes.has("x11 :2 -"));
  EXPECT_TRUE(notes.has("x11 :3 -"));
  EXPECT_TRUE(notes.has("x11 :18 -"));
}

// On SDL's offscreen driver, whose GL (EGL) is Mesa's on the CPU here.
TEST(RendererChoice, BuildsOneRendererOnceTheVerdictIsKnown) {
  ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
  // The 0 passed to setenv above leaves a driver chosen by the caller in place. Windows can be
  // created only once the video subsystem is up.
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  named_folder dir("choice");
  posix_file_system fs;
  cpu_gl_notes notes(fs, dir.path);
  // Gives an empty name for a null renderer or a failed query, so either shows as a mismatch and
  // not as a crash.
  const auto name = [](SDL_Renderer* r) {
    SDL_RendererInfo info;
    return r && SDL_GetRendererInfo(r, &info) == 0 ? std::string(info.name) : std::string();
  };
  // Each attempt gets its own window but shares the notes, so one attempt can affect the next as
  // one launch does another. The name is copied out before the renderer is destroyed, and the
  // renderer goes before its window.
  const auto attempt = [&](const renderer_setup& setup) {
    SDL_Window* w = SDL_CreateWindow("t", 0, 0, 64, 96, SDL_WINDOW_HIDDEN);
    const renderer_choice c = make_renderer(w, setup, notes);
    const std::pair<std::string, int> out{name(c.renderer), c.built};
    if (c.renderer) SDL_DestroyRenderer(c.renderer);
    SDL_DestroyWindow(w);
    return out;
  };
  // No GPU device: straight to software.
  EXPECT_EQ(attempt({"offscreen", "", {}}), (std::pair<std::string, int>{"software", 1}));
  // A GPU device: the accelerated one is looked at.
  const renderer_setup gpu{"offscreen", "", {"dri/renderD128"}};
  const auto first = attempt(gpu);
  // Which branch runs depends on the machine's GL. Two renderers built means that the accelerated
  // one was given up for software; one means that it was kept.
  if (first.second == 2) {
    // It ran on the CPU: replaced, and noted for the next launch.
    EXPECT_EQ(first.first, "software");
    EXPECT_TRUE(notes.has(gpu.key()));
    // With the note in place the same setup builds just one renderer, so the trial isn't repeated.
    EXPECT_EQ(attempt(gpu), (std::pair<std::string, int>{"software", 1}));
  } else {
    EXPECT_EQ(first.second, 1);
    EXPECT_FALSE(notes.has(gpu.key()));
  }
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
}  // namespace corevia::sdl
