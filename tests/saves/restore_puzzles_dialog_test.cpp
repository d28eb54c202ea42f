/*
 * Drives the restore dialog and the file browser behind it with real puzzle files in a temporary
 * folder. The fixture presents that folder as a mounted volume beside "/", which makes it drive 1
 * and the place where the parent line stops. Selecting a file line previews the file, selecting a
 * folder line enters the folder at once and refills the list, and the button hands the highlighted
 * file's path to a callback. Drive, folder and last file live in the browser, not in the dialog,
 * so a second dialog on the same browser goes on where the first one ended.
 */
#include "saves/restore_puzzles_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <filesystem>

#include "saved_puzzle_fixture.h"
#include "saves/file_browser.h"
#include "saves/packed_file_stream.h"
#include "saves/saves_prompts.h"
#include "temp_dir.h"

namespace {

// Shows nothing and counts the refusals, so a test can tell a damaged file from a good one.
class RecordingPrompts : public SavesPrompts {
 public:
  std::string chooseSavePath() override { return {}; }
  void restoreBroking() override { ++broken; }
  void saveFailed(const std::string&, const std::string&) override {}
  int broken = 0;
};

// Writes a real puzzle whose thumbnail has one colour throughout, so that checking a single pixel
// identifies the file. It returns nothing because ASSERT_TRUE needs a void function.
void savePuzzleFile(const std::string& path, int columns, int rows, uint16_t colour) {
  SavedPuzzle puzzle = gridPuzzle(columns, rows);
  // Two bytes a pixel, low byte first: 0x07E0 is stored as E0 07.
  for (size_t i = 0; i < puzzle.thumbnail.size(); i += 2) {
    puzzle.thumbnail[i] = static_cast<uint8_t>(colour);
    puzzle.thumbnail[i + 1] = static_cast<uint8_t>(colour >> 8);
  }
  PackedFileStream out(path, true);
  writeSavedPuzzle(out, puzzle);
  ASSERT_TRUE(out.close());
}

QStringList lines(const QListWidget& list) {
  QStringList texts;
  for (int row = 0; row < list.count(); ++row)
    texts << list.item(row)->text();
  return texts;
}

// A drive of its own: the temporary folder stands for a mounted file system, beside "/".
struct BrowserFixture : ::testing::Test {
  void SetUp() override {
    root = dir.path();
    std::filesystem::create_directories(root + "/games/Old");
    savePuzzleFile(root + "/b.pzk", 7, 6, 0xF800);
    // Upper case on purpose: the name must match "*.pzk" and sort before b.pzk whatever its case.
    savePuzzleFile(root + "/A.PZK", 2, 2, 0x07E0);
    writeBytes(root + "/notes.txt", {1, 2, 3});
    // Three bytes are less than the 8-byte header of a block, so the file is listed but cannot be
    // read.
    writeBytes(root + "/broken.pzk", {1, 2, 3});
    savePuzzleFile(root + "/games/x.pzk", 3, 2, 0x001F);
    browser = std::make_unique<FileBrowser>([this] {
      // The volumes are given by this function instead of the system. It reads root through this,
      // so root must be set before the browser is made.
      return std::vector<MountedVolume>{{"/", "ext4"}, {root, "tmpfs"}};
    });
  }

  // The casts in these helpers are not checked at run time: the id must belong to a control of the
  // type named.
  QListWidget& files(RestorePuzzlesDialog& dialog) {
    return *static_cast<QListWidget*>(dialog.control(RestorePuzzlesDialog::kFileList));
  }
  QString text(RestorePuzzlesDialog& dialog, int id) {
    return static_cast<QLabel*>(dialog.control(id))->text();
  }
  // The path label shows the path cut to its frame; its tooltip holds it whole.
  std::string shownPath(RestorePuzzlesDialog& dialog) {
    return dialog.control(RestorePuzzlesDialog::kPath)->toolTip().toStdString();
  }
  // The selected lines, which Qt keeps apart from the current line: a list may have a current line
  // and no selection.
  QStringList highlighted(RestorePuzzlesDialog& dialog) {
    QStringList texts;
    for (const QListWidgetItem* item : files(dialog).selectedItems())
      texts << item->text();
    return texts;
  }
  bool toPuzzleEnabled(RestorePuzzlesDialog& dialog) {
    return dialog.control(RestorePuzzlesDialog::kToPuzzle)->isEnabled();
  }

  // Declared first and so destroyed last, after the browser that works on its folder.
  TempDir dir;
  std::string root;
  std::unique_ptr<FileBrowser> browser;
  RecordingPrompts prompts;
};

TEST_F(BrowserFixture, FirstOpeningListsTheStartFolderWithItsFirstFilePreviewed) {
  browser->setStartFolder(root + "/");
  // Drives are ordered by their root, so "/" is 0 and the temporary folder is 1.
  ASSERT_EQ(browser->currentDrive, 1u);
  RestorePuzzlesDialog dialog(*browser, prompts, {});
  for (int id : {1, 1042, 1043, 1044, 1045, 1046})
    EXPECT_NE(dialog.control(id), nullptr) << id;
  // The parent line comes first, then the files sorted without regard to case, then the folders in
  // brackets. notes.txt does not match the pattern; broken.pzk does, since listing goes by name
  // and not by content.
  EXPECT_EQ(lines(files(dialog)), QStringList({"[..]", "A.PZK", "b.pzk", "broken.pzk", "[games]"}));
  EXPECT_EQ(files(dialog).currentRow(), 1);
  EXPECT_EQ(shownPath(dialog), root + "/A.PZK");
  EXPECT_EQ(text(dialog, RestorePuzzlesDialog::kGridSize), "2 * 2 = 4 pies");
  EXPECT_TRUE(toPuzzleEnabled(dialog));
  QPixmap thumbnail = static_cast<QLabel*>(dialog.control(RestorePuzzlesDialog::kThumbnail))->pixmap();
  ASSERT_EQ(thumbnail.size(), QSize(200, 150));
  // The file's colour 0x07E0 has all six green bits set and no red or blue, which widens to (0,
  // 255, 0). The last pixel is taken to show that the picture is filled to its corner.
  EXPECT_EQ(thumbnail.toImage().pixel(199, 149), qRgb(0, 255, 0));
  auto* drives = static_cast<QComboBox*>(dialog.control(RestorePuzzlesDialog::kDriveList));
  ASSERT_EQ(drives->count(), 2);
  EXPECT_EQ(drives->currentText().toStdString(), root);
  EXPECT_EQ(drives->toolTip().toStdString(), root) << "the folder whole, whatever the box shows";
  EXPECT_EQ(prompts.broken, 0);
}

TEST_F(BrowserFixture, PreviewShowsTheGridAndADamagedFileKeepsThePreviousPreview) {
  browser->setStartFolder(root);
  std::vector<std::string> restored;
  RestorePuzzlesDialog dialog(*browser, prompts, [&](const std::string& path) { restored.push_back(path); });
  // Row 2 is b.pzk and row 3 is broken.pzk, in the order checked by the test above.
  files(dialog).setCurrentRow(2);
  EXPECT_EQ(text(dialog, RestorePuzzlesDialog::kGridSize), "7 * 6 = 42 pies");
  files(dialog).setCurrentRow(3);
  // Selecting the damaged file reports it once; path, grid size and button keep the state they had
  // for b.pzk.
  EXPECT_EQ(prompts.broken, 1);
  EXPECT_EQ(shownPath(dialog), root + "/b.pzk");
  EXPECT_EQ(text(dialog, RestorePuzzlesDialog::kGridSize), "7 * 6 = 42 pies");
  EXPECT_TRUE(toPuzzleEnabled(dialog));
  // Restoring the highlighted damaged file refuses it again; it never brings back b.pzk.
  static_cast<QPushButton*>(dialog.control(RestorePuzzlesDialog::kToPuzzle))->click();
  // The callback gets the path of the highlighted line, although the path label still names b.pzk.
  EXPECT_EQ(restored, std::vector<std::string>{root + "/broken.pzk"});
}

TEST_F(BrowserFixture, FoldersAreFollowedAndRememberedBetweenOpenings) {
  browser->setStartFolder(root);
  {
    RestorePuzzlesDialog dialog(*browser, prompts, {});
    files(dialog).setCurrentRow(4);  // [games]
    // Selecting the line was enough to enter the folder: the list is already that of games, with
    // its first file previewed.
    EXPECT_EQ(lines(files(dialog)), QStringList({"[..]", "x.pzk", "[Old]"}));
    EXPECT_EQ(text(dialog, RestorePuzzlesDialog::kGridSize), "3 * 2 = 6 pies");
    auto* drives = static_cast<QComboBox*>(dialog.control(RestorePuzzlesDialog::kDriveList));
    EXPECT_EQ(drives->currentText().toStdString(), root + "/games");
    files(dialog).setCurrentRow(2);  // [Old]: no files, nothing selected, the preview stays
    EXPECT_EQ(lines(files(dialog)), QStringList({"[..]"}));
    EXPECT_EQ(shownPath(dialog), root + "/games/x.pzk");
    files(dialog).setCurrentRow(0);  // [..] back to games
    EXPECT_EQ(lines(files(dialog)), QStringList({"[..]", "x.pzk", "[Old]"}));
  }
  // A new dialog on the same browser: it opens in games with x.pzk selected, not in the start
  // folder.
  RestorePuzzlesDialog again(*browser, prompts, {});
  EXPECT_EQ(lines(files(again)), QStringList({"[..]", "x.pzk", "[Old]"}));
  EXPECT_EQ(files(again).currentRow(), 1);
  EXPECT_EQ(shownPath(again), root + "/games/x.pzk");
}

TEST_F(BrowserFixture, ParentLineStopsAtTheMountPoint) {
  browser->setStartFolder(root + "/games/Old");
  QListWidget list;
  QComboBox combo;
  browser->fillFileList(list, 1, "*.pzk");
  // Row 0 is the parent line. It has to be selected anew before each call because a change of
  // folder refills the list.
  list.setCurrentRow(0);
  browser->onListSelection(list, combo, "*.pzk");
  EXPECT_EQ(browser->drives[1].folder, root + "/games");
  list.setCurrentRow(0);
  browser->onListSelection(list, combo, "*.pzk");
  EXPECT_EQ(browser->drives[1].folder, root);
  list.setCurrentRow(0);
  // At the root of the drive the parent line leads nowhere: the call returns 0 and the folder
  // stays. Without this stop the drive would show folders that belong to "/".
  EXPECT_EQ(browser->onListSelection(list, combo, "*.pzk"), 0);
  EXPECT_EQ(browser->drives[1].folder, root);
  EXPECT_EQ(combo.count(), 2) << "the drive list was filled after each change";

  browser->setStartFolder("/");
  browser->fillFileList(list, 0, "*.pzk");
  list.setCurrentRow(0);
  EXPECT_EQ(browser->onListSelection(list, combo, "*.pzk"), 0);
  EXPECT_EQ(browser->drives[0].folder, "/");
}

TEST_F(BrowserFixture, RememberedFileIsFoundByCaseInsensitivePrefix) {
  QListWidget list;
  // "B" is a prefix of b.pzk when case is ignored, and the return value is the row it was found
  // in, 2.
  browser->drives[1].lastFile = "B";
  EXPECT_EQ(browser->fillFileList(list, 1, "*.pzk"), 2);
  EXPECT_EQ(list.currentItem()->text(), "b.pzk");
  browser->drives[1].lastFile = "gone.pzk";
  // With no match the first file is taken, row 1, and its name replaces the remembered one.
  EXPECT_EQ(browser->fillFileList(list, 1, "*.pzk"), 1);
  EXPECT_EQ(browser->drives[1].lastFile, "A.PZK");
  browser->drives[1].folder = root + "/games/Old";
  // A folder without files gives row 0 and clears the remembered name, so no stale name is left
  // for the next folder.
  EXPECT_EQ(browser->fillFileList(list, 1, "*.pzk"), 0);
  EXPECT_EQ(browser->drives[1].lastFile, "");
  browser->drives[1].folder = root + "/vanished";
  EXPECT_EQ(browser->fillFileList(list, 1, "*.pzk"), 0);
  // A folder that no longer exists is treated like an empty one; the parent line remains as the
  // way out.
  EXPECT_EQ(lines(list), QStringList({"[..]"}));
}

TEST_F(BrowserFixture, RescanKeepsKnownDrivesAndFollowsTheMounts) {
  std::vector<MountedVolume> mounted = {{"/b", "ext4"}, {"/a", "ext4"}};
  // Captures mounted by reference, so assigning to it below changes what the next scan sees.
  FileBrowser drives([&] { return mounted; });
  ASSERT_EQ(drives.drives.size(), 2u);
  EXPECT_EQ(drives.drives[0].root, "/a");
  drives.drives[1].folder = "/b/deep";
  drives.drives[1].lastFile = "p.pzk";
  // "/a" is gone and "/b" moves from index 1 to 0. Its folder and last file must move with it, so
  // known drives are matched by root and not by position.
  mounted = {{"/c", "nfs"}, {"/b", "ext4"}};
  drives.scanDrives();
  ASSERT_EQ(drives.drives.size(), 2u);
  EXPECT_EQ(drives.drives[0].folder, "/b/deep");
  EXPECT_EQ(drives.drives[0].lastFile, "p.pzk");
  // A drive seen for the first time starts at its own root.
  EXPECT_EQ(drives.drives[1].folder, "/c");
  EXPECT_EQ(drives.drives[1].type, kDriveRemote);

  // This part asks the machine the test runs on: its root file system has to be offered, and the
  // kernel's /proc must not be.
  std::vector<MountedVolume> system = FileBrowser::systemVolumes();
  EXPECT_TRUE(
      std::any_of(system.begin(), system.end(), [](const MountedVolume& v) { return v.root == "/"; }));
  EXPECT_TRUE(
      std::none_of(system.begin(), system.end(), [](const MountedVolume& v) { return v.root == "/proc"; }));
}

TEST_F(BrowserFixture, ToPuzzleRestoresTheShownFileAndEscapeCancels) {
  browser->setStartFolder(root);
  std::vector<std::string> restored;
  {
    RestorePuzzlesDialog dialog(*browser, prompts,
                                [&](const std::string& path) { restored.push_back(path); });
    dialog.show();
    static_cast<QPushButton*>(dialog.control(RestorePuzzlesDialog::kToPuzzle))->click();
    // The button closes the dialog with result 1, Escape with 0; the callback belongs to the first
    // alone.
    EXPECT_EQ(dialog.result(), 1);
  }
  EXPECT_EQ(restored, std::vector<std::string>{root + "/A.PZK"});
  RestorePuzzlesDialog dialog(*browser, prompts, [&](const std::string& path) { restored.push_back(path); });
  dialog.show();
  QTest::keyClick(&dialog, Qt::Key_Escape);
  EXPECT_EQ(dialog.result(), 0);
  // Still the one entry from the first dialog: cancelling restored nothing.
  EXPECT_EQ(restored.size(), 1u);
}

TEST_F(BrowserFixture, ClickingAFolderHighlightsTheFileThatIsPreviewedAndRestored) {
  // A folder listed as "[..]", "[game]", "[out]"; inside "[out]" the line under the pointer is
  // then a file other than the first.
  const std::string top = root + "/top";
  std::filesystem::create_directories(top + "/game");
  std::filesystem::create_directories(top + "/out/b");
  for (const char* name : {"a.pzk", "b.pzk", "c.pzk"})
    savePuzzleFile(top + "/out/" + name, 2, 2, 0);
  savePuzzleFile(top + "/out/b/x.pzk", 3, 3, 0);
  savePuzzleFile(top + "/out/b/y.pzk", 4, 4, 0);
  browser->setStartFolder(top);
  std::vector<std::string> restored;
  RestorePuzzlesDialog dialog(*browser, prompts, [&](const std::string& path) { restored.push_back(path); });
  dialog.show();
  ASSERT_EQ(lines(files(dialog)), QStringList({"[..]", "[game]", "[out]"}));

  struct Step {
    const char* click;
    QStringList lines;
    const char* shown;  // the highlighted line and the previewed file
  };
  // The steps build on each other, each starting in the folder the one before left. After "[out]"
  // in row 2 the pointer rests on b.pzk, yet a.pzk must be chosen; after "[b]" in row 4 it rests
  // below the last of three lines.
  const Step steps[] = {
      {"[out]", {"[..]", "a.pzk", "b.pzk", "c.pzk", "[b]"}, "out/a.pzk"},
      {"[b]", {"[..]", "x.pzk", "y.pzk"}, "out/b/x.pzk"},
      {"[..]", {"[..]", "a.pzk", "b.pzk", "c.pzk", "[b]"}, "out/a.pzk"},
      {"c.pzk", {"[..]", "a.pzk", "b.pzk", "c.pzk", "[b]"}, "out/c.pzk"},
      {"[b]", {"[..]", "x.pzk", "y.pzk"}, "out/b/x.pzk"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.click);
    QListWidget& list = files(dialog);
    const QList<QListWidgetItem*> found = list.findItems(step.click, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1);
    // Item views take mouse events on their viewport. The press already enters the folder and
    // refills the list, so the release falls on a line of the new list and must not move the
    // selection.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualItemRect(found[0]).center());
    EXPECT_EQ(lines(list), step.lines);
    const std::string shown = step.shown;
    // Selection, current line and path label must name the same file, because the button below
    // goes by the highlighted line and the user by what is shown.
    EXPECT_EQ(highlighted(dialog), QStringList({QString::fromStdString(shown.substr(shown.rfind('/') + 1))}));
    ASSERT_NE(list.currentItem(), nullptr);
    EXPECT_EQ(list.currentItem()->text().toStdString(), shown.substr(shown.rfind('/') + 1));
    EXPECT_EQ(shownPath(dialog), top + "/" + shown);
  }
  static_cast<QPushButton*>(dialog.control(RestorePuzzlesDialog::kToPuzzle))->click();
  EXPECT_EQ(restored, std::vector<std::string>{top + "/out/b/x.pzk"});
  EXPECT_EQ(prompts.broken, 0);
}

TEST_F(BrowserFixture, KeysStartOnTheFileList) {
  std::filesystem::create_directories(root + "/empty/inner");
  browser->setStartFolder(root);
  RestorePuzzlesDialog dialog(*browser, prompts, {});
  dialog.show();
  // focusWidget returns a widget only while a window of the application is active, so the test has
  // to wait for that before it sends keys.
  QApplication::setActiveWindow(&dialog);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
  EXPECT_EQ(QApplication::focusWidget(), &files(dialog));
  auto* drives = static_cast<QComboBox*>(dialog.control(RestorePuzzlesDialog::kDriveList));
  const int drive = drives->currentIndex();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
  // A drive box with the focus would have taken Down as a change of drive; the unchanged index
  // shows that the key went to the list.
  EXPECT_EQ(drives->currentIndex(), drive);
  EXPECT_EQ(highlighted(dialog), QStringList({"b.pzk"}));
  EXPECT_EQ(shownPath(dialog), root + "/b.pzk");

  // Entered by keys, a folder without files: the next Down enters its first folder, not the
  // parent.
  QListWidget& list = files(dialog);
  const QStringList emptyFolder = {"[..]", "[inner]"};
  // From b.pzk the first Down reaches broken.pzk and the second enters "[empty]". The limit of 4
  // ends the loop should the folder never be entered, and the ASSERT then reports it.
  for (int i = 0; i < 4 && lines(list) != emptyFolder; ++i)
    QTest::keyClick(&list, Qt::Key_Down);
  ASSERT_EQ(lines(list), emptyFolder);
  // With no file to choose, nothing is highlighted, which leaves the next key to decide where to
  // go.
  EXPECT_TRUE(highlighted(dialog).isEmpty());
  QTest::keyClick(&list, Qt::Key_Down);
  EXPECT_EQ(browser->current()->folder, root + "/empty/inner");
}

TEST_F(BrowserFixture, ADriveMountedInsideAnotherIsEnteredOnItsOwnDrive) {
  std::vector<MountedVolume> mounted = {{"/", "ext4"}, {root, "tmpfs"}};
  FileBrowser nested([&] { return mounted; });
  nested.setStartFolder("/");
  QListWidget list;
  QComboBox combo;
  auto folders = [&] {
    QStringList texts;
    for (int i = 0; i < combo.count(); ++i)
      texts << combo.itemText(i);
    return texts;
  };
  // Down from "/" to the mount point, line by line.
  std::string walked = "/";
  // For a root of /tmp/x the steps would be "tmp" and then "x". The last one selects the mount
  // point as a folder of "/", and the browser must then switch to drive 1 instead of showing it on
  // drive 0.
  for (const std::filesystem::path& part : std::filesystem::path(root).relative_path()) {
    nested.fillFileList(list, static_cast<int>(nested.currentDrive), "*.pzk");
    const QList<QListWidgetItem*> line =
        list.findItems("[" + QString::fromStdString(part.string()) + "]", Qt::MatchExactly);
    ASSERT_EQ(line.size(), 1) << part;
    list.setCurrentItem(line[0]);
    nested.onListSelection(list, combo, "*.pzk");
    walked = (std::filesystem::path(walked) / part).string();
  }
  EXPECT_EQ(nested.currentDrive, 1u);
  EXPECT_EQ(combo.currentText().toStdString(), root);
  // removeDuplicates returns how many entries it dropped, so 0 means that no two drives show the
  // same folder.
  EXPECT_EQ(folders().removeDuplicates(), 0) << folders().join(", ").toStdString();
  EXPECT_EQ(lines(list).first(), "[..]");
  EXPECT_TRUE(lines(list).contains("b.pzk"));

  // A file system mounted later on the folder a drive shows.
  nested.drives[0].folder = root + "/games";
  mounted.push_back({root + "/games", "ext4"});
  nested.scanDrives();
  nested.fillDriveList(combo);
  // The scan finds drive 0 showing a folder that now has a drive of its own, so drive 0 goes back
  // to "/" and the new drive shows the folder.
  EXPECT_EQ(folders(),
            QStringList({"/", QString::fromStdString(root), QString::fromStdString(root + "/games")}));
}

TEST(ElidedPath, BreaksAfterASlashAndCutsTheMiddleOfWhatDoesNotFit) {
  const QFontMetrics metrics(QApplication::font());
  // Measured in the font in use, so the cases do not depend on which font the machine has.
  const int width = metrics.horizontalAdvance(QString(24, 'x'));
  const QString longName = "/home/player/puzzles/" + QString(60, 'n') + "/the-last-folder/harbour.pzk";
  struct Case {
    QString path;
    int lines;
    bool whole;
  };
  // The second path has 38 characters and may need its break; the long ones cannot fit even on two
  // lines. The last case has no "/" within its first 80 characters, so there is no place to break
  // and the text has to be cut.
  for (const Case& c :
       {Case{"/tmp/a.pzk", 2, true}, Case{"/home/player/puzzles/saved/harbour.pzk", 2, true},
        Case{longName, 2, false}, Case{longName, 1, false}, Case{QString(80, 'z') + "/a.pzk", 2, false}}) {
    SCOPED_TRACE(c.path.toStdString());
    const QString shown = elidedPath(c.path, metrics, width, c.lines);
    const QStringList shownLines = shown.split('\n');
    EXPECT_LE(shownLines.size(), c.lines);
    for (const QString& line : shownLines)
      EXPECT_LE(metrics.horizontalAdvance(line), width) << line.toStdString();
    if (c.whole) {
      // What fits is shown whole, broken only after a "/".
      EXPECT_EQ(QString(shown).remove('\n'), c.path);
      // On two lines the first must end with the slash, so that no folder name is split.
      EXPECT_TRUE(shownLines.size() == 1 || shownLines[0].endsWith('/')) << shown.toStdString();
    } else {
      // A path that was cut contains the ellipsis character and keeps both its ends, so the start
      // and the file's extension stay readable.
      EXPECT_TRUE(shown.contains(QChar(0x2026)));
      EXPECT_TRUE(shown.startsWith(c.path.left(2)));
      EXPECT_TRUE(shown.endsWith(c.path.right(3)));
    }
  }
}

}  // namespace
