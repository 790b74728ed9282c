/*
 * Lets a second process ask the running one, over a Unix stream socket, to show its window. The
 * running side's thread waits in serve, checks the request, pushes an SDL event and answers; it
 * does not touch the window, which is left to whoever handles the event and can call
 * bring_forward. ask_to_come_forward is the asking side. listen_fd_ is set only when socket, pipe
 * and thread belong together, so stop uses it to tell whether there is anything to end.
 */
#include "runtimes/desktop/sdl/front_requests.h"

#include <SDL2/SDL.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <string_view>

namespace corevia::sdl {

namespace {

constexpr std::string_view kAsk = "front\n";
constexpr std::string_view kAnswer = "ok\n";
// How long either side waits for the other.
constexpr int kPatienceMs = 3000;

bool address_of(const std::filesystem::path& socket, sockaddr_un& addr) {
  const std::string path = socket.string();
  // The path needs room for its closing null: with Linux's 108 bytes, 107 characters fit and 108
  // are refused.
  if (path.size() >= sizeof addr.sun_path) return false;  // too long a folder: the box instead
  std::memset(&addr, 0, sizeof addr);
  addr.sun_family = AF_UNIX;
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  return true;
}

// Reads until `want` has come, the peer closes or the patience is over.
bool read_exactly(int fd, std::string_view want) {
  std::string got;
  while (got.size() < want.size()) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, kPatienceMs) <= 0) return false;
    char buf[16];
    // Asks for no more than is still missing: once "fro" of "front\n" has come, the next read
    // takes at most 3 bytes.
    const ssize_t n = ::read(fd, buf, std::min(sizeof buf, want.size() - got.size()));
    if (n <= 0) return false;
    got.append(buf, static_cast<std::size_t>(n));
  }
  return got == want;
}

}  // namespace

front_requests::front_requests(std::filesystem::path folder, std::uint32_t event_type)
    : folder_(std::move(folder)), event_type_(event_type) {
  start();
}

front_requests::~front_requests() { stop(); }

void front_requests::relisten() {
  stop();
  start();
}

void front_requests::start() {
  sockaddr_un addr{};
  const std::filesystem::path socket = folder_ / kFileName;
  if (!address_of(socket, addr)) return;
  // Whoever made it held the lock this process holds now: it is stale.
  ::unlink(socket.c_str());
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return;
  // The pipe comes last, so a failure at any of these steps leaves only fd to close. listen_fd_
  // then stays -1 and listening() is false.
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 4) != 0 ||
      ::pipe2(wake_, O_CLOEXEC) != 0) {
    ::close(fd);
    return;
  }
  listen_fd_ = fd;
  server_ = std::thread([this] { serve(); });
}

// The byte in the pipe ends the thread's endless poll. The descriptors are closed only after the
// join, since serve may use them until then; a peer being read at that moment delays the join
// until read_exactly returns. The socket file stays behind, and start unlinks it.
void front_requests::stop() {
  if (listen_fd_ < 0) return;
  (void)!::write(wake_[1], "x", 1);
  server_.join();
  ::close(listen_fd_);
  ::close(wake_[0]);
  ::close(wake_[1]);
  listen_fd_ = -1;
  wake_[0] = wake_[1] = -1;
}

void front_requests::serve() {
  for (;;) {
    pollfd p[2] = {{listen_fd_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
    if (::poll(p, 2, -1) < 0) continue;
    // Tested before the listening socket, so a stop wins over a request that arrived with it.
    if (p[1].revents) return;
    if (!(p[0].revents & POLLIN)) continue;
    const int peer = ::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (peer < 0) continue;
    if (read_exactly(peer, kAsk)) {
      SDL_Event e{};
      e.type = event_type_;
      SDL_PushEvent(&e);  // safe from any thread; wakes the frame loop
      (void)!::send(peer, kAnswer.data(), kAnswer.size(), MSG_NOSIGNAL);
    }
    ::close(peer);
  }
}

void bring_forward(SDL_Window* window) {
  if (!window) return;
  SDL_ShowWindow(window);
  if (SDL_GetWindowFlags(window) & SDL_WINDOW_MINIMIZED) SDL_RestoreWindow(window);
  SDL_RaiseWindow(window);
}

// Every failure gives false, whether no process listens (a socket file left behind refuses the
// connection) or the answer is late or different.
bool ask_to_come_forward(const std::filesystem::path& folder) {
  sockaddr_un addr{};
  if (!address_of(folder / front_requests::kFileName, addr)) return false;
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  bool answered = false;
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0 &&
      ::send(fd, kAsk.data(), kAsk.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(kAsk.size()))
    answered = read_exactly(fd, kAnswer);
  ::close(fd);
  return answered;
}

}  // namespace corevia::sdl
