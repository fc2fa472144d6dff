#pragma once

// Forced into every Windows translation unit: the few POSIX file calls the settings file
// and the profiles use, over the C run time. Every file is opened binary (the settings
// file is a fixed byte layout) and not inherited by child processes.

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <stdio.h>

#ifndef O_CLOEXEC
#define O_CLOEXEC (_O_NOINHERIT | _O_BINARY)
#endif

#ifdef __cplusplus
inline long long pwrite(int fd, const void* data, unsigned long long count, long long offset) {
  if (::_lseeki64(fd, offset, SEEK_SET) < 0) return -1;
  return ::_write(fd, data, static_cast<unsigned>(count));
}

inline long long pread(int fd, void* data, unsigned long long count, long long offset) {
  if (::_lseeki64(fd, offset, SEEK_SET) < 0) return -1;
  return ::_read(fd, data, static_cast<unsigned>(count));
}

inline int fsync(int fd) { return ::_commit(fd); }

// Windows keeps a user's files private by the folder's ACL, not by mode bits.
inline int fchmod(int, int) { return 0; }
#endif
