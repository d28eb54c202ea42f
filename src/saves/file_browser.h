#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QComboBox;
class QListWidget;
class QListWidgetItem;

// A mounted file system as the browser sees it: where it is mounted and what kind it is.
struct MountedVolume {
  std::string root;
  std::string fileSystemType;
};

// The kinds of drive the browser keeps, with the system's numbers for them.
enum DriveType : uint32_t {
  kDriveRemovable = 2,
  kDriveFixed = 3,
  kDriveRemote = 4,
  kDriveCdRom = 5,
  kDriveRamDisk = 6,
};

// One drive: a mounted file system that holds files, with the folder the browser shows on it
// and the file last shown from it.
struct DriveEntry {
  uint32_t type = kDriveFixed;
  std::string root;      // the mount point; "[..]" never leaves it
  std::string folder;    // the current folder, at first the root
  std::string lastFile;  // empty if none
};

// The kinds of line of the file list, kept with each line.
enum FileListLine { kParentLine = 0, kFileLine = 1, kFolderLine = 2 };

// The Restore Puzzles dialog's own small file browser. One lives for the whole run, so each
// drive keeps its folder and its last file between openings of the dialog.
class FileBrowser {
 public:
  using VolumeLister = std::function<std::vector<MountedVolume>()>;

  // Lists the system's mounted file systems, pseudo file systems left out.
  FileBrowser();
  // Lists whatever lister returns instead (tests).
  explicit FileBrowser(VolumeLister lister);

  // Brings the drive list up to date: drives still there keep their folder and last file, new
  // ones start at their root, vanished ones are dropped. Sorted by mount point.
  void scanDrives();
  // Makes folder, if it exists, the current folder of the drive that holds it, and that drive
  // the current one.
  void setStartFolder(const std::string& folder);

  // Fills the combo box with every drive's current folder and selects the current drive.
  void fillDriveList(QComboBox& combo) const;
  // Lists drive's folder: "[..]", the files matching pattern (case ignored), then "[folder]"
  // lines. Selects the remembered file by case-insensitive prefix, else the first file, and
  // returns the selected line (0 when no file was selected).
  int fillFileList(QListWidget& list, int drive, const std::string& pattern);
  // Follows the selected line when it is a folder or "[..]": changes the current folder and
  // fills both controls again. A folder on another mounted file system is entered on that
  // file system's drive, so no two drives show the same folder. Returns the selected line.
  int onListSelection(QListWidget& list, QComboBox& combo, const std::string& pattern);

  // The full path of a file of the current folder.
  std::string pathInCurrentFolder(const std::string& name) const;
  DriveEntry* current();

  uint32_t currentDrive = 1;
  std::vector<DriveEntry> drives;

  static std::vector<MountedVolume> systemVolumes();
  static FileListLine lineKind(const QListWidgetItem& item);

 private:
  // The drive a folder lies on: the one mounted deepest on its way, or -1.
  int driveHolding(const std::string& folder) const;

  VolumeLister m_lister;
};
