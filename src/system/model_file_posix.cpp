// The model file on Linux: one look at the name, links followed by hand so a
// dangling one leads to the file it names; the folder held open, so a path
// near PATH_MAX works and the temporary file, its rename and its removal all
// happen in the one folder that was looked at; signal handlers that remove
// the temporary file, with the ending signals blocked while its name changes.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#if __has_include(<sys/xattr.h>)
#include <sys/xattr.h>
#define RXNFORM_HAVE_XATTR 1
#endif

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>

#include "system/model_file.hpp"

// No fsync before the rename: the promise is against a run that fails or is
// killed, which leaves the old model, not against a power loss, which the
// file system's own journal orders. An fsync would cost each run a disk
// flush of the whole model for a case the user can rerun.

namespace rxnform {

namespace {

#ifdef O_PATH
constexpr int kFolderFlags =
    O_PATH | O_DIRECTORY | O_CLOEXEC;  // a folder that may only be searched
#else
constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
#endif
constexpr char kAccessAcl[] = "system.posix_acl_access";
constexpr int kMostLinks = 40;  // as the kernel follows: more is a loop

// The signals that end a run from outside and that a user, a terminal or a
// batch system sends: Ctrl-C, kill, a closed terminal, Ctrl-\, a soft CPU
// limit, alarms and the user signals schedulers send before a kill, a
// failing power supply.
constexpr int kEndingSignals[] = {
    SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGXCPU, SIGALRM, SIGUSR1, SIGUSR2,
#ifdef SIGPWR
    SIGPWR,
#endif
};
constexpr std::size_t kSignalCount = std::size(kEndingSignals);
struct sigaction previous_actions[kSignalCount];
bool handlers_installed = false;

// The temporary file for the handler: its folder and its name there. Only
// changed while the ending signals are blocked, so the handler sees either
// no file or the whole name of one that exists.
int handler_folder = -1;
char handler_name[NAME_MAX + 1];
volatile std::sig_atomic_t handler_armed = 0;

extern "C" void remove_temporary_and_reraise(int signal_number) {
  // unlinkat, signal and raise are async-signal-safe; the name was made before.
  if (handler_armed != 0) {
    handler_armed = 0;
    unlinkat(handler_folder, handler_name, 0);
  }
  std::signal(signal_number, SIG_DFL);
  raise(signal_number);  // delivered when the handler returns: the status shows the signal
}

sigset_t ending_signals() {
  sigset_t set;
  sigemptyset(&set);
  for (int s : kEndingSignals) sigaddset(&set, s);
  return set;
}

// Holds the ending signals back while it lives; one that arrived meanwhile
// is delivered when it ends.
class signals_held {
 public:
  signals_held() {
    const sigset_t set = ending_signals();
    sigprocmask(SIG_BLOCK, &set, &previous_);
  }
  ~signals_held() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }
  signals_held(const signals_held&) = delete;
  signals_held& operator=(const signals_held&) = delete;

 private:
  sigset_t previous_;
};

void install_handlers() {
  struct sigaction action {};
  action.sa_handler = remove_temporary_and_reraise;
  action.sa_mask = ending_signals();
  for (std::size_t i = 0; i < kSignalCount; ++i) {
    sigaction(kEndingSignals[i], nullptr, &previous_actions[i]);
    // A signal the caller ignores (nohup, a background job) stays ignored.
    if (previous_actions[i].sa_handler == SIG_IGN) continue;
    sigaction(kEndingSignals[i], &action, nullptr);
  }
  handlers_installed = true;
}

void restore_handlers() {
  if (!handlers_installed) return;
  for (std::size_t i = 0; i < kSignalCount; ++i) {
    if (previous_actions[i].sa_handler == SIG_IGN) continue;
    sigaction(kEndingSignals[i], &previous_actions[i], nullptr);
  }
  handlers_installed = false;
}

// The refusal for an error met while the name is followed to its folder.
const message<name_field>* name_refusal_for(int error) {
  switch (error) {
    case ENAMETOOLONG:
      return &msg::kModelNameTooLong;
    case ELOOP:
      return &msg::kModelLinkLoop;
    case ENOENT:
    case ENOTDIR:
      return &msg::kModelFolderMissing;
    case EACCES:
      return &msg::kModelFolderClosed;
    case EMFILE:
    case ENFILE:
      return &msg::kTooManyOpenFiles;
    default:
      return &msg::kCantCreateModel;
  }
}

// The folder part of a path ("." for none) and the name after its last '/'.
void split_path(const std::string& path, std::string& folder, std::string& leaf) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) {
    folder = ".";
    leaf = path;
    return;
  }
  folder = slash == 0 ? "/" : path.substr(0, slash);
  leaf = path.substr(slash + 1);
}

// Follows the links at the end of `path` until it names a file that is no
// link, or nothing; the folder parts are the kernel's to follow. Returns 0
// or the error met.
int follow_links(std::string& path) {
  for (int hops = 0; hops <= kMostLinks; ++hops) {
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0) return errno == ENOENT ? 0 : errno;
    if (!S_ISLNK(info.st_mode)) return 0;
    std::string target(PATH_MAX, '\0');
    const ssize_t length = readlink(path.c_str(), target.data(), target.size());
    if (length < 0) return errno;
    if (static_cast<std::size_t>(length) >= target.size()) return ENAMETOOLONG;
    target.resize(static_cast<std::size_t>(length));
    // A relative link is read from the link's own folder.
    const std::size_t slash = path.find_last_of('/');
    if (target.front() != '/' && slash != std::string::npos) {
      target.insert(0, path, 0, slash + 1);
    }
    path = std::move(target);
  }
  return ELOOP;
}

// Whether `user` may not rename onto a file of `file_owner` in the folder:
// a sticky folder keeps other users' files from being removed or replaced.
bool sticky_forbids(const struct stat& folder, uid_t file_owner, uid_t user) {
  return (folder.st_mode & S_ISVTX) != 0 && user != 0 && user != folder.st_uid &&
         user != file_owner;
}

// Whether the file is mounted over its folder's file system (a bind-mounted
// file, a container volume): a rename onto it fails with EBUSY. The mount
// ids tell it where the kernel has them, else the devices.
bool is_mount_point(int folder, const std::string& leaf, const struct stat& folder_info,
                    const struct stat& info) {
  if (info.st_dev != folder_info.st_dev) return true;
#ifdef STATX_MNT_ID
  struct statx folder_x {};
  struct statx file_x {};
  if (statx(folder, "", AT_EMPTY_PATH, STATX_MNT_ID, &folder_x) == 0 &&
      statx(folder, leaf.c_str(), AT_SYMLINK_NOFOLLOW, STATX_MNT_ID, &file_x) == 0 &&
      (folder_x.stx_mask & file_x.stx_mask & STATX_MNT_ID) != 0) {
    return folder_x.stx_mnt_id != file_x.stx_mnt_id;
  }
#endif
  return false;
}

}  // namespace

model_target::~model_target() {
  if (folder_descriptor >= 0) close(folder_descriptor);
}

model_target examine_model_target(const char* name) {
  model_target target;
  target.identity.missing = true;
  std::string path = name;
  if (path.empty()) {
    target.name_refusal = &msg::kCantCreateModel;
    return target;
  }
  if (const int error = follow_links(path); error != 0) {
    target.name_refusal = name_refusal_for(error);
    return target;
  }
  split_path(path, target.folder, target.leaf);
  if (target.leaf.empty() || target.leaf == "." || target.leaf == "..") {
    target.name_refusal = &msg::kCantCreateModel;  // a folder's name: no file is made under it
    return target;
  }
  if (target.leaf.size() > NAME_MAX) {
    target.name_refusal = &msg::kModelNameTooLong;
    return target;
  }
  target.folder_descriptor = open(target.folder.c_str(), kFolderFlags);
  if (target.folder_descriptor < 0) {
    target.name_refusal = name_refusal_for(errno);
    return target;
  }
  struct stat folder {};
  struct stat info {};
  if (fstat(target.folder_descriptor, &folder) != 0) {
    target.name_refusal = &msg::kCantCreateModel;
    return target;
  }
  if (fstatat(target.folder_descriptor, target.leaf.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
    if (errno != ENOENT) target.name_refusal = name_refusal_for(errno);
    return target;  // absent: a new file
  }
  target.identity = identity_of_stat(info);
  if (S_ISLNK(info.st_mode)) {  // a link made since it was followed
    target.name_refusal = &msg::kModelLinkLoop;
    return target;
  }
  if (S_ISDIR(info.st_mode)) {
    target.file_refusal = &msg::kCantCreateModel;
    return target;
  }
  if (!S_ISREG(info.st_mode)) {
    target.action = model_action::in_place;  // a FIFO, a device
    return target;
  }
  if (info.st_size > 0) {
    const int descriptor =
        openat(target.folder_descriptor, target.leaf.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0) {
      target.file_refusal =
          errno == EMFILE || errno == ENFILE ? &msg::kTooManyOpenFiles : &msg::kNotAModel;
      return target;
    }
    char head[kModelHeadBytes];
    std::size_t got = 0;
    bool failed = false;
    while (got < sizeof head) {
      const ssize_t more = read(descriptor, head + got, sizeof head - got);
      if (more <= 0) {
        failed = more < 0;
        break;
      }
      got += static_cast<std::size_t>(more);
    }
    close(descriptor);
    if (failed || got == 0 || !begins_as_model(head, got)) {
      target.file_refusal = &msg::kNotAModel;
      return target;
    }
  }
  // As a plain open: a file the user may not write stays refused, although
  // a rename in a writable folder could replace it.
  const int writable = openat(target.folder_descriptor, target.leaf.c_str(),
                              O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (writable < 0) {
    target.file_refusal =
        errno == EMFILE || errno == ENFILE ? &msg::kTooManyOpenFiles : &msg::kCantCreateModel;
    return target;
  }
#ifdef RXNFORM_HAVE_XATTR
  // The access ACL goes with the file, so no one gains or loses a right.
  const ssize_t acl_size = fgetxattr(writable, kAccessAcl, nullptr, 0);
  if (acl_size > 0) {
    std::string acl(static_cast<std::size_t>(acl_size), '\0');
    const ssize_t got = fgetxattr(writable, kAccessAcl, acl.data(), acl.size());
    if (got > 0) {
      acl.resize(static_cast<std::size_t>(got));
      target.access_acl = std::move(acl);
    }
  }
#endif
  close(writable);
  target.mode = info.st_mode & 07777;
  target.owner = info.st_uid;
  target.group = info.st_gid;
  // What a rename can't replace is written in place: a file with another
  // name that must see the new model, a mount point (another device than
  // its folder), another user's file in a sticky folder.
  if (info.st_nlink > 1 || is_mount_point(target.folder_descriptor, target.leaf, folder, info) ||
      sticky_forbids(folder, info.st_uid, geteuid())) {
    target.action = model_action::in_place;
  } else {
    target.action = model_action::replace;
  }
  return target;
}

std::FILE* model_file::open_temporary(const model_target& target, create_error& error) {
  final_leaf_ = target.leaf;
  int descriptor = -1;
  {
    const signals_held held;
    install_handlers();
    for (int tries = 0; tries < 100 && descriptor < 0; ++tries) {
      temporary_leaf_ = temporary_leaf(target.leaf);
      // Made as a plain create makes a file: the umask or the folder's
      // default ACL decide its rights.
      descriptor = openat(folder_descriptor_, temporary_leaf_.c_str(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666);
      if (descriptor < 0 && errno != EEXIST) break;
    }
    if (descriptor < 0) {
      const int cause = errno;
      temporary_leaf_.clear();
      restore_handlers();
      error = cause == EACCES || cause == EPERM || cause == EROFS ? create_error::no_permission
              : cause == ENOSPC || cause == EDQUOT                ? create_error::no_space
              : cause == EMFILE || cause == ENFILE                ? create_error::too_many_files
                                                                  : create_error::other;
      return nullptr;
    }
    handler_folder = folder_descriptor_;
    temporary_leaf_.copy(handler_name, sizeof handler_name - 1);
    handler_name[std::min(temporary_leaf_.size(), sizeof handler_name - 1)] = '\0';
    handler_armed = 1;
  }
  if (target.action == model_action::replace) {
    // The replaced file's owner (where we may set it), mode and access ACL.
    if (target.owner != geteuid() || target.group != getegid()) {
      [[maybe_unused]] const int ignored = fchown(descriptor, target.owner, target.group);
    }
#ifdef RXNFORM_HAVE_XATTR
    // A default ACL of the folder gave the new file one of its own; the
    // old file's (or none) replaces it.
    fremovexattr(descriptor, kAccessAcl);
#endif
    fchmod(descriptor, target.mode);
#ifdef RXNFORM_HAVE_XATTR
    if (target.access_acl) {
      fsetxattr(descriptor, kAccessAcl, target.access_acl->data(), target.access_acl->size(), 0);
    }
#endif
  }
  std::FILE* file = fdopen(descriptor, "wb");
  if (file == nullptr) {
    close(descriptor);
    remove_temporary();
    error = create_error::other;
  }
  return file;
}

std::FILE* model_file::open_in_place(const model_target& target) {
  // No O_CREAT: what is written in place exists, and a create would be
  // refused for another user's file in a sticky folder (protected_regular).
  const int descriptor =
      openat(folder_descriptor_, target.leaf.c_str(), O_WRONLY | O_TRUNC | O_NOCTTY | O_CLOEXEC);
  if (descriptor < 0) return nullptr;
  std::FILE* file = fdopen(descriptor, "wb");
  if (file == nullptr) close(descriptor);
  return file;
}

bool model_file::rename_into_place() {
  const signals_held held;
  if (renameat(folder_descriptor_, temporary_leaf_.c_str(), folder_descriptor_,
               final_leaf_.c_str()) != 0) {
    return false;
  }
  handler_armed = 0;
  restore_handlers();
  return true;
}

void model_file::remove_temporary() {
  const signals_held held;
  // Removed first, then forgotten: a signal between the two finds no file.
  unlinkat(folder_descriptor_, temporary_leaf_.c_str(), 0);
  handler_armed = 0;
  restore_handlers();
  temporary_leaf_.clear();
}

void model_file::close_folder() {
  if (folder_descriptor_ >= 0) close(folder_descriptor_);
  folder_descriptor_ = -1;
}

}  // namespace rxnform
