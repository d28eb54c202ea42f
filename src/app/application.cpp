#include "app/application.h"

#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QString>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "app/app_picture.h"
#include "app/command_line.h"
#include "app/new_puzzle_choices.h"
#include "app/new_puzzle_dialog.h"
#include "app/program_directory.h"
#include "app/program_resources.h"
#include "app/restore_start_folder.h"
#include "app/window_placement.h"
#include "game/piece_grid.h"
#include "platform/main_window.h"
#include "platform/message_widget.h"
#include "platform/play_area.h"
#include "platform/shell.h"
#include "platform/toolbar_strip.h"
#include "puzzle/random.h"
#include "saves/saved_puzzles.h"
#include "saves/saves_prompts.h"

uint32_t startSeed() {
  if (const char* text = std::getenv("VV_SEED"); text != nullptr && text[0] != '\0') {
    char* end = nullptr;
    const unsigned long value = std::strtoul(text, &end, 10);
    if (end && *end == '\0') return static_cast<uint32_t>(value);
  }
  return static_cast<uint32_t>(std::time(nullptr));
}

Application::Application(const BoardGeometry& board) : m_game(m_shell, m_display, board) {
  m_shell.setGame(&m_game);
}

Application::~Application() {
  m_windows.setSharedProcedure(nullptr);
  m_windows.setLoopHook(nullptr);
}

bool Application::isPlayArea(const MessageWidget& window) const {
  return &window == m_playArea;
}

bool Application::isMain(const MessageWidget& window) const {
  return &window == m_mainWindow.get();
}

int Application::InitInstance() {
  seedRandom(startSeed());

  m_windows.setSharedProcedure(
      [this](MessageWidget& window, const Message& message) { return WindowProcedure(window, message); });
  m_windows.setLoopHook(
      [this](MessageWidget& window, const Message& message) { StoreCursor(window, message); });
  m_desktop.setCursor(Shell::kArrowCursor);

  const int boardWidth = m_game.geometry().boardWidth;
  const int boardHeight = m_game.geometry().boardHeight;
  const QSize screen = Shell::screenSize();

  // The window manager draws the frame and owns the system menu: the client area is fixed and
  // the outer frame is placed so that the board is centred on the screen.
  // The icon drawn with the desktop's icons; on Wayland the desktop entry's name is the
  // window's application id, through which the compositor finds that icon and entry.
  QApplication::setWindowIcon(QIcon(QStringLiteral(":/res/ICON/101")));
  QGuiApplication::setDesktopFileName(QStringLiteral("vorel-viduvu"));
  m_mainWindow = std::make_unique<MainWindow>(m_windows);
  m_mainWindow->setObjectName(QString::fromLatin1(kWindowClass));
  m_mainWindow->setWindowTitle(QString::fromLatin1(kWindowTitle));
  m_mainWindow->setClientSize(boardWidth, boardHeight + ToolbarStrip::kHeight);
  const Shell::FrameMetrics frame = Shell::frameMetrics(nullptr);
  const QSize outer(boardWidth + 2 * frame.frameWidth,
                    boardHeight + ToolbarStrip::kHeight + 2 * frame.frameHeight + frame.captionHeight);
  m_mainWindow->move(
      keepOnScreen(QPoint((screen.width() - boardWidth) / 2, (screen.height() - boardHeight) / 2), outer,
                   availableScreenArea()));
  m_toolbar = new ToolbarStrip(m_mainWindow.get(), m_windows);
  m_toolbar->setGeometry(0, 0, boardWidth, ToolbarStrip::kHeight);
  m_playArea = new PlayArea(m_mainWindow.get(), m_windows);
  m_playArea->setGeometry(0, ToolbarStrip::kHeight, boardWidth, boardHeight);
  m_shell.setWindows(AppWindows{m_mainWindow.get(), m_toolbar, m_playArea});

  const std::string folder = ProgramDirectory();
  m_game.SetProgramDirectory(folder);
  const auto messageBox = [](const std::string& text, const std::string& caption) {
    Shell::messageBox(nullptr, QString::fromStdString(text), QString::fromStdString(caption));
  };
  if (!m_resources.Extract(folder, programResource, messageBox)) return 0;

  if (!m_display.init(m_playArea, boardWidth, boardHeight)) {
    Shell::messageBox(m_mainWindow.get(), QString::fromLatin1(kDisplayFailed),
                      QString::fromLatin1(kWindowTitle));
    m_mainWindow->destroyWindow();
    return 0;
  }
  m_displayReady = true;

  // FFmpeg needs no library-wide initialisation.
  m_sounds.openDevice(m_playArea);
  m_sounds.loadClick(159);
  m_sounds.playClick();

  m_savesPrompts = std::make_unique<QtSavesPrompts>(m_playArea);
  m_savedPuzzles = std::make_unique<SavedPuzzles>(m_game, m_shell, m_display, *m_savesPrompts, [this] {
    const auto* picture = dynamic_cast<const AppPicture*>(m_game.source());
    return picture ? picture->path() : std::string();
  });

  m_toolbarButtons.createToolbar(m_toolbar, &m_buttonRegistry, folder);
  m_game.LoadEndContent();
  m_game.ResetInput();
  // Nothing is played until the start-up puzzle is laid.
  m_game.Deactivate();
  m_playArea->setTimer(PlayArea::kTickTimer, PlayArea::kTickMs);
  m_desktop.setCursor(Shell::kArrowCursor);
  m_savedPuzzles->fileBrowser().setStartFolder(RestoreStartFolder(folder));

  PackageRecord record;
  record.read(m_resources.record, sizeof m_resources.record);
  m_game.StartFromPackage(record);
  m_look.programFolder = folder;
  loadSettings(m_look);
  m_game.records().LoadRecords();
  m_game.SetElapsed(0);
  m_game.SetLastTick(Shell::tickCount());
  m_mainWindow->show();
  m_mainWindow->activateWindow();
  // The first frame is composed as soon as the window is up rather than a whole period later.
  MessageWidget::postMessage(m_playArea, Message{kMsgTimer, PlayArea::kTickTimer, 0});
  return 1;
}

int Application::Run() {
  return QApplication::exec();
}

void Application::OpenFileAtStart(const std::string& path) {
  const std::string whole = commandLinePath(path);
  QTimer::singleShot(0, m_mainWindow.get(), [this, whole] { OpenFile(whole); });
}

void Application::OpenFile(const std::string& path) {
  // The Restore button is disabled during automatic assembly, and a file asks for the same.
  if (path.empty() || m_shutDown || m_game.autoAssembling()) return;
  // A file given while another dialog is open waits for nothing: the player is busy there.
  if (QApplication::activeModalWidget()) return;
  if (isSavedPuzzleName(path)) {
    if (m_savedPuzzles) m_savedPuzzles->restorePuzzle(path);
    return;
  }
  NewPuzzle(path);
}

void Application::NewPuzzle(const std::string& path) {
  if (m_shutDown || m_game.autoAssembling()) return;
  const std::string folder = m_game.programDirectory();
  const PictureSize board{m_game.geometry().boardWidth, m_game.geometry().boardHeight};
  std::string chosen;
  PieceGrid grid;
  NewPuzzleChoices choices;
  {
    // The dialog and its preview are gone before the game opens the picture for itself.
    NewPuzzleDialog dialog(loadNewPuzzleChoices(folder), board, m_playArea, &m_spriteSounds);
    if (!path.empty() && !dialog.choose(path)) return;
    // The puzzle behind waits while the player chooses, as behind any window that takes the
    // focus; at start-up the dialog can come up before the main window ever had the focus.
    const bool wasPaused = m_paused;
    if (!wasPaused) {
      m_game.UpdateClock();
      m_paused = true;
    }
    const bool started = dialog.exec() == QDialog::Accepted && !dialog.path().empty();
    if (!wasPaused) {
      m_paused = false;
      m_game.SetLastTick(Shell::tickCount());
    }
    choices = dialog.choices();
    saveNewPuzzleChoices(folder, choices);
    // A request to end the game closes the dialog as Cancel does.
    if (!started || m_shutDown) return;
    chosen = dialog.path();
    grid = dialog.grid();
  }
  std::unique_ptr<GamePicture> picture = m_shell.CreatePicture();
  // A metafile without a size of its own renders at the picture area the new puzzle starts
  // from, as the dialog's preview did; a refusal puts the old area back.
  const PictureSize area = newPuzzleArea(board);
  auto* appPicture = dynamic_cast<AppPicture*>(picture.get());
  const bool opened = appPicture ? appPicture->openAt(chosen, m_game.sourceParam(), area.width, area.height)
                                 : picture && picture->open(chosen, m_game.sourceParam());
  // The file can have changed or gone while the dialog was open.
  if (!opened) {
    const auto* refused = dynamic_cast<const AppPicture*>(picture.get());
    const std::string why = refused && !refused->source().lastError().empty() ? refused->source().lastError()
                                                                              : NewPuzzleDialog::kNotCuttable;
    NewPuzzleDialog::showRefusal(m_playArea, chosen, why);
    return;
  }
  m_game.StartFromPicture(std::move(picture), grid.columns, grid.rows, choices.rotation, choices.clock);
}

void Application::StoreCursor(MessageWidget&, const Message& message) {
  if (m_paused || message.kind != kMsgMouseMove) return;
  // Kept signed: while a button is held the pointer stays with the pressed window, and a drag
  // past its left or top edge must not read as a point tens of thousands of pixels away.
  m_game.SetCursorPosition(pointX(message.second), pointY(message.second));
}

void Application::SendKey(int key) {
  MessageWidget::sendMessage(m_playArea, Message{kMsgKeyDown, static_cast<uintptr_t>(key), 0});
}

intptr_t Application::WindowProcedure(MessageWidget& window, const Message& message) {
  const bool main = isMain(window);
  const bool playArea = isPlayArea(window);
  switch (message.kind) {
    case kMsgCommand:
      Command(window, message);
      break;
    case kMsgDestroy:
      if (main) {
        Shutdown();
        MessageWidget::postQuitMessage(0);
      }
      break;
    case kMsgMove:
      // The window manager placing the new window is not the player moving it.
      if (main && m_mainPainted) Shell::sleep(kMoveSleepMs);
      break;
    case kMsgSetFocus:
      if (main) {
        if (m_displayReady) {
          m_desktop.setCursor(m_savedCursor ? m_savedCursor : Shell::kArrowCursor);
          m_paused = false;
        }
        // A dialog that held the focus may have changed what the board shows.
        m_game.RedrawBoard();
        m_game.SetLastTick(Shell::tickCount());
      }
      break;
    case kMsgKillFocus:
      if (main) {
        // As the desktop cancels the mouse capture when a dialog or another window takes the
        // activation: a hovered button would otherwise keep every pointer message.
        m_windows.releaseCapture();
        if (m_displayReady) {
          m_savedCursor = m_desktop.currentCursor();
          m_paused = true;
        }
        m_game.UpdateClock();
      }
      break;
    case kMsgPaint:
      if (main) m_mainPainted = true;
      if (!playArea && m_paused && m_displayReady) {
        m_display.present();
        Shell::sleep(kPausedPaintSleepMs);
      }
      break;
    case kMsgDropFiles:
      if (main) OpenFile(QFile::encodeName(m_mainWindow->takeDroppedFile()).toStdString());
      return 0;
    case kMsgKeyDown:
      if (message.first == 'N') {
        // A held key opens the dialog once; like the game's own keys, N waits while groups are
        // selected, a rubber band is drawn or a group is carried.
        const bool busy = m_game.rubberBand() || m_game.selectionCount() > 0 || m_game.dragging();
        if ((message.second & kKeyWasDown) == 0 && !busy) NewPuzzle({});
        return 0;
      }
      m_game.HandleMessage(message.kind, message.first, message.second);
      return 0;
    case kMsgTimer:
      if (playArea) {
        m_buttonRegistry.relayTick();
        m_sounds.rest();
        if (!m_paused) m_game.HandleMessage(message.kind, message.first, message.second);
        return 0;
      }
      break;
    default:
      if (playArea && !m_paused) m_game.HandleMessage(message.kind, message.first, message.second);
      break;
  }
  return window.defaultProcedure(message);
}

void Application::Command(MessageWidget& window, const Message& message) {
  // The magnifier's zoom menu reports to the main window.
  if (isMain(window)) {
    m_game.magnifier().ZoomCommand(static_cast<int>(commandId(message.first)));
    return;
  }
  if (&window != m_toolbar) return;
  const uint32_t id = commandId(message.first);
  const uint32_t code = commandNotification(message.first);
  if (code == kButtonClicked) {
    switch (id) {
      case kCompassButton:
        SendKey('R');
        break;
      case kGrowPictureButton:
        m_game.GrowPicture();
        break;
      case kShrinkPictureButton:
        m_game.ShrinkPicture();
        break;
      case kGrowBoardButton:
        m_game.GrowBoard();
        break;
      case kShrinkBoardButton:
        m_game.ShrinkBoard();
        break;
      case 4024: {
        m_desktop.openWithDefaultAction(
            QString::fromStdString(m_game.programDirectory() + ResourceFiles::kHelpFile));
        Shell::sleep(kHelpSleepMs);
        break;
      }
      case 4025:
        m_game.records().ShowTopTen(m_shell, GameWindow::kPlayArea);
        break;
      case kNewPuzzleButton:
        NewPuzzle({});
        break;
      case kHomeButton:
        // The opener's verdict comes once it has exited; the game plays on meanwhile.
        m_desktop.openWithDefaultAction(QStringLiteral("http://") + QString::fromStdString(m_game.homeLink()),
                                        m_toolbar, [](bool opened) {
                                          if (!opened) {
                                            Shell::messageBox(nullptr, QStringLiteral("Incorrect URL"),
                                                              QStringLiteral("Vorel! Viduvu"));
                                          }
                                        });
        break;
      default:
        break;
    }
  }
  if (code == kButtonDown) {
    switch (id) {
      case kRestoreButton:
        if (m_savedPuzzles) m_savedPuzzles->openRestoreDialog(m_playArea);
        m_shell.releaseButton(kRestoreButton);
        break;
      case kSaveButton:
        if (m_savedPuzzles) m_savedPuzzles->savePuzzle();
        m_shell.releaseButton(kSaveButton);
        break;
      case kColourButton:
        runColourDialog(m_playArea, m_look, m_colourMemory, m_display, m_windows, &m_buttonRegistry);
        m_shell.releaseButton(kColourButton);
        break;
      case kJoinButton:
        SendKey('J');
        break;
      default:
        break;
    }
  }
  if (code == kButtonDown || code == kButtonUp) {
    switch (id) {
      case kSoundButton:
        SendKey('S');
        break;
      case kAnimationButton:
        SendKey('P');
        break;
      case kPictureButton:
        SendKey('V');
        break;
      case kAssembleButton:
        SendKey('A');
        break;
      case kMagnifierButton:
        m_game.magnifier().SetShown(code == kButtonDown);
        break;
      default:
        break;
    }
  }
}

void Application::EndOnRequest() {
  // Open menus and dialogs are cancelled first, and the window is closed only once their loops
  // have returned, so that nothing carries on inside one of them after the shutdown.
  bool nested = QThread::currentThread()->loopLevel() > 1;
  if (QWidget* popup = QApplication::activePopupWidget()) {
    popup->close();
    nested = true;
  }
  if (QWidget* modal = QApplication::activeModalWidget()) {
    modal->close();
    nested = true;
  }
  if (!m_mainWindow || m_shutDown) return;
  if (nested) {
    QTimer::singleShot(kEndRetryMs, m_mainWindow.get(), [this] { EndOnRequest(); });
    return;
  }
  MessageWidget::postMessage(m_mainWindow.get(), Message{kMsgClose, 0, 0});
}

void Application::Shutdown() {
  if (m_shutDown) return;
  m_shutDown = true;
  m_game.Deactivate();
  if (m_playArea) m_playArea->stopTimer(PlayArea::kTickTimer);
  m_toolbarButtons.destroy();
  m_game.ClosePicture();
  m_sounds.releaseAll();
}
