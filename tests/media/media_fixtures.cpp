#include "media_fixtures.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

namespace {

struct FixtureFolder {
  std::string path;
  FixtureFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vv-media-XXXXXX").string();
    if (mkdtemp(pattern.data())) path = pattern;
  }
  ~FixtureFolder() {
    std::error_code ignored;
    if (!path.empty()) std::filesystem::remove_all(path, ignored);
  }
};

}  // namespace

const std::string& fixtureDir() {
  static FixtureFolder folder;
  return folder.path;
}

std::string makeWithFfmpeg(const std::string& name, const std::string& arguments) {
  static std::map<std::string, std::string> made;
  auto found = made.find(name);
  if (found != made.end()) return found->second;
  const std::string path = fixtureDir() + "/" + name;
  const std::string command =
      std::string(VV_FFMPEG_TOOL) + " -nostdin -v error -y " + arguments + " '" + path + "' >/dev/null 2>&1";
  const std::string result = std::system(command.c_str()) == 0 ? path : "";
  made[name] = result;
  return result;
}

std::vector<uint8_t> readFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void writeFileBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

OwnedBuffer::OwnedBuffer(int width, int height, Pixel16 fill)
    : storage(static_cast<size_t>(width) * height, fill) {
  buffer.pixels = reinterpret_cast<uint8_t*>(storage.data());
  buffer.width = width;
  buffer.height = height;
  buffer.pitch = width * 2;
}
