#pragma once

#include <QImage>
#include <memory>

#include "platform/message_widget.h"
#include "platform/present_target.h"

class ShmPresenter;

// The board window (control id 1): its client coordinates are board coordinates. It shows the
// display's frames at (0, 0) and is never erased; its own paint requests repaint the last frame
// before they reach the procedure. On an X desktop the frames go to the window through a
// shared-memory image of the play area's own, past Qt's backing store; elsewhere Qt paints them.
class PlayArea : public MessageWidget, public PresentTarget {
 public:
  static constexpr int kControlId = 1;
  static constexpr uintptr_t kTickTimer = 1;
  static constexpr int kTickMs = 66;

  PlayArea(QWidget* parent, WindowSystem& windows);
  ~PlayArea() override;

  int screenDepth() const override;
  void showFrame(const QImage& frame) override;
  void forgetFrame() override;

  // Overrides the desktop depth (0 = the screen's own); lets tests take the 8-bit path.
  void setScreenDepth(int depth) { m_depthOverride = depth; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  QPaintEngine* paintEngine() const override;

 private:
  bool startPresenter();
  void stopPresenter();

  QImage m_frame;
  std::unique_ptr<ShmPresenter> m_presenter;
  bool m_presenterTried = false;
  int m_framesShown = 0;
  bool m_presenting = false;
  int m_depthOverride = 0;
};
