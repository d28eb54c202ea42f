#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMessageBox>
#include <QMimeData>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "app/app_picture.h"
#include "app/application.h"
#include "app/new_puzzle_choices.h"
#include "app/new_puzzle_dialog.h"
#include "app/program_directory.h"
#include "game/play_flags.h"
#include "platform/main_window.h"
#include "platform/message_widget.h"
#include "platform/play_area.h"
#include "platform/toolbar_strip.h"
#include "puzzle/board_geometry.h"
#include "when_modal.h"

namespace {

namespace fs = std::filesystem;

// The whole program started in this test's own folder (the folder of the test executable,
// where the game extracts its files), on the offscreen desktop.
class ApplicationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    boardGeometry = BoardGeometry{};
    playFlags = PlayFlags{};
    folder = ProgramDirectory();
    fs::remove(folder + RecordsTable::kFileName);
    fs::remove(folder + kSettingsFileName);
    app = std::make_unique<Application>();
    if (!startsFailing) {
      ASSERT_EQ(app->InitInstance(), 1);
    }
  }
  void TearDown() override {
    app.reset();
    // Runs the loop once over what the program posted: a quit message of its shutdown ends
    // this loop, not the next dialog's.
    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
    fs::remove(folder + RecordsTable::kFileName);
    fs::remove(folder + kSettingsFileName);
  }

  void send(MessageWidget* window, uint32_t kind, uintptr_t first = 0) {
    MessageWidget::sendMessage(window, Message{kind, first, 0});
  }
  void tick() { send(app->playArea(), kMsgTimer, PlayArea::kTickTimer); }
  std::string title() const { return app->mainWindow()->windowTitle().toStdString(); }

  std::string folder;
  std::unique_ptr<Application> app;
  bool startsFailing = false;
};

class FailingStartTest : public ApplicationTest {
 protected:
  FailingStartTest() { startsFailing = true; }
};

const char* const kExtracted[] = {"~~tmp~pzk.avi", "~~~tmp_bmp.bmp", "Vorel! Viduvu.html", "kx73.but"};

TEST_F(ApplicationTest, StartsTheDefaultPuzzleAndLeavesNoExtractedFileAtExit) {
  Game& game = app->game();
  EXPECT_EQ(game.groupCount, 42);
  EXPECT_TRUE(game.handler == &Game::PlayHandler);
  EXPECT_TRUE(app->mainWindow()->isVisible());
  EXPECT_EQ(app->playArea()->size(), QSize(800, 600));
  EXPECT_EQ(app->toolbar()->geometry(), QRect(0, 0, 800, 32));
  EXPECT_NE(app->toolbarButtons().button(kAssembleButton), nullptr);
  EXPECT_EQ(fs::file_size(folder + RecordsTable::kFileName), RecordsTable::kFileBytes);
  for (const char* name : kExtracted)
    EXPECT_TRUE(fs::exists(folder + name)) << name;

  tick();
  EXPECT_EQ(title().rfind("VOrel! Viduvu  time:", 0), 0u) << title();

  app->mainWindow()->close();
  EXPECT_TRUE(game.handler == &Game::IdleHandler);
  EXPECT_EQ(game.active, 0);
  EXPECT_EQ(game.source, nullptr);
  app.reset();
  for (const char* name : kExtracted)
    EXPECT_FALSE(fs::exists(folder + name)) << name;
  EXPECT_TRUE(fs::exists(folder + RecordsTable::kFileName));
}

TEST_F(ApplicationTest, WithoutTheFocusTheGameGetsNoTicksAndNoPointerPositions) {
  QTest::mouseMove(app->playArea(), QPoint(10, 20));
  EXPECT_EQ(playFlags.cursorX, 10);
  EXPECT_EQ(playFlags.cursorY, 20);

  send(app->mainWindow(), kMsgKillFocus);
  EXPECT_EQ(playFlags.paused, 1);
  app->mainWindow()->setWindowTitle("away");
  tick();
  EXPECT_EQ(title(), "away");
  QTest::mouseMove(app->playArea(), QPoint(30, 40));
  EXPECT_EQ(playFlags.cursorX, 10);

  // Keys still reach the game while it is paused.
  send(app->mainWindow(), kMsgKeyDown, 'V');
  EXPECT_EQ(app->game().pictureShown, 1);

  send(app->mainWindow(), kMsgSetFocus);
  EXPECT_EQ(playFlags.paused, 0);
  tick();
  EXPECT_NE(title(), "away");
}

TEST_F(ApplicationTest, LatchingToolbarButtonsSendTheirKeyBothWays) {
  Game& game = app->game();
  struct Case {
    uint32_t button;
    uint8_t Game::*flag;
  };
  for (const Case& c : {Case{kPictureButton, &Game::pictureShown}, Case{kSoundButton, &Game::soundOn},
                        Case{kAnimationButton, &Game::animationOn}}) {
    SCOPED_TRACE(c.button);
    const uint8_t before = game.*c.flag;
    send(app->toolbar(), kMsgCommand, commandParameter(c.button, kButtonDown));
    EXPECT_NE(game.*c.flag, before);
    send(app->toolbar(), kMsgCommand, commandParameter(c.button, kButtonUp));
    EXPECT_EQ(game.*c.flag, before);
    // The same command at the main window is not a toolbar command.
    send(app->mainWindow(), kMsgCommand, commandParameter(c.button, kButtonDown));
    EXPECT_EQ(game.*c.flag, before);
  }
}

TEST_F(FailingStartTest, ADisplayThatCannotBeMadeShowsItsBoxAndStartsNoPuzzle) {
  // No frame buffer can be made for a board without pixels.
  boardGeometry.boardWidth = 0;
  std::string text, caption;
  QTimer::singleShot(0, [&] {
    auto* box = dynamic_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    text = box->text().toStdString();
    caption = box->windowTitle().toStdString();
    box->accept();
  });
  EXPECT_EQ(app->InitInstance(), 0);
  EXPECT_EQ(text, "DirectDraw Init FAILED");
  EXPECT_EQ(caption, "Vorel!Viduvu");
  EXPECT_FALSE(app->mainWindow()->isVisible());
  EXPECT_EQ(app->game().groups, nullptr);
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
  Piece** const before = game.groups;

  // A file that is no picture: its message, and no dialog.
  QString message;
  Qt::TextFormat format = Qt::AutoText;
  whenModal<QMessageBox>([&](QMessageBox& box) {
    message = box.text();
    format = box.textFormat();
    box.accept();
  });
  app->OpenFile(notes);
  EXPECT_EQ(message.toStdString(), notes + ": not a picture or video the game can cut");
  EXPECT_EQ(format, Qt::PlainText);
  EXPECT_EQ(game.groups, before);
  for (const auto& [path, why] : {std::pair{(pictures / "gone.avi").string(), "there is no such file"},
                                  std::pair{pictures.string(), "a folder, not a picture or video"}}) {
    whenModal<QMessageBox>([&](QMessageBox& box) {
      message = box.text();
      box.accept();
    });
    app->OpenFile(path);
    EXPECT_EQ(message.toStdString(), path + ": " + why);
  }
  EXPECT_EQ(game.groups, before);

  // Cancel leaves the puzzle.
  whenModal<NewPuzzleDialog>([&](NewPuzzleDialog& dialog) {
    EXPECT_EQ(dialog.path(), clip);
    dialog.reject();
  });
  app->OpenFile(clip);
  EXPECT_EQ(game.groups, before);
  EXPECT_EQ(game.groupCount, 42);

  // The key N opens it with no file; a clip dropped on it is chosen there.
  whenModal<NewPuzzleDialog>([&](NewPuzzleDialog& dialog) {
    EXPECT_TRUE(dialog.path().empty());
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(clip))});
    QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&dialog, &enter);
    QDropEvent drop(QPointF(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&dialog, &drop);
    QTimer::singleShot(0, &dialog, [&dialog, &clip] {
      EXPECT_EQ(dialog.path(), clip);
      dialog.reject();
    });
  });
  send(app->mainWindow(), kMsgKeyDown, 'N');
  EXPECT_EQ(game.groups, before);

  // Start with the fewest pieces, none turned.
  whenModal<NewPuzzleDialog>([](NewPuzzleDialog& dialog) {
    QTest::keyClick(dialog.findChild<QSlider*>(), Qt::Key_Home);
    dialog.findChildren<QCheckBox*>().first()->setChecked(false);
    dialog.accept();
  });
  app->OpenFile(clip);
  EXPECT_EQ(game.groupCount, 4);
  EXPECT_EQ(boardGeometry.totalPieces(), 4);
  EXPECT_EQ(game.rotationAllowed, 0);
  const auto* picture = dynamic_cast<const AppPicture*>(game.source.get());
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->source().fileName(), clip);
  const NewPuzzleChoices kept = loadNewPuzzleChoices(folder);
  EXPECT_EQ(kept.pieces, 4);
  EXPECT_FALSE(kept.rotation);
  EXPECT_EQ(kept.folder, pictures.string());

  // Nothing opens during automatic assembly, from a file or the key N.
  playFlags.autoAssembling = 1;
  bool opened = false;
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
  playFlags.autoAssembling = 0;

  fs::remove(newPuzzleChoicesPath(folder));
  fs::remove_all(pictures);
}
