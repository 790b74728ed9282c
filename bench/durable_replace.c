#define _GNU_SOURCE
#include "durable_replace.h"

#include <errno.h>

#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <unistd.h>

int durable_replace(const char* folder, const char* temp, const char* name, const void* bytes,
                    size_t size) {
  char from[PATH_MAX], to[PATH_MAX];
  if (snprintf(from, sizeof from, "%s/%s", folder, temp) >= (int)sizeof from ||
      snprintf(to, sizeof to, "%s/%s", folder, name) >= (int)sizeof to)
    return -1;
  const int fd = open(from, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return -1;
  const char* p = bytes;
  size_t left = size;
  while (left > 0) {
    const ssize_t n = write(fd, p, left);
    if (n <= 0) {
      close(fd);
      return -1;
    }
    p += n;
    left -= (size_t)n;
  }
  if (fsync(fd) != 0) {
    close(fd);
    return -1;
  }
  if (close(fd) != 0 || rename(from, to) != 0) return -1;
  const int dir = open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return -1;
  const int synced = fsync(dir);
  close(dir);
  return synced == 0 ? 0 : -1;
}

int recycled_replace(const char* folder, const char* temp, const char* name, const void* bytes,
                     size_t size) {
  char from[PATH_MAX], to[PATH_MAX];
  if (snprintf(from, sizeof from, "%s/%s", folder, temp) >= (int)sizeof from ||
      snprintf(to, sizeof to, "%s/%s", folder, name) >= (int)sizeof to)
    return -1;
  const int fd = open(from, O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return -1;
  const char* p = bytes;
  size_t left = size;
  while (left > 0) {
    const ssize_t n = write(fd, p, left);
    if (n <= 0) {
      close(fd);
      return -1;
    }
    p += n;
    left -= (size_t)n;
  }
  if (ftruncate(fd, (off_t)size) != 0 || fsync(fd) != 0) {
    close(fd);
    return -1;
  }
  if (close(fd) != 0) return -1;
  if (renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_EXCHANGE) != 0 && (errno != ENOENT || rename(from, to) != 0))
    return -1;
  const int dir = open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return -1;
  const int synced = fsync(dir);
  close(dir);
  return synced == 0 ? 0 : -1;
}
