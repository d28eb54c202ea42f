/*
 * Browses folders drive by drive for a dialog with a combo box and a list. A scan turns mounted
 * volumes into drive entries, each carrying its own folder and last file, so switching drives
 * loses neither. The methods share currentDrive, an index into drives that is checked before use
 * because a scan can shorten the list. Choosing a folder line changes the folder of the drive that
 * holds it, then refills both controls.
 */
#include "saves/file_browser.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QListWidget>
#include <QStorageInfo>
#include <algorithm>
#include <set>

namespace {

constexpr int kKindRole = Qt::UserRole + 1;

// File systems that hold no files of the user's: the kernel's views of itself and of devices.
const std::set<std::string>& pseudoFileSystems() {
  static const std::set<std::string> types = {
      "proc",        "sysfs",    "devtmpfs",   "devpts", "cgroup",    "cgroup2",   "securityfs", "pstore",
      "bpf",         "debugfs",  "tracefs",    "mqueue", "hugetlbfs", "configfs",  "fusectl",    "autofs",
      "binfmt_misc", "efivarfs", "rpc_pipefs", "nsfs",   "nfsd",      "selinuxfs", "ramfs",      "squashfs",
  };
  return types;
}

// Names are compared exactly, except that the last remote test accepts whatever begins with
// "fuse.sshfs". A type not listed here counts as a fixed drive.
uint32_t driveTypeOf(const std::string& fileSystemType) {
  if (fileSystemType == "nfs" || fileSystemType == "nfs4" || fileSystemType == "cifs" ||
      fileSystemType == "smb3" || fileSystemType == "sshfs" || fileSystemType.rfind("fuse.sshfs", 0) == 0)
    return kDriveRemote;
  if (fileSystemType == "iso9660" || fileSystemType == "udf") return kDriveCdRom;
  if (fileSystemType == "tmpfs") return kDriveRamDisk;
  if (fileSystemType == "vfat" || fileSystemType == "exfat") return kDriveRemovable;
  return kDriveFixed;
}

// The folder holds path when path is the folder itself or lies below it.
bool holds(const std::string& folder, const std::string& path) {
  // A shared prefix is not enough: "/media" holds "/media/a" but not "/media2", since the next
  // character must be a slash. A folder ending in a slash, such as "/", needs no such check. The
  // folder must not be empty.
  if (path.compare(0, folder.size(), folder) != 0) return false;
  return path.size() == folder.size() || folder.back() == '/' || path[folder.size()] == '/';
}

bool startsWithIgnoringCase(const QString& text, const QString& prefix) {
  return text.startsWith(prefix, Qt::CaseInsensitive);
}

// Giving the item its list as parent appends it and hands over ownership. The kind is stored
// beside the text because a file's own name may also be in brackets.
void addLine(QListWidget& list, const QString& text, FileListLine kind, uint32_t size = 0) {
  auto* item = new QListWidgetItem(text, &list);
  item->setData(Qt::UserRole, size);
  item->setData(kKindRole, static_cast<int>(kind));
}

}  // namespace

FileBrowser::FileBrowser() : FileBrowser(&FileBrowser::systemVolumes) {}

FileBrowser::FileBrowser(VolumeLister lister) : m_lister(std::move(lister)) {
  scanDrives();
}

std::vector<MountedVolume> FileBrowser::systemVolumes() {
  std::vector<MountedVolume> volumes;
  for (const QStorageInfo& storage : QStorageInfo::mountedVolumes()) {
    if (!storage.isValid() || !storage.isReady()) continue;
    std::string type = storage.fileSystemType().toStdString();
    std::string root = storage.rootPath().toStdString();
    if (pseudoFileSystems().count(type)) continue;
    // Whatever its type, a volume mounted at or below these three folders is left out, for example
    // a tmpfs on "/dev/shm".
    if (holds("/proc", root) || holds("/sys", root) || holds("/dev", root)) continue;
    volumes.push_back({root, type});
  }
  return volumes;
}

FileListLine FileBrowser::lineKind(const QListWidgetItem& item) {
  return static_cast<FileListLine>(item.data(kKindRole).toInt());
}

void FileBrowser::scanDrives() {
  std::vector<MountedVolume> volumes = m_lister();
  std::sort(volumes.begin(), volumes.end(),
            [](const MountedVolume& a, const MountedVolume& b) { return a.root < b.root; });
  // Built apart from drives, which must stay intact while the old entries are looked up by root.
  std::vector<DriveEntry> updated;
  for (const MountedVolume& volume : volumes) {
    // Sorting has put equal roots side by side, so comparing with the last entry finds every
    // duplicate.
    if (!updated.empty() && updated.back().root == volume.root) continue;  // mounted over
    auto known = std::find_if(drives.begin(), drives.end(),
                              [&](const DriveEntry& entry) { return entry.root == volume.root; });
    if (known != drives.end()) {
      // The whole entry is copied, so a known root also keeps the type it was first given.
      updated.push_back(*known);
    } else {
      updated.push_back({driveTypeOf(volume.fileSystemType), volume.root, volume.root, ""});
    }
  }
  drives = std::move(updated);
  // A file system mounted since on a drive's folder now holds that folder: the drive goes back
  // to its root rather than show the new drive's folder a second time.
  for (size_t i = 0; i < drives.size(); ++i)
    if (driveHolding(drives[i].folder) != static_cast<int>(i)) drives[i].folder = drives[i].root;
}

// The longest matching root wins: with "/" and "/home" mounted, "/home/ann" lies on "/home" and
// "/homestead" on "/".
int FileBrowser::driveHolding(const std::string& folder) const {
  int best = -1;
  for (size_t i = 0; i < drives.size(); ++i) {
    if (holds(drives[i].root, folder) && (best < 0 || drives[i].root.size() > drives[best].root.size()))
      best = static_cast<int>(i);
  }
  return best;
}

// Null when there are no drives. The pointer leads into the vector, so it must not be kept across
// a scan.
DriveEntry* FileBrowser::current() {
  if (drives.empty()) return nullptr;
  if (currentDrive >= drives.size()) currentDrive = 0;
  return &drives[currentDrive];
}

void FileBrowser::setStartFolder(const std::string& start) {
  std::string folder = start;
  // With a slash left at the end, going up from "/a/b/" would only reach "/a/b". The root "/" is
  // kept as it is.
  if (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  if (!QFileInfo(QString::fromStdString(folder)).isDir()) return;
  const int best = driveHolding(folder);
  if (best < 0) return;
  drives[best].folder = folder;
  currentDrive = static_cast<uint32_t>(best);
}

void FileBrowser::fillDriveList(QComboBox& combo) const {
  combo.clear();
  for (const DriveEntry& entry : drives)
    combo.addItem(QString::fromStdString(entry.folder));
  combo.setCurrentIndex(currentDrive < drives.size() ? static_cast<int>(currentDrive) : -1);
}

std::string FileBrowser::pathInCurrentFolder(const std::string& name) const {
  if (currentDrive >= drives.size()) return name;
  std::string path = drives[currentDrive].folder;
  if (path.empty() || path.back() != '/') path += '/';
  return path + name;
}

int FileBrowser::fillFileList(QListWidget& list, int drive, const std::string& pattern) {
  list.clear();
  addLine(list, "[..]", kParentLine);
  if (drive < 0 || static_cast<size_t>(drive) >= drives.size()) return 0;
  currentDrive = static_cast<uint32_t>(drive);
  DriveEntry& entry = drives[currentDrive];
  QDir folder(QString::fromStdString(entry.folder));
  if (!folder.exists()) return 0;

  // Listed by name, case ignored: the order a player knows from the desktop's own browsers.
  const QDir::SortFlags order = QDir::Name | QDir::IgnoreCase;
  const QFileInfoList files = folder.entryInfoList({QString::fromStdString(pattern)},
                                                   QDir::Files | QDir::Hidden | QDir::System, order);
  for (const QFileInfo& file : files)
    addLine(list, file.fileName(), kFileLine, static_cast<uint32_t>(file.size()));

  // Row 0 is always "[..]", so 0 can stand for no file selected.
  int selected = 0;
  if (!files.isEmpty()) {
    if (!entry.lastFile.empty()) {
      QString last = QString::fromStdString(entry.lastFile);
      // Folder lines are added only later, so this search meets no folder.
      for (int row = 0; row < list.count(); ++row) {
        if (startsWithIgnoringCase(list.item(row)->text(), last)) {
          selected = row;
          break;
        }
      }
    }
    if (selected == 0) {
      selected = 1;
      entry.lastFile = files.first().fileName().toStdString();
    }
  } else {
    // With no matching file the remembered name is dropped, and a later listing starts from its
    // first file.
    entry.lastFile.clear();
  }

  const QStringList folders = folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, order);
  for (const QString& name : folders)
    addLine(list, "[" + name + "]", kFolderLine);
  // Without a file the keys start from "[..]", unselected: the first Down reaches the first
  // folder rather than the parent.
  if (selected > 0) {
    list.setCurrentRow(selected);
  } else {
    list.setCurrentRow(0, QItemSelectionModel::NoUpdate);
  }
  return selected;
}

int FileBrowser::onListSelection(QListWidget& list, QComboBox& combo, const std::string& pattern) {
  QListWidgetItem* item = list.currentItem();
  DriveEntry* entry = current();
  if (!item || !entry) return 0;
  switch (lineKind(*item)) {
    case kFileLine:
      return list.currentRow();
    case kParentLine: {
      // At the drive's root nothing changes and neither control is refilled.
      if (entry->folder.size() <= entry->root.size()) return 0;
      size_t slash = entry->folder.rfind('/');
      std::string parent = slash == std::string::npos ? entry->root : entry->folder.substr(0, slash);
      // From "/home" on the drive "/", the cut leaves an empty string, shorter than the root, so
      // the root is used. From "/media/usb/a" on "/media/usb" it gives "/media/usb".
      entry->folder = parent.size() < entry->root.size() ? entry->root : parent;
      break;
    }
    case kFolderLine: {
      QString text = item->text();
      std::string folder = entry->folder;
      if (folder.empty() || folder.back() != '/') folder += '/';
      // Takes off the brackets added for display: "[photos]" becomes "photos".
      folder += text.mid(1, text.size() - 2).toStdString();
      // A mount point is entered on its own drive; this drive stays where it was.
      const int holder = driveHolding(folder);
      if (holder >= 0) currentDrive = static_cast<uint32_t>(holder);
      drives[currentDrive].folder = folder;
      break;
    }
  }
  fillDriveList(combo);
  // Clearing the list deletes the item read above, so this comes last. The drive's last file is
  // looked for in the new folder too.
  return fillFileList(list, static_cast<int>(currentDrive), pattern);
}
