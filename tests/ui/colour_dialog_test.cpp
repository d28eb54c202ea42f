/*
 * Drives the colour dialog by its control ids over a real toolbar, with a held backdrop in place
 * of the game's board. Slider moves reach the toolbar at once and are taken back on cancel, while
 * the background stays inside the dialog until control 1 hands it to the board and writes the
 * settings file. Results are read from the preview and swatch pixels, the objects shared through
 * the Look, and that file. The last test runs chooseColour by itself, with a timer that answers
 * its modal dialog.
 */
#include "ui/colour_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QColorDialog>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <memory>

#include "bmp_writer.h"
#include "held_backdrop.h"
#include "platform/display.h"
#include "platform/toolbar_strip.h"
#include "ui/background_picture.h"
#include "ui/button_registry.h"
#include "ui/toolbar.h"
#include "ui_fixtures.h"

namespace {

class ColourDialogTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_dir.isValid());
    m_strip = std::make_unique<ToolbarStrip>(nullptr, m_windows);
    m_strip->resize(800, 32);
    m_toolbar.createToolbar(m_strip.get(), &m_registry, folderOf(m_dir));
    // Three different channels, so a mix-up between the sliders would show.
    m_toolbar.setButtonsColour(0x00204060);
  }
  void TearDown() override {
    // The dialog goes before the toolbar it recolours, and the toolbar before the strip that it
    // was created in.
    m_dialog.reset();
    m_toolbar.destroy();
    m_strip.reset();
  }
  std::string writeBitmap(const std::string& name, uint8_t blue, uint8_t green, uint8_t red) {
    BmpLayout layout;
    layout.width = 3;
    layout.height = 2;
    // One colour throughout, so it does not matter which pixel the preview samples. makeBmp pads
    // the 9-byte rows to 12.
    layout.rows.assign(2, {blue, green, red, blue, green, red, blue, green, red});
    const std::vector<uint8_t> bytes = makeBmp(layout);
    const std::string path = folderOf(m_dir) + name;
    QFile f(QString::fromStdString(path));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    return path;
  }
  ColourDialog& open() {
    m_dialog = std::make_unique<ColourDialog>(nullptr, m_look, m_memory, m_display, m_windows, &m_registry);
    // show() returns at once, unlike exec(), so the test can go on working the controls.
    m_dialog->show();
    return *m_dialog;
  }
  QSlider* slider(int id) { return static_cast<QSlider*>(m_dialog->control(id)); }
  void click(int id) { QTest::mouseClick(m_dialog->control(id), Qt::LeftButton); }
  uint16_t previewAt(int x, int y) const {
    return reinterpret_cast<const uint16_t*>(m_dialog->preview().constScanLine(y))[x];
  }

  QTemporaryDir m_dir;
  WindowSystem m_windows;
  std::unique_ptr<ToolbarStrip> m_strip;
  ButtonRegistry m_registry;
  Toolbar m_toolbar;
  Display m_display;
  BackgroundPicture m_background;
  HeldBackdrop m_board{Backdrop{0xA514, 1, 1}};
  // Members are initialised in the order they are declared, so the board, picture, toolbar and
  // folder used here must stay above it.
  Look m_look{m_board, m_background, m_toolbar, folderOf(m_dir)};
  ColourDialogMemory m_memory;
  std::unique_ptr<ColourDialog> m_dialog;
};

TEST_F(ColourDialogTest, OpensWithTheControlsAndTheCurrentLook) {
  ColourDialog& d = open();
  for (int id : {1, 1031, 1032, 1033, 1047, 1048, 1049, 1050, 1051, 1054, 1057, 1058, 1059})
    EXPECT_NE(d.control(id), nullptr) << id;
  mButton* sample = d.sampleButton();
  ASSERT_NE(sample, nullptr);
  EXPECT_EQ(sample->controlId(), 4030);
  EXPECT_EQ(sample->geometry(), QRect(d.width() - 60, 20, 40, 40));
  EXPECT_EQ(sample->colour(), 0x00204060u);
  // The slider's top is its minimum, so its value is 255 less the channel: red 0x20 stands at 223.
  EXPECT_EQ(slider(1031)->value(), 255 - 0x20);
  EXPECT_EQ(slider(1032)->value(), 255 - 0x40);
  EXPECT_EQ(slider(1033)->value(), 255 - 0x60);
  EXPECT_TRUE(static_cast<QRadioButton*>(d.control(1047))->isChecked());
  EXPECT_TRUE(static_cast<QRadioButton*>(d.control(1057))->isChecked());
  EXPECT_EQ(d.preview().size(), QSize(270, 200));
  EXPECT_EQ(previewAt(135, 100), 0xA514);
  EXPECT_EQ(d.swatch().size(), QSize(16, 16));
  EXPECT_EQ(reinterpret_cast<const uint16_t*>(d.swatch().constScanLine(15))[15], 0xA514);
  EXPECT_EQ(static_cast<QPushButton*>(d.control(1))->text(), "Set");
}

TEST_F(ColourDialogTest, SlidersAreInvertedAndMoveTheButtonsAtOnce) {
  open();
  slider(1031)->setValue(0);  // the top: full red
  EXPECT_EQ(m_dialog->editedButtons(), 0x00FF4060u);
  EXPECT_EQ(m_toolbar.buttonsColour(), 0x00FF4060u);
  EXPECT_EQ(m_toolbar.button(4010)->colour(), 0x00FF4060u);
  EXPECT_EQ(m_dialog->sampleButton()->colour(), 0x00FF4060u);
  slider(1031)->setValue(255);
  EXPECT_EQ(m_toolbar.buttonsColour(), 0x00004060u);

  click(1054);  // "Default"
  EXPECT_EQ(m_toolbar.buttonsColour(), 0x00909090u);
  EXPECT_EQ(slider(1032)->value(), 255 - 0x90);
  // Changes green alone, and the rest of the default 0x00909090 stays.
  slider(1032)->setValue(255 - 0x11);
  EXPECT_EQ(m_toolbar.buttonsColour(), 0x00901190u);
  EXPECT_EQ(m_dialog->editedBackground(), 0xA514u);
  EXPECT_TRUE(m_dialog->editedSolid());
}

TEST_F(ColourDialogTest, CancelGivesTheButtonsTheirColourBackAndLeavesTheGame) {
  m_board.held.solid = 0;
  m_board.held.colour = 0x1234;
  open();
  slider(1033)->setValue(0);
  click(1054);
  EXPECT_EQ(m_toolbar.buttonsColour(), 0x00909090u);
  // Escape must undo both the slider and Default, back to the colour the toolbar had when the
  // dialog opened.
  QTest::keyClick(m_dialog.get(), Qt::Key_Escape);
  EXPECT_EQ(m_dialog->result(), 0);
  EXPECT_EQ(m_dialog->sampleButton(), nullptr);
  EXPECT_EQ(m_toolbar.buttonsColour(), 0x00204060u);
  EXPECT_EQ(m_strip->palette().color(QPalette::Window).rgb() & 0xFFFFFF, 0x00204060u);
  EXPECT_EQ(m_board.held.colour, 0x1234u);
  EXPECT_EQ(m_board.held.solid, 0u);
  EXPECT_FALSE(QFile::exists(QString::fromStdString(folderOf(m_dir) + "jigsaw.entry")));
}

TEST_F(ColourDialogTest, SetAppliesTheBitmapAndWritesTheSettings) {
  const std::string bitmap = writeBitmap("red.bmp", 0, 0, 0xFF);
  open();
  // Answers in place of a modal file dialog, which would block the test.
  m_dialog->setBitmapChooser([&] { return bitmap; });
  click(1050);  // "Choose" bitmap: loaded, yet "Bitmap" is not selected by it
  EXPECT_EQ(previewAt(0, 0), 0xA514);
  click(1048);
  EXPECT_EQ(previewAt(0, 0), 0xF800);
  click(1058);
  EXPECT_FALSE(m_dialog->editedTile());
  m_dialog->setColourChooser([](Pixel16& c) {
    c = 0x07E0;
    return true;
  });
  click(1049);
  EXPECT_EQ(reinterpret_cast<const uint16_t*>(m_dialog->swatch().constScanLine(0))[0], 0x07E0);
  slider(1032)->setValue(0);
  click(1);
  EXPECT_EQ(m_dialog->result(), 1);
  EXPECT_EQ(m_dialog->sampleButton(), nullptr);
  // The colour is handed over even though the bitmap is in use.
  EXPECT_EQ(m_board.held.colour, 0x07E0u);
  EXPECT_EQ(m_board.held.solid, 0u);
  EXPECT_EQ(m_board.held.tile, 0u);
  EXPECT_TRUE(m_background.loaded());
  EXPECT_EQ(m_background.path(), bitmap);

  // The file is read back through SettingsRecord, so this checks what was written rather than what
  // the dialog holds.
  SettingsRecord written;
  QFile f(QString::fromStdString(folderOf(m_dir) + "jigsaw.entry"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray bytes = f.readAll();
  ASSERT_TRUE(written.deserialise(reinterpret_cast<const uint8_t*>(bytes.constData()),
                                  static_cast<size_t>(bytes.size())));
  EXPECT_EQ(written.backgroundColour, 0x07E0u);
  EXPECT_EQ(written.solidBackground, 0u);
  EXPECT_EQ(written.tileBackground, 0u);
  EXPECT_EQ(written.path, bitmap);
  // Slider 1032 at 0 is full green, with the other two channels as at the start.
  EXPECT_EQ(written.buttonsColour, 0x0020FF60u);
}

TEST_F(ColourDialogTest, BitmapWithoutALoadablePictureShowsTheSolidColour) {
  m_board.held.solid = 0;
  // The load fails and leaves no picture, so the backdrop asks for a bitmap that is not there.
  m_background.load(folderOf(m_dir) + "gone.bmp");
  open();
  // The button shows what was asked for, editedSolid what can be drawn.
  EXPECT_TRUE(static_cast<QRadioButton*>(m_dialog->control(1048))->isChecked());
  EXPECT_TRUE(m_dialog->editedSolid()) << "no bitmap: the colour it is";
  click(1048);
  EXPECT_EQ(previewAt(0, 0), 0xA514);
  EXPECT_EQ(previewAt(269, 199), 0xA514);

  // "Default" loads the program folder's "fon0.bmp" when it is there, and stays solid.
  writeBitmap("fon0.bmp", 0xFF, 0, 0);
  // Changed behind the dialog's back: 0xA514 in the preview after Default shows that the board's
  // colour is not read again.
  m_board.held.colour = 0x1111;
  click(1054);
  EXPECT_TRUE(m_dialog->picture().loaded());
  EXPECT_TRUE(m_dialog->editedSolid());
  EXPECT_EQ(previewAt(0, 0), 0xA514);
  click(1048);
  EXPECT_EQ(previewAt(0, 0), 0x001F);
}

TEST(ChooseColour, ConfirmingUnchangedKeepsEveryPixel16) {
  CustomColours custom{};
  // The colour passes through the chooser's wider channels and back, and must not shift on the
  // way. 0x0821 is the lowest bit of red, green and blue, which careless rounding would lose.
  for (Pixel16 start :
       {Pixel16{0x0000}, Pixel16{0xFFFF}, Pixel16{0xA514}, Pixel16{0x0821}, Pixel16{0xF81F}}) {
    Pixel16 colour = start;
    // Queued before chooseColour blocks, and run by the chooser's own event loop.
    QTimer::singleShot(0, [] {
      auto* chooser = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
      if (chooser) chooser->accept();
    });
    EXPECT_TRUE(chooseColour(colour, custom));
    EXPECT_EQ(colour, start);
  }
  Pixel16 colour = 0x1234;
  QTimer::singleShot(0, [] {
    if (auto* chooser = qobject_cast<QColorDialog*>(QApplication::activeModalWidget())) {
      // A colour is picked before the refusal, so a chooser that passed it on would change 0x1234.
      chooser->setCurrentColor(QColor(255, 0, 0));
      chooser->reject();
    }
  });
  EXPECT_FALSE(chooseColour(colour, custom));
  EXPECT_EQ(colour, 0x1234);
}

}  // namespace
