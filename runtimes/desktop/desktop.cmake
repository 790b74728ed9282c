# The desktop runtime's parts that need neither SDL nor a display: the
# reminder book's locks and file layer (the book itself is in
# runtimes/common), the wake-up arrangements, the handoff to
# corevia-remind; and corevia-remind itself, on libnotify.
file(GLOB COREVIA_DESKTOP_SOURCES CONFIGURE_DEPENDS runtimes/desktop/reminders/*.cpp)
add_library(corevia_desktop STATIC ${COREVIA_DESKTOP_SOURCES})
target_link_libraries(corevia_desktop PUBLIC corevia_posix)

find_package(PkgConfig REQUIRED)
pkg_check_modules(COREVIA_NOTIFY IMPORTED_TARGET libnotify)
if(COREVIA_NOTIFY_FOUND)
  add_executable(corevia-remind runtimes/desktop/remind/main.cpp)
  target_link_libraries(corevia-remind PRIVATE corevia_desktop PkgConfig::COREVIA_NOTIFY)
  # How often a waiter looks at the book (a test build looks more often).
  target_compile_definitions(corevia-remind PRIVATE COREVIA_REMIND_RECHECK_SECONDS=60)
else()
  message(STATUS "libnotify not found: building without corevia-remind")
endif()
