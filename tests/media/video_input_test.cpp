// What a video path may reach: only the regular file it names, read by the game itself.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "media/avi_reader.h"
#include "media/picture_source.h"
#include "media_fixtures.h"

namespace {

// A listener on the loopback address that counts the connections made to it and closes each at
// once; it stops when the test ends, or after ten seconds at the latest.
class LoopbackListener {
 public:
  LoopbackListener() {
    m_socket = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (m_socket < 0 || bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(m_socket, 8) != 0 ||
        getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      return;
    }
    m_port = ntohs(address.sin_port);
    m_thread = std::thread([this] {
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      while (!m_stop && std::chrono::steady_clock::now() < deadline) {
        pollfd wait{m_socket, POLLIN, 0};
        if (poll(&wait, 1, 20) == 1) {
          const int client = accept(m_socket, nullptr, nullptr);
          if (client >= 0) {
            ++m_connections;
            ::close(client);
          }
        }
      }
    });
  }
  ~LoopbackListener() {
    m_stop = true;
    if (m_thread.joinable()) m_thread.join();
    if (m_socket >= 0) ::close(m_socket);
  }
  int port() const { return m_port; }
  int connections() const { return m_connections; }

 private:
  int m_socket = -1;
  int m_port = 0;
  std::thread m_thread;
  std::atomic<bool> m_stop{false};
  std::atomic<int> m_connections{0};
};

// Network addresses as picture paths, and local files that name network addresses inside them
// (a playlist, a concatenation list), reach nothing: every open fails and nobody connects.
TEST(VideoInput, ReachesNoNetworkAddress) {
  LoopbackListener listener;
  ASSERT_GT(listener.port(), 0);
  const std::string url = "http://127.0.0.1:" + std::to_string(listener.port());
  const std::string playlist = fixtureDir() + "/remote.m3u8";
  writeFileBytes(playlist, [&] {
    const std::string text =
        "#EXTM3U\n#EXT-X-TARGETDURATION:2\n#EXTINF:2,\n" + url + "/a.ts\n#EXT-X-ENDLIST\n";
    return std::vector<uint8_t>(text.begin(), text.end());
  }());
  const std::string list = fixtureDir() + "/remote.ffconcat";
  writeFileBytes(list, [&] {
    const std::string text = "ffconcat version 1.0\nfile '" + url + "/b.avi'\n";
    return std::vector<uint8_t>(text.begin(), text.end());
  }());
  for (const std::string& path : {url + "/x.avi", url + "/x.mp4",
                                  "tcp://127.0.0.1:" + std::to_string(listener.port()), playlist, list}) {
    for (VideoContainer container : {VideoContainer::kAvi, VideoContainer::kAny}) {
      AviReader reader;
      EXPECT_FALSE(reader.openFile(path.c_str(), container)) << path;
    }
    PictureSource source;
    EXPECT_FALSE(source.open(path.c_str(), 0)) << path;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(listener.connections(), 0);
}

// A FIFO would block FFmpeg until a writer came; it, a directory and a device are refused at
// once, under any name.
TEST(VideoInput, RefusesWhatIsNoRegularFile) {
  const std::string fifo = fixtureDir() + "/pipe.avi";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string folder = fixtureDir() + "/folder.avi";
  ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
  const std::string fifoWithOtherName = fixtureDir() + "/pipe.mp4";
  ASSERT_EQ(mkfifo(fifoWithOtherName.c_str(), 0600), 0);
  for (const std::string& path : {fifo, folder, fifoWithOtherName, std::string("/dev/zero")}) {
    AviReader reader;
    EXPECT_FALSE(reader.openFile(path.c_str(), VideoContainer::kAny)) << path;
    EXPECT_EQ(reader.failure(), VideoFailure::kUnreadable) << path;
    PictureSource source;
    EXPECT_FALSE(source.open(path.c_str(), 0)) << path;
  }
}

}  // namespace
