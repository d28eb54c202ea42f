// A listener on the loopback address for tests that must see nothing connect: it writes the
// port it got into PORT_FILE, closes every connection at once, and after SECONDS or on SIGTERM
// writes the number of connections into COUNT_FILE and ends.
//   loopback_listener PORT_FILE COUNT_FILE SECONDS
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

volatile std::sig_atomic_t stopped = 0;

void stop(int) {
  stopped = 1;
}

bool writeNumber(const char* path, long value) {
  std::FILE* out = std::fopen(path, "w");
  if (!out) return false;
  std::fprintf(out, "%ld\n", value);
  return std::fclose(out) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: loopback_listener PORT_FILE COUNT_FILE SECONDS\n");
    return 2;
  }
  std::signal(SIGTERM, stop);
  const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (listener < 0 || bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(listener, 16) != 0 ||
      getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    std::perror("loopback_listener");
    return 1;
  }
  if (!writeNumber(argv[1], ntohs(address.sin_port))) return 1;
  const std::time_t end = std::time(nullptr) + std::atol(argv[3]);
  long connections = 0;
  while (!stopped && std::time(nullptr) < end) {
    pollfd wait{listener, POLLIN, 0};
    if (poll(&wait, 1, 50) == 1) {
      const int client = accept(listener, nullptr, nullptr);
      if (client >= 0) {
        ++connections;
        close(client);
      }
    }
  }
  close(listener);
  return writeNumber(argv[2], connections) ? 0 : 1;
}
