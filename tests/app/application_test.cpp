/*
 * Starts the real application object for each test and drives it from outside, with window
 * messages, mouse and key events, files and dialogs, then reads the result from the game, the
 * window title and the disk. The tests share the folder of the test executable, so the fixture
 * clears the records and settings files before and after each one. A modal dialog holds up the
 * call that opens it; its handler is therefore set up before that call, and what the handler
 * captured is checked after it.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QMimeData>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "../saves/saved_puzzle_fixture.h"
#include "../ui/bmp_writer.h"
#include "app/app_picture.h"
#include "app/application.h"
#include "app/new_puzzle_choices.h"
#include "app/new_puzzle_dialog.h"
#include "app/program_directory.h"
#include "platform/main_window.h"
#include "platform/message_widget.h"
#include "platform/play_area.h"
#include "platform/shell.h"
#include "platform/toolbar_strip.h"
#include "puzzle/board_geometry.h"
#include "saves/packed_file_stream.h"
#include "saves/saved_puzzle_reader.h"
#include "saves/saved_puzzles.h"
#include "ui/background_picture.h"
#include "ui/colour_dialog.h"
#include "when_modal.h"

namespace {

namespace fs = std::filesystem;

// The whole program started in this test's own folder (the folder of the test executable,
// where the game extracts its files), on the offscreen desktop.
class ApplicationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = ProgramDirectory();
    // Files left by a run that broke off would otherwise be read at start-up and change what the
    // test sees.
    fs::remove(folder + RecordsTable::kFileName);
    fs::remove(folder + kSettingsFileName);
    app = std::make_unique<Application>(startBoard);
    // A fixture that expects the start to fail calls InitInstance itself in the test body. Here a
    // failed assertion in SetUp keeps GoogleTest from running the body at all.
    if (!startsFailing) {
      ASSERT_EQ(app->InitInstance(), 1);
    }
  }
  void TearDown() override {
    // Does nothing when the test has already reset the program to look at what it leaves behind.
    // The files below are removed only after this, once the program can no longer write them.
    app.reset();
    // Runs the loop once over what the program posted: a quit message of its shutdown ends
    // this loop, not the next dialog's.
    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
    fs::remove(folder + RecordsTable::kFileName);
    fs::remove(folder + kSettingsFileName);
  }

  // The effect is read right after this call in the tests, with no event loop run in between. The
  // message's last field is always 0 here.
  void send(MessageWidget* window, uint32_t kind, uintptr_t first = 0) {
    MessageWidget::sendMessage(window, Message{kind, first, 0});
  }
  // Stands in for the play area's timer, so that a test decides when the game gets a tick instead
  // of waiting for one.
  void tick() { send(app->playArea(), kMsgTimer, PlayArea::kTickTimer); }
  std::string title() const { return app->mainWindow()->windowTitle().toStdString(); }

  std::string folder;
  std::unique_ptr<Application> app;
  bool startsFailing = false;
  BoardGeometry startBoard;
};

class FailingStartTest : public ApplicationTest {
 protected:
  // GoogleTest constructs the fixture before it calls SetUp, so both values are in place when
  // SetUp creates the application.
  FailingStartTest() {
    startsFailing = true;
    // No frame buffer can be made for a board without pixels.
    startBoard.boardWidth = 0;
  }
};

// Files that are present while the program runs and gone once it is destroyed. The first is a
// playable clip, which other tests copy as their sample picture while the program is still alive.
const char* const kExtracted[] = {"~~tmp~pzk.avi", "~~~tmp_bmp.bmp", "Vorel! Viduvu.html", "kx73.but"};

TEST_F(ApplicationTest, StartsTheDefaultPuzzleAndLeavesNoExtractedFileAtExit) {
  Game& game = app->game();
  EXPECT_EQ(game.groupCount(), 42);
  EXPECT_TRUE(game.handler() == &Game::PlayHandler);
  EXPECT_TRUE(app->mainWindow()->isVisible());
  EXPECT_EQ(app->playArea()->size(), QSize(800, 600));
  EXPECT_EQ(app->toolbar()->geometry(), QRect(0, 0, 800, 32));
  EXPECT_NE(app->toolbarButtons().button(kAssembleButton), nullptr);
  EXPECT_EQ(fs::file_size(folder + RecordsTable::kFileName), RecordsTable::kFileBytes);
  for (const char* name : kExtracted)
    EXPECT_TRUE(fs::exists(folder + name)) << name;

  tick();
  // A search from the end limited to position 0 can match only at the start, so this tests the
  // prefix and leaves the running time after it open.
  EXPECT_EQ(title().rfind("VOrel! Viduvu  time:", 0), 0u) << title();

  // Closing the window ends play but does not destroy the application. The game reference stays
  // valid only until the reset below, so everything asked of the game stands before it.
  app->mainWindow()->close();
  EXPECT_TRUE(game.handler() == &Game::IdleHandler);
  EXPECT_EQ(game.active(), 0);
  EXPECT_EQ(game.source(), nullptr);
  app.reset();
  for (const char* name : kExtracted)
    EXPECT_FALSE(fs::exists(folder + name)) << name;
  // The records file is the exception: it outlives the program, and TearDown removes it.
  EXPECT_TRUE(fs::exists(folder + RecordsTable::kFileName));
}

TEST_F(ApplicationTest, WithoutTheFocusTheGameGetsNoTicksAndNoPointerPositions) {
  QTest::mouseMove(app->playArea(), QPoint(10, 20));
  EXPECT_EQ(app->game().flags().cursorX, 10);
  EXPECT_EQ(app->game().flags().cursorY, 20);

  send(app->mainWindow(), kMsgKillFocus);
  EXPECT_TRUE(app->paused());
  // A marker title: a tick that reached the game would write the time over it, as the last tick of
  // this test does.
  app->mainWindow()->setWindowTitle("away");
  tick();
  EXPECT_EQ(title(), "away");
  QTest::mouseMove(app->playArea(), QPoint(30, 40));
  // The pointer went to x = 30 while paused, so the 10 from the first move shows that the position
  // was not passed on.
  EXPECT_EQ(app->game().flags().cursorX, 10);

  // Keys still reach the game while it is paused.
  send(app->mainWindow(), kMsgKeyDown, 'V');
  EXPECT_TRUE(app->game().pictureShown());

  send(app->mainWindow(), kMsgSetFocus);
  EXPECT_FALSE(app->paused());
  tick();
  EXPECT_NE(title(), "away");
}

// Each command flips a flag, whichever way the button goes: down must change the value found
// before, and up must bring it back. The table pairs each button with the getter of its flag, so
// one loop covers all three.
TEST_F(ApplicationTest, LatchingToolbarButtonsSendTheirKeyBothWays) {
  Game& game = app->game();
  struct Case {
    uint32_t button;
    bool (Game::*flag)() const;
  };
  for (const Case& c : {Case{kPictureButton, &Game::pictureShown}, Case{kSoundButton, &Game::soundOn},
                        Case{kAnimationButton, &Game::animationOn}}) {
    SCOPED_TRACE(c.button);
    // Read afresh rather than assumed, so the test holds whether a flag starts on or off.
    const bool before = (game.*c.flag)();
    send(app->toolbar(), kMsgCommand, commandParameter(c.button, kButtonDown));
    EXPECT_NE((game.*c.flag)(), before);
    send(app->toolbar(), kMsgCommand, commandParameter(c.button, kButtonUp));
    EXPECT_EQ((game.*c.flag)(), before);
    // The same command at the main window is not a toolbar command.
    send(app->mainWindow(), kMsgCommand, commandParameter(c.button, kButtonDown));
    EXPECT_EQ((game.*c.flag)(), before);
  }
}

void writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A file that cannot be opened gives an empty vector, which then fails the caller's check of the
// record.
std::vector<uint8_t> readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Makes a bitmap of two by two pixels and returns its path for use in an initialiser. Bitmap
// pixels are stored as blue, green, red, so each row's six bytes hold two pixels in which only red
// is set.
std::string writeBitmap(const std::string& path, uint8_t red) {
  BmpLayout layout;
  layout.width = 2;
  layout.height = 2;
  layout.rows.assign(2, {0, 0, red, 0, 0, red});
  writeFile(path, makeBmp(layout));
  return path;
}

TEST_F(ApplicationTest, TheColourDialogTouchesTheBoardsBackgroundOnlyOnSet) {
  const std::string first = writeBitmap(folder + "vv-first.bmp", 0xF8);
  const std::string second = writeBitmap(folder + "vv-second.bmp", 0x08);
  // The "Default, Set" case rests on this file being absent; with it there, Set would have another
  // bitmap to take.
  ASSERT_FALSE(fs::exists(folder + ColourDialog::kDefaultBitmap));
  Look& look = app->look();
  struct Case {
    const char* name;
    std::function<void(ColourDialog&)> edit;
    bool set;
  };
  const Case cases[] = {
      {"Default, Escape", [](ColourDialog& d) { d.defaultClicked(); }, false},
      {"Choose, Escape",
       [&](ColourDialog& d) {
         // Answers in place of the file chooser, so the case needs no second dialog.
         d.setBitmapChooser([&] { return second; });
         d.chooseBitmapClicked();
       },
       false},
      // Without the default bitmap, "Set" keeps the bitmap the game has.
      {"Default, Set", [](ColourDialog& d) { d.defaultClicked(); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from the first bitmap with the solid flag at 0, since the case before may
    // have changed both. A Set that works then shows as solid turning 1, and an Escape as solid
    // staying 0.
    ASSERT_TRUE(look.background.load(first));
    look.board.SetBackdrop(Backdrop{look.board.backdrop().colour, 0, look.board.backdrop().tile});
    bool shown = false;
    whenModal<ColourDialog>([&](ColourDialog& dialog) {
      // Without this mark, the Escape cases would also pass if the dialog never opened, because
      // they expect nothing to change.
      shown = true;
      c.edit(dialog);
      if (c.set) {
        dialog.setClicked();
      } else {
        QTest::keyClick(&dialog, Qt::Key_Escape);
      }
    });
    send(app->toolbar(), kMsgCommand, commandParameter(kColourButton, kButtonDown));
    ASSERT_TRUE(shown);
    EXPECT_TRUE(look.background.loaded());
    EXPECT_EQ(look.background.path(), first);
    EXPECT_EQ(look.board.backdrop().solid, c.set ? 1u : 0u);
    if (c.set) {
      // Set also writes the settings file. Reading the record back shows that the path saved is
      // that of the bitmap kept, not an empty one.
      const std::vector<uint8_t> bytes = readFile(settingsPath(folder));
      SettingsRecord record;
      ASSERT_TRUE(record.deserialise(bytes.data(), bytes.size()));
      EXPECT_EQ(record.path, first);
    }
  }
  fs::remove(first);
  fs::remove(second);
}

TEST_F(ApplicationTest, APictureWithALongPathIsSavedUnderANameThatFindsItAgain) {
  // The process id in the name keeps test runs at the same time out of each other's folders.
  fs::path deep = fs::temp_directory_path() / ("vv-long-" + std::to_string(getpid()));
  fs::remove_all(deep);
  fs::path pictures = deep;
  // Three folder names of 100 characters take the path past 300, well over the 260 bytes of a path
  // field, while each name stays within the 255 bytes that common file systems allow.
  for (int i = 0; i < 3; ++i)
    pictures /= std::string(100, 'a' + i);
  fs::create_directories(pictures);
  const std::string picture = (pictures / "picture.avi").string();
  ASSERT_GT(picture.size(), 300u);
  fs::copy_file(folder + kExtracted[0], picture);

  // A puzzle beside the picture, naming it by its relative name, is restored over it.
  SavedPuzzle puzzle = gridPuzzle(2, 2);
  puzzle.picturePath = "picture.avi";
  const std::string first = (pictures / "first.pzk").string();
  {
    PackedFileStream out(first, true);
    writeSavedPuzzle(out, puzzle);
    // The file is closed, and the close checked, before it is restored, so an incomplete write
    // fails here and not as a puzzle that cannot be read.
    ASSERT_TRUE(out.close());
  }
  ASSERT_TRUE(app->savedPuzzles()->restorePuzzle(first));
  const auto* opened = dynamic_cast<const AppPicture*>(app->game().source());
  ASSERT_NE(opened, nullptr);
  ASSERT_EQ(opened->path(), picture);

  // Saved again beside it, the puzzle names the picture by what finds it: not its first 259
  // characters.
  const std::string second = (pictures / "second.pzk").string();
  whenModal<QFileDialog>([&](QFileDialog& dialog) {
    dialog.selectFile(QString::fromStdString(second));
    // QFileDialog declares accept as protected, but it is public in QDialog. The call through the
    // base is virtual and still runs the file dialog's own version.
    static_cast<QDialog&>(dialog).accept();
  });
  send(app->toolbar(), kMsgCommand, commandParameter(kSaveButton, kButtonDown));
  SavedPreview preview;
  {
    PackedFileStream in(second, false);
    ASSERT_TRUE(readSavedPreview(in, preview));
  }
  // The name is resolved against the second puzzle's folder, as a restore would do it, so the test
  // does not fix the form in which the name is stored.
  EXPECT_EQ(resolvePicturePath(second, preview.picturePath), picture) << preview.picturePath;
  fs::remove_all(deep);
}

TEST_F(ApplicationTest, HomeLinkSaysIncorrectUrlWhenTheOpenerFailsOrIsMissing) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // Writes a small shell script that only exits with the given status, makes it executable and
  // returns its path. Status 0 plays an opener that worked, 4 one that refused.
  const auto opener = [&](const char* name, const char* status) {
    const QString path = dir.filePath(name);
    QFile script(path);
    EXPECT_TRUE(script.open(QIODevice::WriteOnly));
    script.write(QByteArray("#!/bin/sh\nexit ") + status + "\n");
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
  };
  struct Case {
    QString opener;
    bool box;
  };
  const Case cases[] = {
      {opener("opens", "0"), false},
      {opener("refuses", "4"), true},
      {dir.filePath("no-opener"), true},
  };
  QStringList boxes;
  QTimer closer;
  // The box comes up some time after the click, when the opener has ended, so a timer looks for it
  // every 20 ms, notes its text and closes it. Left open, it would still be the active modal
  // window in the next case.
  QObject::connect(&closer, &QTimer::timeout, [&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      boxes.push_back(box->windowTitle() + ": " + box->text());
      box->accept();
    }
  });
  closer.start(20);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.opener.toStdString());
    boxes.clear();
    app->desktop().setOpenerProgram(c.opener);
    send(app->toolbar(), kMsgCommand, commandParameter(kHomeButton, kButtonClicked));
    EXPECT_TRUE(boxes.isEmpty());  // the opener has not answered yet
    if (c.box) {
      // Returns as soon as the box is noted; the 5000 ms are only the limit for a slow machine.
      EXPECT_TRUE(QTest::qWaitFor([&] { return !boxes.isEmpty(); }, 5000));
      EXPECT_EQ(boxes, QStringList{"Vorel! Viduvu: Incorrect URL"});
    } else {
      // That no box comes can only be seen by waiting, so this case always takes its full second.
      QTest::qWait(1000);
      EXPECT_TRUE(boxes.isEmpty());
    }
  }
  app->desktop().setOpenerProgram({});
}

TEST_F(FailingStartTest, ADisplayThatCannotBeMadeShowsItsBoxAndStartsNoPuzzle) {
  std::string text, caption;
  // Queued before InitInstance, which blocks in the failure box: the box's own event loop runs
  // this and closes it.
  QTimer::singleShot(0, [&] {
    auto* box = dynamic_cast<QMessageBox*>(QApplication::activeModalWidget());
    // A failure here leaves only the lambda. The two texts then stay empty and the comparisons
    // below fail as well.
    ASSERT_NE(box, nullptr);
    text = box->text().toStdString();
    caption = box->windowTitle().toStdString();
    box->accept();
  });
  EXPECT_EQ(app->InitInstance(), 0);
  EXPECT_EQ(text, "DirectDraw Init FAILED");
  EXPECT_EQ(caption, "Vorel!Viduvu");
  EXPECT_FALSE(app->mainWindow()->isVisible());
  EXPECT_FALSE(app->game().hasBoard());
  // The start gives up before the records file is written, unlike a normal start, after which it
  // exists.
  EXPECT_FALSE(fs::exists(folder + RecordsTable::kFileName));
  app.reset();
  for (const char* name : kExtracted)
    EXPECT_FALSE(fs::exists(folder + name)) << name;
}

}  // namespace

TEST_F(ApplicationTest, AFileGivenToTheGameIsOfferedForANewPuzzleOrRefusedWithThePuzzleKept) {
  Game& game = app->game();
  const fs::path pictures = fs::temp_directory_path() / ("vv-own-" + std::to_string(getpid()));
  fs::create_directories(pictures);
  const std::string clip = (pictures / "own clip.avi").string();
  fs::copy_file(folder + "~~tmp~pzk.avi", clip, fs::copy_options::overwrite_existing);
  // A name that looks like markup is shown as it is.
  const std::string notes = (pictures / "notes <b>1.jpg").string();
  std::ofstream(notes) << "not a picture\n";
  // The address of the first group serves as the puzzle's identity: while it is unchanged, no new
  // puzzle has replaced the old one. It is only compared, never read through.
  const Piece* const before = game.groups()[0];

  // A file that is no picture: its message, and no dialog.
  QString message;
  // Starts at Qt's default, under which text that looks like markup may be shown as rich text, so
  // the check below passes only if the box was set to plain text.
  Qt::TextFormat format = Qt::AutoText;
  whenModal<QMessageBox>([&](QMessageBox& box) {
    message = box.text();
    format = box.textFormat();
    box.accept();
  });
  app->OpenFile(notes);
  EXPECT_EQ(message.toStdString(), notes + ": not a picture or video the game can cut");
  EXPECT_EQ(format, Qt::PlainText);
  EXPECT_EQ(game.groups()[0], before);
  for (const auto& [path, why] : {std::pair{(pictures / "gone.avi").string(), "there is no such file"},
                                  std::pair{pictures.string(), "a folder, not a picture or video"}}) {
    whenModal<QMessageBox>([&](QMessageBox& box) {
      message = box.text();
      box.accept();
    });
    app->OpenFile(path);
    EXPECT_EQ(message.toStdString(), path + ": " + why);
  }
  EXPECT_EQ(game.groups()[0], before);

  // Cancel leaves the puzzle.
  whenModal<NewPuzzleDialog>([&](NewPuzzleDialog& dialog) {
    EXPECT_EQ(dialog.path(), clip);
    dialog.reject();
  });
  app->OpenFile(clip);
  EXPECT_EQ(game.groups()[0], before);
  EXPECT_EQ(game.groupCount(), 42);

  // The key N opens it with no file; a clip dropped on it is chosen there.
  whenModal<NewPuzzleDialog>([&](NewPuzzleDialog& dialog) {
    EXPECT_TRUE(dialog.path().empty());
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(clip))});
    // A drop follows an enter event in a real drag, so both are sent in that order. The events
    // only point to the data, which lives on this handler's stack until both have been delivered.
    QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&dialog, &enter);
    QDropEvent drop(QPointF(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&dialog, &drop);
    // The path is checked on a later turn of the dialog's loop, after anything the drop has
    // queued. The clip may be captured by reference because the send that opened the dialog has
    // not returned yet.
    QTimer::singleShot(0, &dialog, [&dialog, &clip] {
      EXPECT_EQ(dialog.path(), clip);
      dialog.reject();
    });
  });
  send(app->mainWindow(), kMsgKeyDown, 'N');
  EXPECT_EQ(game.groups()[0], before);

  // Start with the fewest pieces, none turned.
  whenModal<NewPuzzleDialog>([](NewPuzzleDialog& dialog) {
    // Home moves a slider to its minimum, which gives the 4 pieces expected below.
    QTest::keyClick(dialog.findChild<QSlider*>(), Qt::Key_Home);
    dialog.findChildren<QCheckBox*>().first()->setChecked(false);
    dialog.accept();
  });
  app->OpenFile(clip);
  EXPECT_EQ(game.groupCount(), 4);
  EXPECT_EQ(game.geometry().totalPieces(), 4);
  EXPECT_EQ(game.rotationAllowed(), 0);
  const auto* picture = dynamic_cast<const AppPicture*>(game.source());
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->source().fileName(), clip);
  // Start also stores the choices in the program folder: the piece count, the rotation and the
  // folder the clip came from, not the clip itself.
  const NewPuzzleChoices kept = loadNewPuzzleChoices(folder);
  EXPECT_EQ(kept.pieces, 4);
  EXPECT_FALSE(kept.rotation);
  EXPECT_EQ(kept.folder, pictures.string());

  // Nothing opens during automatic assembly, from a file or the key N.
  game.AssembleCommand();
  ASSERT_TRUE(game.autoAssembling());
  bool opened = false;
  // Queued before the attempts so that the test cannot hang: a dialog that did open would run this
  // in its own loop, be noted and be closed. Otherwise processEvents runs it and it finds no modal
  // window.
  QTimer::singleShot(0, [&] {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      opened = true;
      modal->close();
    }
  });
  app->OpenFile(clip);
  send(app->mainWindow(), kMsgKeyDown, 'N');
  QCoreApplication::processEvents();
  EXPECT_FALSE(opened);
  game.AssembleCommand();  // a second time stops it

  // The fixture does not clear this file, and choices left behind would reach the next test.
  fs::remove(newPuzzleChoicesPath(folder));
  fs::remove_all(pictures);
}

// At start-up the dialog for a file on the command line can come up before the main window
// ever had the focus to lose: the puzzle behind it still waits, as it does behind any dialog.
TEST_F(ApplicationTest, ThePuzzleBehindTheNewPuzzleDialogWaitsForIt) {
  Game& game = app->game();
  const fs::path pictures = fs::temp_directory_path() / ("vv-wait-" + std::to_string(getpid()));
  fs::create_directories(pictures);
  const std::string clip = (pictures / "clip.avi").string();
  fs::copy_file(folder + "~~tmp~pzk.avi", clip, fs::copy_options::overwrite_existing);
  // Another window holds the activation, and the game plays: the main window has not had it yet.
  QWidget other;
  other.show();
  other.activateWindow();
  QCoreApplication::processEvents();
  // Sent by hand, because the real activation is with the other window; it puts the game in the
  // playing state the test needs.
  send(app->mainWindow(), kMsgSetFocus);
  ASSERT_FALSE(app->paused());
  // Both ways out of the dialog, cancel and then start, must let the game run on.
  for (const bool start : {false, true}) {
    // Stays -1 if the dialog never came up, which the comparison with 1 then reports.
    int paused = -1;
    std::string during;
    whenModal<NewPuzzleDialog>([&](NewPuzzleDialog& dialog) {
      paused = app->paused() ? 1 : 0;
      // A marker title, as in the focus test: a tick that the waiting puzzle took would replace
      // it.
      app->mainWindow()->setWindowTitle("away");
      tick();
      during = title();
      start ? dialog.accept() : dialog.reject();
    });
    app->OpenFile(clip);
    EXPECT_EQ(paused, 1) << start;
    EXPECT_EQ(during, "away") << start;
    EXPECT_FALSE(app->paused()) << start;
    tick();
    EXPECT_NE(title(), "away") << start;
  }
  // The last round started a new puzzle, so each piece must still be a group of its own.
  EXPECT_EQ(game.groupCount(), game.geometry().totalPieces());
  fs::remove(newPuzzleChoicesPath(folder));
  fs::remove_all(pictures);
}
