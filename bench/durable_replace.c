/*
 * Replaces a file by writing the new bytes under a second name and switching names once they are
 * synced. Both entry points stop at the first failure and finish by syncing the folder, which
 * holds the names. They differ in whether the temporary file starts empty or is overwritten in
 * place.
 */
#define _GNU_SOURCE
#include "durable_replace.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <unistd.h>

static int paths(const char* folder, const char* temp, const char* name, char* from, char* to) {
  return snprintf(from, PATH_MAX, "%s/%s", folder, temp) < PATH_MAX &&
                 snprintf(to, PATH_MAX, "%s/%s", folder, name) < PATH_MAX
             ? 0
             : -1;
}

/* write may take fewer bytes than asked, so this loops over the rest. */
static int write_fully(int fd, const void* bytes, size_t size) {
  const char* p = bytes;
  size_t left = size;
  while (left > 0) {
    const ssize_t n = write(fd, p, left);
    if (n <= 0) return -1;
    p += n;
    left -= (size_t)n;
  }
  return 0;
}

static int fsync_folder(const char* folder) {
  const int dir = open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return -1;
  const int synced = fsync(dir);
  close(dir);
  return synced == 0 ? 0 : -1;
}

int durable_replace(const char* folder, const char* temp, const char* name, const void* bytes,
                    size_t size) {
  char from[PATH_MAX], to[PATH_MAX];
  if (paths(folder, temp, name, from, to) != 0) return -1;
  const int fd = open(from, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return -1;
  if (write_fully(fd, bytes, size) != 0 || fsync(fd) != 0) {
    close(fd);
    return -1;
  }
  if (close(fd) != 0 || rename(from, to) != 0) return -1;
  return fsync_folder(folder);
}

int recycled_replace(const char* folder, const char* temp, const char* name, const void* bytes,
                     size_t size) {
  char from[PATH_MAX], to[PATH_MAX];
  if (paths(folder, temp, name, from, to) != 0) return -1;
  const int fd = open(from, O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return -1;
  /* Opened without O_TRUNC, a longer old file keeps its tail: 5 bytes over 8 leave 3 stale ones
     until ftruncate cuts them. */
  if (write_fully(fd, bytes, size) != 0 || ftruncate(fd, (off_t)size) != 0 || fsync(fd) != 0) {
    close(fd);
    return -1;
  }
  if (close(fd) != 0) return -1;
  /* The exchange needs both names to exist; ENOENT falls back to a plain rename, as on a first
     save. */
  if (renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_EXCHANGE) != 0 && (errno != ENOENT || rename(from, to) != 0))
    return -1;
  return fsync_folder(folder);
}
