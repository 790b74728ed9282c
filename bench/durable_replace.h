/* The floor under a durable save: the fewest calls that replace a file so
   that a power cut leaves the old bytes or the new ones, never a mix. */
#ifndef COREVIA_BENCH_DURABLE_REPLACE_H
#define COREVIA_BENCH_DURABLE_REPLACE_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Writes `size` bytes to FOLDER/TEMP, fsyncs and closes it, renames it over
   FOLDER/NAME and fsyncs FOLDER. 0 on success, -1 on any failure. */
int durable_replace(const char* folder, const char* temp, const char* name, const void* bytes,
                    size_t size);

/* The same, writing over FOLDER/TEMP where it is there (the file the last
   call replaced) and cutting it to `size`, then swapping it with FOLDER/NAME
   (renameat2 RENAME_EXCHANGE; a rename where NAME is missing), so the file
   replaced is the next call's TEMP: what the store's save does, in the
   fewest calls. */
int recycled_replace(const char* folder, const char* temp, const char* name, const void* bytes,
                     size_t size);

#ifdef __cplusplus
}
#endif

#endif
