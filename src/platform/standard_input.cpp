/*
 * Checks the type of descriptor 0 with fstat, and replaces it with the controlling terminal
 * through dup2.
 */
#include "platform/standard_input.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quire {

bool StandardInputIsText() {
  struct stat st {};
  if (::fstat(STDIN_FILENO, &st) != 0) return false;
  return S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode) || S_ISREG(st.st_mode);
}

bool PutTerminalOnStandardInput() {
  const int tty = ::open("/dev/tty", O_RDWR | O_NOCTTY);
  if (tty < 0) return false;
  const bool put = ::dup2(tty, STDIN_FILENO) == STDIN_FILENO;
  // With standard input closed, open may return descriptor 0 itself, which must then stay open.
  if (tty != STDIN_FILENO) ::close(tty);
  return put;
}

}  // namespace quire
