// Runs a test body as an unprivileged user, as users' machines run the app:
// root writes into read-only folders, so under root (CI) the body runs in
// a child process that hands the given paths to `nobody` and drops to it.
#pragma once

#include <gtest/gtest.h>

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <vector>

namespace corevia::testing {

inline constexpr uid_t kNobody = 65534;

inline void as_unprivileged(const std::vector<std::filesystem::path>& owned_by_user, const std::function<void()>& body) {
  if (::geteuid() != 0) {
    body();
    return;
  }
  for (const auto& p : owned_by_user) ASSERT_EQ(::chown(p.c_str(), kNobody, kNobody), 0) << p;
  std::fflush(nullptr);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(3);
    body();
    std::fflush(nullptr);
    ::_exit(::testing::Test::HasFailure() ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the unprivileged run failed (status " << status << ")";
}

}  // namespace corevia::testing
