#pragma once

#include <QStringList>

#include "platform/message_widget.h"

class QMimeData;

// The first local file a drag carries, as a path; empty for text, web addresses and the like.
QString firstLocalFile(const QMimeData* data);

// The top-level window: a fixed client size, a minimise box and no maximise or sizing. Gaining
// and losing the activation arrive as kMsgSetFocus and kMsgKillFocus, moves as kMsgMove.
// Local files dropped anywhere on it arrive as one posted kMsgDropFiles per drop.
class MainWindow : public MessageWidget {
 public:
  explicit MainWindow(WindowSystem& windows);

  // Fixes the client area (board width by board height plus the toolbar).
  void setClientSize(int width, int height);

  // The first file of the oldest drop not yet taken, as a local path; empty when none is left.
  // A drop of several files offers its first one only.
  QString takeDroppedFile();

 protected:
  void changeEvent(QEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  QStringList m_droppedFiles;
};
