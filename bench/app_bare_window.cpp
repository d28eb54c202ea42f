// The floor of the start-up benchmark: a bare Qt window with the game's client size (800 x 600
// and the 32-pixel toolbar), centred like the game's, painting the game's background colour.
#include <QApplication>
#include <QPainter>
#include <QScreen>
#include <QWidget>

namespace {

class BareWindow : public QWidget {
 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(165, 162, 165));
  }
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  BareWindow window;
  window.setWindowTitle(QStringLiteral("bare window"));
  window.setFixedSize(800, 632);
  const QSize screen = QGuiApplication::primaryScreen()->size();
  window.move((screen.width() - 800) / 2, (screen.height() - 600) / 2);
  window.show();
  return QApplication::exec();
}
