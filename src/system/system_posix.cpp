// What the converter needs of Linux: files by name, file identities by
// device and inode, a process that no closed console or broken pipe ends.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "system/system.hpp"

namespace rxnform {

// Only index[0] is filled and device_known keeps its default, so same_as compares device and inode
// exactly.
file_identity identity_of_stat(const struct ::stat& info) {
  file_identity identity;
  identity.known = true;
  identity.character_device = S_ISCHR(info.st_mode);
  identity.directory = S_ISDIR(info.st_mode);
  identity.device = static_cast<std::uint64_t>(info.st_dev);
  identity.index[0] = static_cast<std::uint64_t>(info.st_ino);
  return identity;
}

namespace {

file_identity identity_of_descriptor(int descriptor) {
  struct stat info {};
  // A failed fstat gives an identity that is neither known nor missing, which same_as matches with
  // nothing.
  if (fstat(descriptor, &info) != 0) return file_identity();
  return identity_of_stat(info);
}

}  // namespace

std::FILE* open_for_reading(const char* name) { return std::fopen(name, "rb"); }
std::FILE* open_for_writing(const char* name) { return std::fopen(name, "wb"); }

file_identity identity_of(std::FILE* file) { return identity_of_descriptor(fileno(file)); }

file_identity identity_of(const char* name) {
  struct stat info {};
  if (stat(name, &info) != 0) {
    file_identity identity;
    // ENOTDIR covers a path through a plain file, such as exch.txt/out.mps; other errors, such as
    // EACCES, leave the name neither known nor missing.
    identity.missing = errno == ENOENT || errno == ENOTDIR;
    return identity;
  }
  return identity_of_stat(info);
}

file_identity identity_of_standard_output() { return identity_of_descriptor(STDOUT_FILENO); }

int process_id() { return static_cast<int>(getpid()); }

void prepare_process() {
  // With these signals ignored, a write to a broken pipe or past the size limit fails with EPIPE
  // or EFBIG.
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
  for (int descriptor = 0; descriptor <= 2; ++descriptor) {
    if (fcntl(descriptor, F_GETFD) != -1 || errno != EBADF) continue;
    const int stand_in = open("/dev/null", descriptor == 0 ? O_RDONLY : O_WRONLY);
    if (stand_in >= 0 && stand_in != descriptor) {
      dup2(stand_in, descriptor);
      close(stand_in);
    }
  }
}

}  // namespace rxnform
