/* corevia-write-runs FILE FOLDER [ROUNDS]: ways of writing a copy of FILE
 * whose first bytes changed (the first 46 from memory, the rest from the
 * old file), each as a durable replace in FOLDER (written, fsynced,
 * renamed over its own old copy, the folder fsynced), the ways in turn
 * each round. Prints medians of the write, the fsync and the whole. */
#define _GNU_SOURCE
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

/* Times seven ways of rebuilding a file whose head changed. main loads the file, seeds one old
   copy per way, then calls one() for each way in each round; one() fills a temporary file,
   replaces the old copy with it and stores three durations. The way number indexes names, run_size
   and the timing arrays and picks the branch in one(), so their order must agree. */
enum { kWays = 7, kMaxRounds = 500, kHead = 46 };
static const char* names[kWays] = {"one write from memory",   "256 kB buffer at the runs' offsets",
                                   "256 kB runs, aligned",    "1 MB runs, aligned",
                                   "2 MB runs, aligned",      "4 MB runs, aligned",
                                   "copy_file_range"};
static const size_t run_size[kWays] = {0, 256 << 10, 256 << 10, 1 << 20, 2 << 20, 4 << 20, 0};
static double t_write[kWays][kMaxRounds], t_sync[kWays][kMaxRounds], t_all[kWays][kMaxRounds];
static char* text;
static size_t size;
static const char* folder;

static double now(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1e6 + t.tv_nsec / 1e3;
}
static int by_value(const void* a, const void* b) {
  const double x = *(const double*)a, y = *(const double*)b;
  return x < y ? -1 : x > y;
}
/* write may take fewer bytes than offered, so the loop resumes after the part taken; an error or
   zero progress ends the program. */
static void put(int fd, const char* p, size_t n) {
  while (n > 0) {
    const ssize_t k = write(fd, p, n);
    if (k <= 0) exit(1);
    p += k;
    n -= (size_t)k;
  }
}

static void one(int way, int round) {
  char file[4096], temp[4096];
  snprintf(file, sizeof file, "%s/way%d", folder, way);
  snprintf(temp, sizeof temp, "%s/way%d.tmp", folder, way);
  const int in = open(file, O_RDONLY);
  /* The clock starts after the old copy is opened but before the temporary file is created, so the
     write time includes that creation. */
  const double t0 = now();
  const int fd = open(temp, O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (in < 0 || fd < 0) exit(1);
  if (way == 0) {
    put(fd, text, size);
  } else if (way == 1) {
    char* buf = malloc(run_size[way]);
    put(fd, text, kHead);
    /* Writes follow the 46-byte head and so start off alignment: with full reads at 46, then 46 +
       262144 = 262190. */
    for (size_t at = kHead; at < size;) {
      const size_t want = size - at < run_size[way] ? size - at : run_size[way];
      const ssize_t got = pread(in, buf, want, (off_t)at);
      if (got <= 0) exit(1);
      put(fd, buf, (size_t)got);
      at += (size_t)got;
    }
    free(buf);
  } else if (way == 6) {
    put(fd, text, kHead);
    loff_t at = kHead;
    for (size_t left = size - kHead; left > 0;) {
      /* The kernel advances at, while NULL makes the output use fd's own position, just past the
         head. A call may copy less than left, hence the loop. */
      const ssize_t got = copy_file_range(in, &at, fd, NULL, left, 0);
      if (got <= 0) exit(1);
      left -= (size_t)got;
    }
  } else {
    const size_t cap = run_size[way];
    char* buf = malloc(cap);
    memcpy(buf, text, kHead);
    size_t filled = kHead;
    for (size_t at = kHead; at < size;) {
      /* The head takes up the first run's start, so at 256 kB the first read wants 262144 - 46 =
         262098 bytes and later writes begin at multiples of the run size. */
      size_t want = cap - filled;
      if (want > size - at) want = size - at;
      const ssize_t got = pread(in, buf + filled, want, (off_t)at);
      if (got <= 0) exit(1);
      filled += (size_t)got;
      at += (size_t)got;
      if (filled == cap || at == size) {
        put(fd, buf, filled);
        filled = 0;
      }
    }
    free(buf);
  }
  const double t1 = now();
  fsync(fd);
  const double t2 = now();
  close(fd);
  rename(temp, file);
  const int dir = open(folder, O_RDONLY | O_DIRECTORY);
  fsync(dir);
  close(dir);
  close(in);
  t_write[way][round] = t1 - t0;
  t_sync[way][round] = t2 - t1;
  t_all[way][round] = now() - t0;
}

int main(int argc, char** argv) {
  if (argc < 3) {
    fprintf(stderr, "usage: corevia-write-runs FILE FOLDER [ROUNDS]\n");
    return 2;
  }
  folder = argv[2];
  int rounds = argc > 3 ? atoi(argv[3]) : 25;
  if (rounds < 1 || rounds > kMaxRounds) rounds = 25;
  const int f = open(argv[1], O_RDONLY);
  struct stat st;
  /* A file longer than the head keeps size - kHead above zero, so the unsigned subtraction cannot
     wrap. */
  if (f < 0 || fstat(f, &st) != 0 || st.st_size <= kHead) return 1;
  size = (size_t)st.st_size;
  text = malloc(size);
  if (read(f, text, size) != (ssize_t)size) return 1;
  close(f);
  for (int w = 0; w < kWays; ++w) {
    char file[4096];
    snprintf(file, sizeof file, "%s/way%d", folder, w);
    const int o = open(file, O_WRONLY | O_CREAT | O_TRUNC, 0600);
    put(o, text, size);
    fsync(o);
    close(o);
  }
  /* The starting way shifts each round, so none always runs first: round 1 goes 1, 2, 3, 4, 5, 6,
     0. */
  for (int r = 0; r < rounds; ++r)
    for (int k = 0; k < kWays; ++k) one((k + r) % kWays, r);
  printf("%zu bytes, %d rounds, medians:\n", size, rounds);
  for (int w = 0; w < kWays; ++w) {
    /* Each array is sorted alone, so the printed write and fsync medians need not add up to the
       whole. With 25 rounds, index 12 is the middle value. */
    qsort(t_write[w], (size_t)rounds, sizeof(double), by_value);
    qsort(t_sync[w], (size_t)rounds, sizeof(double), by_value);
    qsort(t_all[w], (size_t)rounds, sizeof(double), by_value);
    printf("  %-36s write %7.0f us  fsync %7.0f us  all %7.0f us\n", names[w], t_write[w][rounds / 2],
           t_sync[w][rounds / 2], t_all[w][rounds / 2]);
  }
  return 0;
}
