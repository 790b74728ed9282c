# The SDL2 runtime: window, fonts, artwork, sound, prompt. Notifications go
# through corevia-remind (runtimes/desktop/desktop.cmake). The sound is SDL's own audio:
# SDL2_mixer would load some forty decoder libraries at every launch to play
# two sounds the program makes itself.
find_package(PkgConfig REQUIRED)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2 SDL2_ttf SDL2_image)

# The text face comes from Debian's fonts-dejavu-core.
find_file(COREVIA_FONT_REGULAR DejaVuSans.ttf
  PATHS /usr/share/fonts/truetype/dejavu REQUIRED)
find_file(COREVIA_FONT_BOLD DejaVuSans-Bold.ttf
  PATHS /usr/share/fonts/truetype/dejavu REQUIRED)

file(GLOB COREVIA_SDL_SOURCES CONFIGURE_DEPENDS runtimes/desktop/sdl/*.cpp)
add_library(corevia_sdl STATIC ${COREVIA_SDL_SOURCES})
target_link_libraries(corevia_sdl PUBLIC corevia_posix corevia_layout corevia_desktop PRIVATE PkgConfig::SDL2)
target_compile_definitions(corevia_sdl PRIVATE
  COREVIA_VERSION="${PROJECT_VERSION}"
  COREVIA_FONT_REGULAR="${COREVIA_FONT_REGULAR}"
  COREVIA_FONT_BOLD="${COREVIA_FONT_BOLD}")
# Xlib's error handlers, so a window closed from outside ends the app
# cleanly (x11_guard.h); the headers come with libsdl2-dev.
pkg_check_modules(COREVIA_X11 IMPORTED_TARGET x11)
if(COREVIA_X11_FOUND)
  target_link_libraries(corevia_sdl PRIVATE PkgConfig::COREVIA_X11)
  target_compile_definitions(corevia_sdl PRIVATE COREVIA_HAVE_X11=1)
endif()

add_executable(corevia runtimes/desktop/main.cpp)
target_link_libraries(corevia PRIVATE corevia_sdl corevia_app)
