#include "platform/pipe_read.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace quire {

PipeRead ReadWithoutWaiting(int fd, std::span<char> into) {
  // A read after poll reports the pipe readable returns what is there without waiting, even on a
  // blocking descriptor; a non-blocking one may still say EAGAIN when another reader took it.
  pollfd p{fd, POLLIN, 0};
  int ready = 0;
  do {
    ready = ::poll(&p, 1, 0);
  } while (ready < 0 && errno == EINTR);
  if (ready < 0) return {PipeRead::State::Failed, 0, errno};
  if (ready == 0) return {};
  if ((p.revents & POLLNVAL) != 0) return {PipeRead::State::Failed, 0, EBADF};
  ssize_t n = 0;
  do {
    n = ::read(fd, into.data(), into.size());
  } while (n < 0 && errno == EINTR);
  if (n > 0) return {PipeRead::State::Data, static_cast<size_t>(n), 0};
  if (n == 0) return {PipeRead::State::End, 0, 0};
  if (errno == EAGAIN || errno == EWOULDBLOCK) return {};
  return {PipeRead::State::Failed, 0, errno};
}

void CloseDescriptor(int fd) {
  if (fd >= 0) ::close(fd);
}

std::string ErrorText(int error) {
  return std::strerror(error);
}

}  // namespace quire
