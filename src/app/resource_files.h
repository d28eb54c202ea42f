#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <QByteArray>

#include "game/package_record.h"

// The start-up package record (its layout in game/package_record.h) at the front of the "JIGSAW"
// 175 resource, followed by the media bytes and the background bitmap's bytes.
constexpr int kPackageRecordSize = static_cast<int>(PackageRecord::kBytes);

// The built-in files that the game opens by name, written into the program folder at start-up
// and deleted again at exit.
class ResourceFiles {
 public:
  using MessageBox = std::function<void(const std::string& text, const std::string& caption)>;
  using ResourceLookup = std::function<QByteArray(const char* type, int id)>;

  ResourceFiles() = default;
  ~ResourceFiles();
  ResourceFiles(const ResourceFiles&) = delete;
  ResourceFiles& operator=(const ResourceFiles&) = delete;

  // Writes the package's media and background and the help and skin files into folder (which
  // ends in "/" or is empty). 1 on success; 0 after the message boxes of a failure.
  int Extract(const std::string& folder, const ResourceLookup& resources, const MessageBox& messageBox);

  // Starts the writing of Extract on a worker thread, so that the megabytes of the media go to
  // disk while the program connects to the display. The next Extract for the same folder waits
  // for that work and reports its outcome as if it had done it. Work that no Extract claims is
  // finished at exit, and its files deleted then.
  static void ExtractAhead(const std::string& folder, ResourceLookup resources);
  // Waits for work started ahead that no Extract claimed, and deletes its files: for a program
  // that ends before it gets that far, as when the desktop cannot be reached.
  static void AbandonAhead();

  // Deletes the extracted files now (the destructor does it otherwise) unless another running
  // copy of the game extracted them into the same folder too; safe to call twice.
  void DeleteExtracted();

  std::string mediaFileName() const;
  std::string backgroundFileName() const;
  uint32_t recordU32(int offset) const;
  uint8_t recordU8(int offset) const { return record[offset]; }
  std::string recordString(int offset, int size) const;

  int32_t extracted = 0;
  uint8_t record[kPackageRecordSize] = {};

  static constexpr const char* kHelpFile = "Vorel! Viduvu.html";
  static constexpr const char* kHelpIndexFile = "Vorel! Viduvu.gid";
  static constexpr const char* kSkinFile = "kx73.but";
  static constexpr const char* kBackgroundTempName = "~~~tmp_bmp.bmp";

 private:
  struct AheadWork;
  static std::unique_ptr<AheadWork>& aheadWork();

  // How writing the files went; every outcome but kWritten is a failure with its own message.
  enum class Outcome {
    kWritten,
    kNoPackage,
    kMediaNotWritable,
    kMediaShort,
    kBackgroundNotWritable,
    kBackgroundShort
  };

  Outcome WriteFiles(const std::string& folder, const ResourceLookup& resources);
  // Gives up the folder's lock, as a failed extraction does before it reports outcome.
  Outcome failed(Outcome outcome);
  void releaseFolder();
  // The outcome of work started by ExtractAhead for folder, its record and files taken over;
  // false when there is none.
  bool TakeAheadWork(const std::string& folder, Outcome& outcome);

  std::string m_folder;
  // The shared lock on m_folder held while the extracted files are in use; -1 when none.
  int m_folderLock = -1;
};
