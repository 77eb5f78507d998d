/* Preloaded into rxnform by the model file test: sends the process a signal
 * at the moment a signal would do most harm, with no debugger and no timing
 * guess. RXNFORM_STOP_AT names the call and the signal:
 *   "create:TERM"  right after the temporary file is created (O_EXCL)
 *   "rename:TERM"  right after the model is renamed into place
 *   "unlink:HUP"   right before the temporary file is removed
 * The signal is sent once. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <stdarg.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static int sent = 0;

static void stop_if(const char* call) {
  const char* spec = getenv("RXNFORM_STOP_AT");
  size_t length = strlen(call);
  if (sent || spec == NULL || strncmp(spec, call, length) != 0 || spec[length] != ':') return;
  sent = 1;
  const char* name = spec + length + 1;
  int signal_number = strcmp(name, "TERM") == 0   ? SIGTERM
                      : strcmp(name, "HUP") == 0  ? SIGHUP
                      : strcmp(name, "INT") == 0  ? SIGINT
                      : strcmp(name, "USR1") == 0 ? SIGUSR1
                                                  : SIGKILL;
  kill(getpid(), signal_number);
}

int openat(int folder, const char* path, int flags, ...) {
  static int (*real)(int, const char*, int, ...);
  if (real == NULL) real = (int (*)(int, const char*, int, ...))dlsym(RTLD_NEXT, "openat");
  mode_t mode = 0;
  if (flags & O_CREAT) {
    va_list args;
    va_start(args, flags);
    mode = (mode_t)va_arg(args, int);
    va_end(args);
  }
  int result = real(folder, path, flags, mode);
  if (result >= 0 && (flags & O_EXCL)) stop_if("create");
  return result;
}

int renameat(int from_folder, const char* from, int to_folder, const char* to) {
  static int (*real)(int, const char*, int, const char*);
  if (real == NULL) real = (int (*)(int, const char*, int, const char*))dlsym(RTLD_NEXT, "renameat");
  int result = real(from_folder, from, to_folder, to);
  if (result == 0) stop_if("rename");
  return result;
}

int unlinkat(int folder, const char* path, int flags) {
  static int (*real)(int, const char*, int);
  if (real == NULL) real = (int (*)(int, const char*, int))dlsym(RTLD_NEXT, "unlinkat");
  stop_if("unlink");
  return real(folder, path, flags);
}
