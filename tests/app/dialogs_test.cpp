/*
 * Drives the name and top ten dialogs with simulated keys and mouse clicks, then compares their
 * widgets, their return values and the records on disk with what is expected. A dialog that blocks
 * its caller is handled by queueing an action through whenModal first; the action runs inside the
 * dialog's own event loop and must close it. The top ten tests share one fixture, which gives each
 * test an empty temporary folder and a table holding a single record.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <functional>

#include "app/name_dialog.h"
#include "app/top_ten_dialog.h"
#include "game/records_table.h"
#include "when_modal.h"
#include "when_modal.h"

namespace {

namespace fs = std::filesystem;

TEST(NameDialog, OffersTheLastNameSelectedAndKeepsWhatIsTypedWhicheverWayItCloses) {
  for (const Qt::Key closing : {Qt::Key_Return, Qt::Key_Escape}) {
    SCOPED_TRACE(closing);
    std::string shown, selected;
    whenModal<NameDialog>([&](NameDialog& dialog) {
      shown = dialog.edit()->text().toStdString();
      selected = dialog.edit()->selectedText().toStdString();
      EXPECT_EQ(dialog.windowTitle(), "Enter you name");
      EXPECT_EQ(dialog.edit()->objectName(), "1065");
      // Typing replaces the selected text, so the result is "Bob"; had "Anna" been shown without a
      // selection, it would stay as part of the result.
      QTest::keyClicks(dialog.edit(), QStringLiteral("Bob"));
      QTest::keyClick(dialog.edit(), closing);
    });
    EXPECT_EQ(NameDialog::ask("Anna", nullptr), "Bob");
    EXPECT_EQ(shown, "Anna");
    EXPECT_EQ(selected, "Anna");
  }
}

TEST(NameDialog, TakesAtMost259Characters) {
  NameDialog dialog("", nullptr);
  // Each of these characters is one QChar but two bytes in UTF-8, so the limit is shown to count
  // characters, not bytes.
  dialog.edit()->setText(QString(300, QChar(0x00E9)));
  EXPECT_EQ(dialog.edit()->text().size(), 259);
}

class TopTenDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test programs running at the same time out of each other's folders.
    folder = fs::temp_directory_path() / ("vv-topten-" + std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    table.SetDirectory(folder.string() + "/");
    table.count = 1;
    table.records[0].points = 55952;
    table.records[0].seconds = 940;
    table.records[0].pieces = 42;
    std::snprintf(table.records[0].name, sizeof table.records[0].name, "Tester Ann");
  }
  void TearDown() override { fs::remove_all(folder); }

  static std::vector<std::string> lines(const TopTenDialog& dialog) {
    std::vector<std::string> shown;
    for (int i = 0; i < dialog.list()->count(); ++i)
      shown.push_back(dialog.list()->item(i)->text().toStdString());
    return shown;
  }

  fs::path folder;
  RecordsTable table;
};

TEST_F(TopTenDialogTest, ListsTheTableAndClearStaysOpenWithTheEmptyTableSaved) {
  TopTenDialog dialog(table, nullptr);
  dialog.show();
  EXPECT_EQ(dialog.windowTitle(), "Vorel! Viduvu Top 10");
  ASSERT_EQ(lines(dialog), table.Lines());
  EXPECT_NE(lines(dialog)[0].find("Tester Ann"), std::string::npos);
  EXPECT_EQ(dialog.list()->selectionMode(), QAbstractItemView::NoSelection);

  QTest::mouseClick(dialog.clearButton(), Qt::LeftButton);
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_EQ(dialog.list()->count(), 0);
  EXPECT_EQ(table.count, 0);
  // SetUp fills the table in memory without saving it, so a file here can only come from the click
  // on the clear button.
  ASSERT_TRUE(fs::exists(table.FilePath()));
  EXPECT_EQ(fs::file_size(table.FilePath()), RecordsTable::kFileBytes);

  dialog.reject();
  TopTenDialog reopened(table, nullptr);
  // Clearing leaves the open list with no rows, while a dialog built on the empty table shows one
  // placeholder line.
  EXPECT_EQ(lines(reopened), std::vector<std::string>{"Not record"});
}

TEST_F(TopTenDialogTest, EscapeClosesWithoutTouchingTheTable) {
  whenModal<TopTenDialog>([](TopTenDialog& dialog) { QTest::keyClick(&dialog, Qt::Key_Escape); });
  TopTenDialog::run(table, nullptr);
  EXPECT_EQ(table.count, 1);
  EXPECT_FALSE(fs::exists(table.FilePath()));
}

}  // namespace
