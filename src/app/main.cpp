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
  // A desktop that cannot be reached ends the program inside Qt's start-up, with a fatal
  // message and an abort: the files written ahead are deleted before it.
  static QtMessageHandler qtHandler =
      qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& text) {
        if (type == QtFatalMsg) ResourceFiles::AbandonAhead();
        qtHandler(type, context, text);
      });
  QApplication qt(argc, argv);
  qInstallMessageHandler(qtHandler);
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
