#include "driver/model_file.hpp"

#include <atomic>
#include <cstdio>
#include <cstring>

#include "driver/system.hpp"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#endif

// No fsync before the rename: the promise is against a run that fails or is
// killed, which leaves the old model, not against a power loss, which the
// file system's own journal orders. An fsync would cost each run a disk
// flush of the whole model for a case the user can rerun.

namespace rxnform {

namespace {

// A model file begins with a comment line or with its NAME record.
bool begins_as_model(const char* head, std::size_t length) {
  return (length >= 1 && head[0] == '*') || (length >= 4 && std::memcmp(head, "NAME", 4) == 0);
}

}  // namespace

#ifdef _WIN32

namespace {

// The temporary file's wide name, for the console control handler, which
// runs on a thread of its own while the run writes.
std::atomic<const wchar_t*> temporary_to_remove{nullptr};
std::wstring temporary_wide;

BOOL WINAPI remove_temporary_on_close(DWORD) {
  // The file was opened with FILE_SHARE_DELETE: it goes when the process ends.
  if (const wchar_t* path = temporary_to_remove.exchange(nullptr)) DeleteFileW(path);
  return FALSE;  // the default handler then ends the process
}

}  // namespace

model_target examine_model_target(const char* name) {
  const std::wstring path = wide_name(name);
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND) return model_target::absent;
    if (error == ERROR_PATH_NOT_FOUND) return model_target::unwritable;
    // A device such as NUL has no attributes to tell.
  } else if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return model_target::unwritable;
  }
  HANDLE handle = CreateFileW(path.c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    return attributes == INVALID_FILE_ATTRIBUTES ? model_target::unwritable
                                                 : model_target::not_a_model;
  }
  model_target target = model_target::replaceable;
  BY_HANDLE_FILE_INFORMATION info;
  if (GetFileType(handle) != FILE_TYPE_DISK) {
    target = model_target::in_place;
  } else if (!GetFileInformationByHandle(handle, &info)) {
    target = model_target::not_a_model;
  } else {
    char head[4];
    DWORD got = 0;
    const bool empty = info.nFileSizeHigh == 0 && info.nFileSizeLow == 0;
    if (!empty &&
        (!ReadFile(handle, head, sizeof head, &got, nullptr) || !begins_as_model(head, got))) {
      target = model_target::not_a_model;
    } else if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) {
      target = model_target::unwritable;
    } else if (info.nNumberOfLinks > 1) {
      target = model_target::in_place;
    }
  }
  CloseHandle(handle);
  return target;
}

std::FILE* model_file::open_temporary(const char* name, model_target) {
  final_path_ = name;
  static unsigned attempt = 0;
  HANDLE handle = INVALID_HANDLE_VALUE;
  for (int tries = 0; tries < 100 && handle == INVALID_HANDLE_VALUE; ++tries) {
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, ".%lx%lx",
                  static_cast<unsigned long>(GetCurrentProcessId()),
                  static_cast<unsigned long>(GetTickCount() + ++attempt));
    temporary_path_ = final_path_ + suffix;
    temporary_wide = wide_name(temporary_path_.c_str());
    handle = CreateFileW(temporary_wide.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                         nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) break;
  }
  if (handle == INVALID_HANDLE_VALUE) {
    temporary_path_.clear();
    return nullptr;
  }
  temporary_to_remove.store(temporary_wide.c_str());
  SetConsoleCtrlHandler(remove_temporary_on_close, TRUE);
  const int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_BINARY);
  std::FILE* file = descriptor < 0 ? nullptr : _fdopen(descriptor, "wb");
  if (file == nullptr) {
    if (descriptor < 0)
      CloseHandle(handle);
    else
      _close(descriptor);
    remove_temporary();
  }
  return file;
}

void model_file::remove_temporary() {
  if (temporary_to_remove.exchange(nullptr) != nullptr) DeleteFileW(temporary_wide.c_str());
  SetConsoleCtrlHandler(remove_temporary_on_close, FALSE);
  temporary_path_.clear();
}

namespace {

bool rename_onto(const std::string& temporary_path, const std::string& final_path) {
  if (!MoveFileExW(wide_name(temporary_path.c_str()).c_str(), wide_name(final_path.c_str()).c_str(),
                   MOVEFILE_REPLACE_EXISTING)) {
    return false;
  }
  temporary_to_remove.store(nullptr);
  SetConsoleCtrlHandler(remove_temporary_on_close, FALSE);
  return true;
}

}  // namespace

#else

namespace {

// The temporary file's name for the signal handler, set before the handler
// can run and read there with a lock-free load only.
std::atomic<const char*> temporary_to_remove{nullptr};
static_assert(std::atomic<const char*>::is_always_lock_free);

// The signals that end a run from outside: Ctrl-C, kill, a closed terminal,
// Ctrl-\ and a CPU-time limit.
constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGXCPU};
struct sigaction previous_actions[sizeof kEndingSignals / sizeof kEndingSignals[0]];
bool handlers_installed = false;

extern "C" void remove_temporary_and_reraise(int signal_number) {
  // unlink, signal and raise are async-signal-safe; the name was made before.
  if (const char* path = temporary_to_remove.exchange(nullptr)) unlink(path);
  std::signal(signal_number, SIG_DFL);
  raise(signal_number);  // delivered when the handler returns: the status shows the signal
}

void install_handlers() {
  struct sigaction action {};
  action.sa_handler = remove_temporary_and_reraise;
  sigemptyset(&action.sa_mask);
  for (int s : kEndingSignals) sigaddset(&action.sa_mask, s);
  for (std::size_t i = 0; i < std::size(kEndingSignals); ++i) {
    sigaction(kEndingSignals[i], nullptr, &previous_actions[i]);
    // A signal the caller ignores (nohup, a background job) stays ignored.
    if (previous_actions[i].sa_handler == SIG_IGN) continue;
    sigaction(kEndingSignals[i], &action, nullptr);
  }
  handlers_installed = true;
}

void restore_handlers() {
  if (!handlers_installed) return;
  for (std::size_t i = 0; i < std::size(kEndingSignals); ++i) {
    if (previous_actions[i].sa_handler == SIG_IGN) continue;
    sigaction(kEndingSignals[i], &previous_actions[i], nullptr);
  }
  handlers_installed = false;
}

bool rename_onto(const std::string& temporary_path, const std::string& final_path) {
  if (std::rename(temporary_path.c_str(), final_path.c_str()) != 0) return false;
  temporary_to_remove.store(nullptr);
  restore_handlers();
  return true;
}

}  // namespace

model_target examine_model_target(const char* name) {
  struct stat info {};
  if (stat(name, &info) != 0) {
    if (errno != ENOENT) return model_target::unwritable;
    struct stat link {};
    // A link to nothing: a plain create makes the file it leads to.
    return lstat(name, &link) == 0 ? model_target::in_place : model_target::absent;
  }
  if (S_ISDIR(info.st_mode)) return model_target::unwritable;
  if (!S_ISREG(info.st_mode)) return model_target::in_place;
  if (info.st_size > 0) {
    const int descriptor = open(name, O_RDONLY | O_NOCTTY);
    if (descriptor < 0) return model_target::not_a_model;
    char head[4];
    const ssize_t got = read(descriptor, head, sizeof head);
    close(descriptor);
    if (got <= 0 || !begins_as_model(head, static_cast<std::size_t>(got))) {
      return model_target::not_a_model;
    }
  }
  // As the plain open before: a file the user may not write stays refused,
  // although a rename in a writable folder could replace it.
  const int writable = open(name, O_WRONLY | O_NOCTTY | O_NONBLOCK);
  if (writable < 0) return model_target::unwritable;
  close(writable);
  return info.st_nlink > 1 ? model_target::in_place : model_target::replaceable;
}

std::FILE* model_file::open_temporary(const char* name, model_target target) {
  // A symbolic link stays, and the file it leads to is replaced.
  final_path_ = name;
  struct stat link {};
  if (lstat(name, &link) == 0 && S_ISLNK(link.st_mode)) {
    char* resolved = realpath(name, nullptr);
    if (resolved == nullptr) return nullptr;
    final_path_ = resolved;
    std::free(resolved);
  }
  struct stat old {};
  const bool replacing = target == model_target::replaceable && stat(name, &old) == 0;

  temporary_path_ = final_path_ + ".XXXXXX";
  install_handlers();
  const int descriptor = mkstemp(temporary_path_.data());
  if (descriptor < 0) {
    restore_handlers();
    temporary_path_.clear();
    return nullptr;
  }
  temporary_to_remove.store(temporary_path_.c_str());
  if (replacing) {
    // The replaced file's owner (where we may set it) and permission bits.
    if (old.st_uid != geteuid() || old.st_gid != getegid()) {
      [[maybe_unused]] const int ignored = fchown(descriptor, old.st_uid, old.st_gid);
    }
    fchmod(descriptor, old.st_mode & 07777);
  } else {
    // What a plain create gives: 0666 less the umask.
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(descriptor, 0666 & ~mask);
  }
  std::FILE* file = fdopen(descriptor, "wb");
  if (file == nullptr) {
    close(descriptor);
    remove_temporary();
  }
  return file;
}

void model_file::remove_temporary() {
  if (temporary_to_remove.exchange(nullptr) != nullptr) unlink(temporary_path_.c_str());
  restore_handlers();
  temporary_path_.clear();
}

#endif

model_file::~model_file() { abandon(); }

bool model_file::open(const char* name, model_target target) {
  if (target == model_target::absent || target == model_target::replaceable) {
    if (std::FILE* file = open_temporary(name, target)) {
      stream_.emplace(file, /*owned=*/true);
      return true;
    }
    // No file can be made in the folder: a file that may be written is
    // written in place, as a plain open would; a new one can't be made.
    final_path_.clear();
    if (target == model_target::absent) return false;
  }
  std::FILE* file = open_for_writing(name);
  if (file == nullptr) return false;
  stream_.emplace(file, /*owned=*/true);
  return true;
}

void model_file::write(std::string_view bytes) {
  if (stream_) stream_->write(bytes);
}

bool model_file::finish() {
  if (!stream_) return false;
  const bool written = stream_->finish();  // flushed and closed
  stream_.reset();
  if (temporary_path_.empty()) return written;
  if (!written || !rename_onto(temporary_path_, final_path_)) {
    remove_temporary();
    return false;
  }
  temporary_path_.clear();
  return true;
}

void model_file::abandon() {
  if (stream_) {
    stream_->finish();
    stream_.reset();
  }
  if (!temporary_path_.empty()) remove_temporary();
}

}  // namespace rxnform
