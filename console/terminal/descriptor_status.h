// fstat() for the terminal backend's start-up.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>

namespace console {

// fstat(fd, status). The C library's fstat would hand the kernel an empty
// path from the library's read-only data, and the kernel's read of it maps
// 64 KiB of that data into the game at every start; this empty path is the
// game's own.
inline bool DescriptorStatus(int fd, struct stat& status) {
  static constexpr char kNoPath[] = "";
  return fstatat(fd, kNoPath, &status, AT_EMPTY_PATH) == 0;
}

}  // namespace console
