// Stands in for the system log: binds a datagram socket at SOCKET (where syslog(3) sends, such
// as /dev/log) and appends each message it receives to OUT as one line, until SIGTERM. Tests
// read OUT to see exactly what a program sent to the log.
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "platform/posix/UniqueFd.h"

namespace {

volatile sig_atomic_t stop = 0;

void OnTerm(int) {
  stop = 1;
}

// The socket, closed and its name removed on every way out.
struct BoundSocket {
  lanrover::posix::UniqueFd fd;
  const char* path = nullptr;
  ~BoundSocket() {
    if (path != nullptr) unlink(path);
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: LogSink SOCKET OUT\n");
    return 2;
  }
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (std::strlen(argv[1]) >= sizeof address.sun_path) {
    std::fprintf(stderr, "LogSink: socket path too long\n");
    return 2;
  }
  std::strcpy(address.sun_path, argv[1]);
  struct sigaction action {};
  action.sa_handler = OnTerm;  // no SA_RESTART: the receive ends with EINTR
  sigaction(SIGTERM, &action, nullptr);

  BoundSocket sock;
  sock.fd.Reset(socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0));
  // Written to OUT as received, so that a reader sees every message once it has been sent.
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> out(std::fopen(argv[2], "a"), std::fclose);
  if (!sock.fd || out == nullptr ||
      bind(sock.fd.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    std::perror("LogSink");
    return 1;
  }
  sock.path = argv[1];
  std::string message(8192, '\0');
  while (stop == 0) {
    const ssize_t got = recv(sock.fd.Get(), message.data(), message.size(), 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      std::perror("LogSink: recv");
      break;
    }
    std::fwrite(message.data(), 1, static_cast<std::size_t>(got), out.get());
    std::fputc('\n', out.get());
    std::fflush(out.get());
  }
  return 0;
}
