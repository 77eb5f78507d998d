/* The honest limit for rxnform's work: read the three tables, then write a
 * model of the given size, made in memory, into a new file beside the model
 * and rename it onto the model, in rxnform's read and write sizes. No
 * parsing, no look-up, no formatting: what is left of rxnform's time above
 * this proxy's is its own work per entry.
 *   usage: honest_proxy ABBR REACT EXCH MODEL MODEL_BYTES */
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

enum { kReadBlock = 64 * 1024, kWriteBlock = 256 * 1024 };

static int read_all(const char* name) {
  static char block[kReadBlock];
  int fd = open(name, O_RDONLY);
  if (fd < 0) return -1;
  ssize_t got;
  while ((got = read(fd, block, sizeof block)) > 0) {
  }
  close(fd);
  return got < 0 ? -1 : 0;
}

int main(int argc, char** argv) {
  if (argc != 6) {
    fprintf(stderr, "usage: honest_proxy ABBR REACT EXCH MODEL MODEL_BYTES\n");
    return 2;
  }
  for (int i = 1; i <= 3; ++i) {
    if (read_all(argv[i]) != 0) return 1;
  }
  const char* model = argv[4];
  long long left = atoll(argv[5]);
  char temporary[4096];
  snprintf(temporary, sizeof temporary, "%s.proxy", model);
  int fd = open(temporary, O_WRONLY | O_CREAT | O_EXCL, 0666);
  if (fd < 0) return 1;
  /* Entry lines as rxnform lays them out, 36 columns and CR LF. */
  static const char kLine[] = "    R1        glc                 -1\r\n";
  static char buffer[kWriteBlock];
  const size_t line = sizeof kLine - 1;
  while (left > 0) {
    size_t used = 0;
    while (used + line <= sizeof buffer && (long long)used < left) {
      memcpy(buffer + used, kLine, line);
      used += line;
    }
    if ((long long)used > left) used = (size_t)left;
    if (write(fd, buffer, used) != (ssize_t)used) return 1;
    left -= (long long)used;
  }
  if (close(fd) != 0) return 1;
  return rename(temporary, model) == 0 ? 0 : 1;
}
