#include <QApplication>
#include <cstdlib>

#include "app/application.h"

int main(int argc, char** argv) {
  // The desktop knows the game's windows by its window class.
  QCoreApplication::setApplicationName(QString::fromLatin1(Application::kWindowClass));
  QApplication qt(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  // Made here rather than at namespace scope, so that everything the game holds is gone before
  // the program's static objects are destroyed.
  int code = 0;
  {
    Application application;
    if (application.InitInstance()) code = application.Run();
  }
  return code;
}
