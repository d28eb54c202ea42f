#include <QApplication>
#include <cstdlib>

#include "app/application.h"
#include "app/program_directory.h"
#include "app/program_resources.h"
#include "app/resource_files.h"

int main(int argc, char** argv) {
  // The desktop knows the game's windows by its window class.
  QCoreApplication::setApplicationName(QString::fromLatin1(Application::kWindowClass));
  // The built-in files go to disk while Qt connects to the display.
  ResourceFiles::ExtractAhead(ProgramDirectory(), programResource);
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
