#include <QApplication>
#include <cstdlib>

#include "app/application.h"
#include "app/command_line.h"
#include "app/program_directory.h"
#include "app/program_resources.h"
#include "app/resource_files.h"

int main(int argc, char** argv) {
  // --help, --version and a refused command line end here, before any file is written or a
  // display is looked for.
  const CommandLine line = parseCommandLine(argc, argv);
  if (const int code = runCommandLineAction(line); code >= 0) return code;
  // Qt is given the program's name only: every argument the game takes has been read above,
  // and an option meant for Qt is refused there like any other.
  int qtArgc = 1;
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
  QApplication qt(qtArgc, argv);
  qInstallMessageHandler(qtHandler);
  QApplication::setQuitOnLastWindowClosed(false);
  // Made here rather than at namespace scope, so that everything the game holds is gone before
  // the program's static objects are destroyed.
  int code = 0;
  {
    Application application;
    if (application.InitInstance()) {
      if (!line.file.empty()) application.OpenFileAtStart(line.file);
      code = application.Run();
    }
  }
  return code;
}
