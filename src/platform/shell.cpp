#include "platform/shell.h"

#include <QCoreApplication>
#include <QCursor>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QProcess>
#include <QScreen>
#include <QThread>
#include <QUrl>
#include <QWidget>
#include <chrono>

namespace {

Qt::CursorShape shapeOf(int cursorId) {
  switch (cursorId) {
    case Shell::kHourglassCursor:
      return Qt::WaitCursor;
    case Shell::kMoveCursor:
      return Qt::SizeAllCursor;
    default:
      return Qt::ArrowCursor;
  }
}

// Runs the opener for one address. It lives on its own, a child of the application: the game
// goes on while the opener works, which may last as long as the browser it started. One that
// is still running when the game ends is stopped without a word.
class Opener : public QProcess {
 public:
  Opener() : QProcess(QCoreApplication::instance()) {
    setProcessChannelMode(QProcess::ForwardedChannels);
    setStandardInputFile(QProcess::nullDevice());
  }
  ~Opener() override {
    disconnect();
    if (state() != QProcess::NotRunning) {
      kill();
      waitForFinished(1000);
    }
  }
};

// Gives done the outcome from the event loop, as the opener's own outcome would arrive.
void reportLater(QObject* context, Shell::OpenOutcome done, bool opened) {
  if (!done) return;
  QMetaObject::invokeMethod(
      context ? context : QCoreApplication::instance(), [done = std::move(done), opened] { done(opened); },
      Qt::QueuedConnection);
}

bool askOpener(const QString& program, const QUrl& address, QObject* context, Shell::OpenOutcome done) {
  auto* opener = new Opener();
  // Every run ends with exactly one of these: finished once the opener ran, errorOccurred
  // alone when it could not be started.
  QObject::connect(opener, &QProcess::finished, opener, [opener] { opener->deleteLater(); });
  QObject::connect(opener, &QProcess::errorOccurred, opener, [opener](QProcess::ProcessError error) {
    if (error == QProcess::FailedToStart) opener->deleteLater();
  });
  if (done) {
    // Queued, so done never runs inside this call, even when the opener fails to start at once.
    QObject* receiver = context ? context : QCoreApplication::instance();
    QObject::connect(
        opener, &QProcess::finished, receiver,
        [done](int code, QProcess::ExitStatus status) { done(status == QProcess::NormalExit && code == 0); },
        Qt::QueuedConnection);
    QObject::connect(
        opener, &QProcess::errorOccurred, receiver,
        [done](QProcess::ProcessError error) {
          if (error == QProcess::FailedToStart) done(false);
        },
        Qt::QueuedConnection);
  }
  opener->start(program, {QString::fromLatin1(address.toEncoded())});
  return true;
}

}  // namespace

void Shell::messageBox(QWidget* owner, const QString& text, const QString& caption) {
  QMessageBox box(QMessageBox::NoIcon, caption, text, QMessageBox::Ok, owner);
  box.exec();
}

bool Shell::openWithDefaultAction(const QString& fileOrAddress, QObject* context, OpenOutcome done) {
  const QUrl address(fileOrAddress, QUrl::StrictMode);
  // A scheme of one letter is a drive, not an address.
  if (address.isValid() && address.scheme().size() > 1)
    return askOpener(m_opener, address, context, std::move(done));
  const QFileInfo file(fileOrAddress);
  if (fileOrAddress.isEmpty() || !file.exists()) {
    reportLater(context, std::move(done), false);
    return false;
  }
  return askOpener(m_opener, QUrl::fromLocalFile(file.absoluteFilePath()), context, std::move(done));
}

void Shell::setOpenerProgram(const QString& program) {
  m_opener = program.isEmpty() ? QStringLiteral("xdg-open") : program;
}

int Shell::setCursor(int cursorId) {
  const int previous = m_cursor;
  m_cursor = cursorId;
  // The arrow is every window's own cursor: no override, so a text field shows its I-beam, and
  // nothing is loaded from the cursor theme before the first hourglass or move.
  if (cursorId == kArrowCursor) {
    while (QGuiApplication::overrideCursor())
      QGuiApplication::restoreOverrideCursor();
    return previous;
  }
  if (QGuiApplication::overrideCursor()) {
    QGuiApplication::changeOverrideCursor(QCursor(shapeOf(cursorId)));
  } else {
    QGuiApplication::setOverrideCursor(QCursor(shapeOf(cursorId)));
  }
  return previous;
}

QPoint Shell::pointerPosition() {
  return QCursor::pos();
}

void Shell::setPointerPosition(QPoint screenPoint) {
  QCursor::setPos(screenPoint);
}

QSize Shell::screenSize() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->size() : QSize(800, 600);
}

Shell::FrameMetrics Shell::frameMetrics(const QWidget* shownWindow) {
  FrameMetrics metrics;
  if (shownWindow && shownWindow->isVisible()) {
    const QRect outer = shownWindow->frameGeometry();
    const QRect inner = shownWindow->geometry();
    const int side = inner.left() - outer.left();
    const int bottom = outer.bottom() - inner.bottom();
    // Without a window manager there is no frame at all; that is measured too.
    metrics.frameWidth = side;
    metrics.frameHeight = bottom;
    metrics.captionHeight = inner.top() - outer.top() - bottom;
    if (metrics.captionHeight < 0) metrics.captionHeight = 0;
  }
  return metrics;
}

uint32_t Shell::tickCount() {
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

void Shell::sleep(int milliseconds) {
  if (milliseconds > 0) QThread::msleep(static_cast<unsigned long>(milliseconds));
}
