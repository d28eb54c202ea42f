/*
 * Puts the built skin into a temporary folder and logs the commands that windows receive while a
 * test runs. The log works by taking over the window system's shared procedure for as long as it
 * lives.
 */
#pragma once

#include <QFile>
#include <QTemporaryDir>
#include <cstdint>
#include <string>
#include <vector>

#include "archive/skin_archive.h"
#include "platform/message_widget.h"

// The built skin archive written out as the program's start-up extraction does.
inline bool extractSkin(const QTemporaryDir& dir) {
  QFile in(":/res/KX73BUT/190");
  if (!in.open(QIODevice::ReadOnly)) return false;
  QFile out(dir.filePath("kx73.but"));
  if (!out.open(QIODevice::WriteOnly)) return false;
  // An empty resource counts as failure, and the file is flushed and closed when `out` goes out of
  // scope.
  return out.write(in.readAll()) > 0;
}

inline std::string folderOf(const QTemporaryDir& dir) {
  return dir.path().toStdString() + "/";
}

// Records every command message that reaches a window of the shared procedure.
struct NotificationLog {
  // Must outlive the log, whose destructor still uses it.
  WindowSystem& windows;
  struct Entry {
    uint32_t id;
    uint32_t code;
    intptr_t second;
  };
  std::vector<Entry> entries;

  explicit NotificationLog(WindowSystem& system) : windows(system) {
    // The procedure captures `this`, so the log has to stay at one address while installed.
    windows.setSharedProcedure([this](MessageWidget& window, const Message& m) -> intptr_t {
      if (m.kind == kMsgCommand) {
        // Compared as a whole before the word is split into id and notification, so this entry
        // gets id 0.
        if (m.first == 4028) {
          entries.push_back({0, 4028, m.second});
        } else {
          entries.push_back({commandId(m.first), commandNotification(m.first), m.second});
        }
      }
      return window.defaultProcedure(m);
    });
  }
  ~NotificationLog() { windows.setSharedProcedure(nullptr); }

  std::vector<uint32_t> codes() const {
    std::vector<uint32_t> out;
    for (const Entry& e : entries)
      out.push_back(e.code);
    return out;
  }
};
