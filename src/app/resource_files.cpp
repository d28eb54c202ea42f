#include "app/resource_files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "core/byte_reader.h"
#include "core/safe_file.h"

namespace {

// Writes size bytes from data (which holds available bytes) to path. Returns 0 when the file
// cannot be created, 1 when it was written short, 2 when complete. The file is written beside
// its name and renamed over it: a link placed at the name is replaced, never written through,
// and another copy of the game that has the old file open keeps reading the old file whole.
int writeWhole(const std::string& path, const uint8_t* data, uint64_t available, uint64_t size) {
  safe_file::Replacement file;
  if (!file.begin(path)) return 0;
  const uint64_t toWrite = size <= available ? size : available;
  if (!file.write(data, static_cast<size_t>(toWrite)) || toWrite != size) return 1;
  return file.commit() ? 2 : 1;
}

void writeUnchecked(const std::string& path, const QByteArray& bytes) {
  writeWhole(path, reinterpret_cast<const uint8_t*>(bytes.constData()), static_cast<uint64_t>(bytes.size()),
             static_cast<uint64_t>(bytes.size()));
}

// Every running copy of the game holds a shared lock on the folder its files were extracted
// into; the files are deleted only by a copy that can then take the lock alone, so closing one
// of two copies started from the same folder leaves the other's files in place. A copy that
// starts while another is deleting them waits for that to end (a few milliseconds), then
// extracts its own. A lock held for longer by something else is not waited for past
// kFolderLockWait: the game then starts without one rather than hang.
int lockFolder(const std::string& folder) {
  constexpr auto kFolderLockWait = std::chrono::seconds(2);
  const int handle = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (handle < 0) return -1;
  const auto deadline = std::chrono::steady_clock::now() + kFolderLockWait;
  while (::flock(handle, LOCK_SH | LOCK_NB) != 0) {
    if (errno != EWOULDBLOCK && errno != EINTR) break;
    if (std::chrono::steady_clock::now() >= deadline) {
      ::close(handle);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return handle;
}

void setName(uint8_t* field, int fieldSize, const std::string& name) {
  std::memset(field, 0, fieldSize);
  std::memcpy(field, name.data(), std::min<size_t>(name.size(), fieldSize - 1));
}

}  // namespace

// Files written ahead of their Extract, with the thread that writes them. Destroyed at exit
// when nothing claimed them: the thread is waited for, then the files deleted.
struct ResourceFiles::AheadWork {
  std::string folder;
  ResourceFiles files;
  int outcome = 0;
  std::thread thread;

  ~AheadWork() {
    if (thread.joinable()) thread.join();
  }
};

namespace {

std::mutex aheadMutex;

}  // namespace

// One per process, and kept here rather than by main's caller: it is started before Qt exists,
// and the fatal-message handler Qt calls (a plain function, given no object) must reach it to
// delete its files when Qt cannot start.
std::unique_ptr<ResourceFiles::AheadWork>& ResourceFiles::aheadWork() {
  static std::unique_ptr<AheadWork> work;
  return work;
}

void ResourceFiles::ExtractAhead(const std::string& folder, ResourceLookup resources) {
  auto work = std::make_unique<AheadWork>();
  work->folder = folder;
  AheadWork* raw = work.get();
  try {
    work->thread = std::thread([raw, resources = std::move(resources)] {
      raw->outcome = static_cast<int>(raw->files.WriteFiles(raw->folder, resources));
    });
  } catch (const std::system_error&) {
    return;  // no thread to be had: Extract does the writing itself
  }
  std::unique_ptr<AheadWork> earlier;
  const std::lock_guard<std::mutex> lock(aheadMutex);
  earlier = std::move(aheadWork());
  aheadWork() = std::move(work);
}

void ResourceFiles::AbandonAhead() {
  std::unique_ptr<AheadWork> work;
  {
    const std::lock_guard<std::mutex> lock(aheadMutex);
    work = std::move(aheadWork());
  }
  // Destroyed here: the thread is waited for, then the files deleted.
}

bool ResourceFiles::TakeAheadWork(const std::string& folder, Outcome& outcome) {
  std::unique_ptr<AheadWork> work;
  {
    const std::lock_guard<std::mutex> lock(aheadMutex);
    if (!aheadWork() || aheadWork()->folder != folder) return false;
    work = std::move(aheadWork());
  }
  work->thread.join();
  outcome = static_cast<Outcome>(work->outcome);
  std::memcpy(record, work->files.record, sizeof record);
  m_folder = work->files.m_folder;
  extracted = work->files.extracted;
  work->files.extracted = 0;  // the files are ours to delete now
  releaseFolder();
  m_folderLock = work->files.m_folderLock;
  work->files.m_folderLock = -1;
  return true;
}

ResourceFiles::~ResourceFiles() {
  DeleteExtracted();
  releaseFolder();
}

void ResourceFiles::releaseFolder() {
  if (m_folderLock >= 0) ::close(m_folderLock);
  m_folderLock = -1;
}

uint32_t ResourceFiles::recordU32(int offset) const {
  return loadU32(record + offset);
}

std::string ResourceFiles::recordString(int offset, int size) const {
  const char* text = reinterpret_cast<const char*>(record + offset);
  return std::string(text, strnlen(text, size));
}

std::string ResourceFiles::mediaFileName() const {
  return recordString(package_offsets::kMediaName, package_offsets::kMediaNameSize);
}

std::string ResourceFiles::backgroundFileName() const {
  return recordString(package_offsets::kBackgroundName, package_offsets::kBackgroundNameSize);
}

int ResourceFiles::Extract(const std::string& folder, const ResourceLookup& resources,
                           const MessageBox& messageBox) {
  Outcome outcome;
  if (!TakeAheadWork(folder, outcome)) outcome = WriteFiles(folder, resources);
  const std::string mediaPath = m_folder + mediaFileName();
  const std::string backgroundPath = m_folder + backgroundFileName();
  if (outcome == Outcome::kWritten) return 1;
  if (outcome == Outcome::kNoPackage) return 0;
  // A file that could not be created, or one written short, named in its box.
  const bool media = outcome == Outcome::kMediaNotWritable || outcome == Outcome::kMediaShort;
  const bool notWritable =
      outcome == Outcome::kMediaNotWritable || outcome == Outcome::kBackgroundNotWritable;
  messageBox((media ? mediaPath : backgroundPath) + (notWritable ? " not writeble" : " write error!"),
             "error");
  return 0;
}

ResourceFiles::Outcome ResourceFiles::WriteFiles(const std::string& folder, const ResourceLookup& resources) {
  namespace o = package_offsets;
  const QByteArray package = resources("JIGSAW", 175);
  if (package.size() < kPackageRecordSize) return Outcome::kNoPackage;
  std::memcpy(record, package.constData(), kPackageRecordSize);
  m_folder = folder;

  // The media keeps its extension (the last four characters of its name, such as ".avi"), so
  // the picture source can tell its kind.
  std::string mediaName = mediaFileName();
  std::string extension = mediaName.size() >= 4 ? mediaName.substr(mediaName.size() - 4) : mediaName;
  setName(record + o::kMediaName, o::kMediaNameSize, "~~tmp~pzk" + extension);
  setName(record + o::kBackgroundName, o::kBackgroundNameSize, kBackgroundTempName);
  // Without a folder of its own (no writable program folder and no per-user folder) the game
  // does not write into whatever the current folder happens to be.
  if (folder.empty() || folder.front() != '/') return Outcome::kMediaNotWritable;
  releaseFolder();
  m_folderLock = lockFolder(folder);

  const auto* bytes = reinterpret_cast<const uint8_t*>(package.constData());
  const uint64_t total = static_cast<uint64_t>(package.size());
  // A stated size or offset past the end of the package writes what is there and then fails
  // as a short write.
  auto slice = [&](int sizeField, int offsetField, const uint8_t** data, uint64_t* available) {
    uint64_t offset = recordU32(offsetField);
    *data = bytes + (offset < total ? offset : total);
    *available = offset < total ? total - offset : 0;
    return static_cast<uint64_t>(recordU32(sizeField));
  };

  const std::string mediaPath = folder + mediaFileName();
  const uint8_t* mediaData;
  uint64_t mediaAvailable;
  uint64_t mediaSize = slice(o::kMediaSize, o::kMediaOffset, &mediaData, &mediaAvailable);
  int result = writeWhole(mediaPath, mediaData, mediaAvailable, mediaSize);
  if (result == 0) return failed(Outcome::kMediaNotWritable);
  if (result == 1) {
    unlink(mediaPath.c_str());
    return failed(Outcome::kMediaShort);
  }

  const std::string backgroundPath = folder + backgroundFileName();
  const uint8_t* backgroundData;
  uint64_t backgroundAvailable;
  uint64_t backgroundSize =
      slice(o::kBackgroundSize, o::kBackgroundOffset, &backgroundData, &backgroundAvailable);
  result = writeWhole(backgroundPath, backgroundData, backgroundAvailable, backgroundSize);
  if (result == 0) return failed(Outcome::kBackgroundNotWritable);
  if (result == 1) {
    unlink(backgroundPath.c_str());
    unlink(mediaPath.c_str());
    return failed(Outcome::kBackgroundShort);
  }

  writeUnchecked(folder + kHelpFile, resources("HELP", 171));
  writeUnchecked(folder + kSkinFile, resources("KX73BUT", 190));
  extracted = 1;
  return Outcome::kWritten;
}

ResourceFiles::Outcome ResourceFiles::failed(Outcome outcome) {
  releaseFolder();
  return outcome;
}

void ResourceFiles::DeleteExtracted() {
  if (extracted != 1) return;
  extracted = 0;
  // Another copy of the game still holds the folder: the files are its as well.
  if (m_folderLock >= 0 && ::flock(m_folderLock, LOCK_EX | LOCK_NB) != 0) {
    releaseFolder();
    return;
  }
  for (const std::string& name : {backgroundFileName(), mediaFileName(), std::string(kHelpFile),
                                  std::string(kHelpIndexFile), std::string(kSkinFile)}) {
    unlink((m_folder + name).c_str());
  }
  releaseFolder();
}
