// A library built against the C library alone: it opens a pipe with the C
// library's pipe2 and sends a byte through it.
#include <fcntl.h>
#include <unistd.h>

extern "C" __attribute__((visibility("default"))) int cpipe_round_trip() {
  int fd[2] = {-1, -1};
  if (pipe2(fd, O_CLOEXEC) != 0) return -1;
  char out = 'k', in = 0;
  int ok = write(fd[1], &out, 1) == 1 && read(fd[0], &in, 1) == 1 && in == 'k';
  close(fd[0]);
  close(fd[1]);
  return ok ? 0 : -2;
}
