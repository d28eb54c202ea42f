/*
 * Lets the player try out a background and a button colour and then keep or drop them. Background
 * choices live in the dialog's own fields and picture and reach the game only through setClicked.
 * The button colour is different: each change goes to the real toolbar at once, so the colour
 * found at opening is kept for reject to put back. User actions change the fields first and then
 * refresh the swatch, preview or sample from them.
 */
#include "ui/colour_dialog.h"

#include <QButtonGroup>
#include <QColorDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <vector>

#include "platform/display.h"
#include "platform/file_chooser.h"
#include "ui/background_picture.h"
#include "ui/m_button.h"
#include "ui/toolbar.h"

namespace {

// The template's 286 x 221 dialog units in pixels of the dialog font here.
constexpr int kClientWidth = 429;
// The pixel sizes follow from 6/4 pixel per horizontal unit and 13/8 per vertical one: 286 x 6 / 4
// = 429, and 221 x 13 / 8 = 359 rounded down.
constexpr int kClientHeight = 359;
constexpr int kCustomColours = static_cast<int>(std::tuple_size_v<CustomColours>);

// The local encoding matches the one used to store a chosen file name, so a remembered path comes
// back as the same text.
QString pathText(const std::string& path) {
  return QString::fromLocal8Bit(path.c_str());
}

}  // namespace

// Custom colours are held by QColorDialog for the whole program, so they are copied in before the
// dialog runs and out after it. colour is written only when the player accepts.
bool chooseColour(Pixel16& colour, CustomColours& customColours) {
  // Widens 5-6-5 bits to bytes with the low bits left 0: white, 0xFFFF, becomes 0xF8, 0xFC, 0xF8.
  // Packing those again below gives 0xFFFF, so accepting the colour unchanged does not shift it.
  const int red = (colour & 0xF800) >> 8, green = (colour & 0x07E0) >> 3, blue = (colour & 0x1F) << 3;
  for (int i = 0; i < kCustomColours; ++i)
    QColorDialog::setCustomColor(i, QColor::fromRgb(customColours[static_cast<size_t>(i)]));
  QColorDialog dialog(QColor(red, green, blue), nullptr);
  dialog.setOption(QColorDialog::DontUseNativeDialog);
  const bool chosen = dialog.exec() == QDialog::Accepted;
  // Done before the test for cancelling: custom colours the player defined are kept even if no
  // colour was chosen.
  for (int i = 0; i < kCustomColours; ++i)
    customColours[static_cast<size_t>(i)] = QColorDialog::customColor(i).rgb();
  if (!chosen) return false;
  const QColor result = dialog.selectedColor();
  colour = static_cast<Pixel16>(((result.red() << 8) & 0xF800) | ((result.green() << 3) & 0x07E0) |
                                (result.blue() >> 3));
  return true;
}

// Builds the controls, connects them, then fills in the current look. The order matters at the
// end: the fields and the picture must be in place before showPreview draws from them.
ColourDialog::ColourDialog(QWidget* owner, Look& look, ColourDialogMemory& memory, Display& display,
                           WindowSystem& windows, ButtonRegistry* registry)
    : QDialog(owner), m_look(look), m_memory(memory), m_display(display) {
  setWindowTitle("Set Background and Button Color");
  setFixedSize(kClientWidth, kClientHeight);
  // Both choosers are held as functions, and the click handlers call whatever is stored here.
  m_chooseColour = [this](Pixel16& colour) { return chooseColour(colour, m_memory.customColours); };
  m_chooseBitmap = [this] {
    const QString chosen = chooseFileToOpen(parentWidget(), QString(), pathText(m_memory.bitmapFile),
                                            "bmp (*.bmp)", QFileDialog::ReadOnly);
    if (chosen.isEmpty()) return std::string();
    // Cut to the length BackgroundPicture::load keeps, so the remembered name and the loaded one
    // agree. Cancelling returns earlier and leaves the last name for the next time.
    m_memory.bitmapFile = chosen.toLocal8Bit().left(BackgroundPicture::kPathCapacity - 1).toStdString();
    return m_memory.bitmapFile;
  };

  auto* backgroundFrame = new QGroupBox(this);
  backgroundFrame->setGeometry(6, 4, 276, 104);
  auto* buttonsFrame = new QGroupBox("name", this);
  buttonsFrame->setGeometry(290, 66, 133, 258);

  auto* solid = new QRadioButton("Solid color", this);
  solid->setGeometry(15, 14, 100, 23);
  auto* bitmap = new QRadioButton("Bitmap", this);
  bitmap->setGeometry(15, 45, 100, 23);
  // Radio buttons with one parent exclude each other by default. Two groups let one of Solid and
  // Bitmap and one of Tile and Resize be checked at the same time.
  auto* sourceGroup = new QButtonGroup(this);
  sourceGroup->addButton(solid);
  sourceGroup->addButton(bitmap);
  m_swatchLabel = new QLabel(this);
  m_swatchLabel->setGeometry(124, 18, 16, 16);
  auto* chooseColourButton = new QPushButton("Choose", this);
  chooseColourButton->setGeometry(203, 14, 64, 23);
  auto* chooseBitmapButton = new QPushButton("Choose", this);
  chooseBitmapButton->setGeometry(203, 45, 64, 23);
  auto* tile = new QRadioButton("Tile", this);
  tile->setGeometry(35, 76, 70, 23);
  auto* resize = new QRadioButton("Resize", this);
  resize->setGeometry(124, 76, 80, 23);
  auto* fitGroup = new QButtonGroup(this);
  fitGroup->addButton(tile);
  fitGroup->addButton(resize);
  m_previewLabel = new QLabel(this);
  m_previewLabel->setFrameStyle(QFrame::Box | QFrame::Plain);
  // Two pixels more each way for the one-pixel frame around the preview.
  m_previewLabel->setGeometry(7, 114, kPreviewWidth + 2, kPreviewHeight + 2);
  m_previewLabel->setAlignment(Qt::AlignCenter);

  static const char* const kLabels[3] = {"R", "G", "B"};
  for (int i = 0; i < 3; ++i) {
    auto* slider = new QSlider(Qt::Vertical, this);
    slider->setRange(0, 255);
    // Position 0 lies at the top, which stands for full intensity.
    slider->setInvertedAppearance(true);
    slider->setInvertedControls(true);
    slider->setTickPosition(QSlider::NoTicks);
    slider->setGeometry(305 + 38 * i, 86, 24, 200);
    auto* label = new QLabel(kLabels[i], this);
    label->setGeometry(310 + 38 * i, 292, 16, 20);
    m_sliders[i] = slider;
    // The ids are counted up from kRed, so those of red, green and blue must stay consecutive and
    // in the order of the labels.
    addControl(kRed + i, slider);
    connect(slider, &QSlider::valueChanged, this, [this] { slidersToButtons(); });
  }
  auto* defaultButton = new QPushButton("Default", this);
  defaultButton->setGeometry(290, 330, 62, 23);
  auto* setButton = new QPushButton("Set", this);
  setButton->setGeometry(360, 330, 62, 23);
  setButton->setDefault(true);

  addControl(kSolid, solid);
  addControl(kBitmap, bitmap);
  addControl(kChooseColour, chooseColourButton);
  addControl(kChooseBitmap, chooseBitmapButton);
  addControl(kSwatch, m_swatchLabel);
  addControl(kTile, tile);
  addControl(kResize, resize);
  addControl(kPreview, m_previewLabel);
  addControl(kDefault, defaultButton);
  addControl(kSet, setButton);

  // clicked comes from the user and not from setChecked, so checking the initial buttons further
  // down does not draw a preview before the picture is loaded.
  connect(solid, &QRadioButton::clicked, this, [this] {
    m_solid = 1;
    showPreview();
  });
  connect(bitmap, &QRadioButton::clicked, this, [this] {
    m_solid = 0;
    showPreview();
  });
  connect(tile, &QRadioButton::clicked, this, [this] {
    m_tile = 1;
    showPreview();
  });
  connect(resize, &QRadioButton::clicked, this, [this] {
    m_tile = 0;
    showPreview();
  });
  connect(chooseColourButton, &QPushButton::clicked, this, [this] { chooseColourClicked(); });
  connect(chooseBitmapButton, &QPushButton::clicked, this, [this] { chooseBitmapClicked(); });
  connect(defaultButton, &QPushButton::clicked, this, [this] { defaultClicked(); });
  connect(setButton, &QPushButton::clicked, this, [this] { setClicked(); });

  // Initialisation: the sample button, the buttons colour from the home button, the sliders,
  // the game's background values, the swatch, the dialog's picture, the preview.
  m_sample = new mButton(this, windows, registry, kSampleButton, kClientWidth - 60, 20, 40, 40);
  m_sample->finishImages();
  // Taken before anything can change the toolbar, since reject depends on it.
  m_restoreButtons = m_look.toolbar.buttonsColour();
  m_buttons = m_restoreButtons;
  m_red = (m_buttons >> 16) & 0xFF;
  m_green = (m_buttons >> 8) & 0xFF;
  m_blue = m_buttons & 0xFF;
  // Sent to the sample alone: the toolbar already has this colour.
  m_sample->command(kButtonSetColour, static_cast<intptr_t>(m_buttons));
  setSliders();
  const Backdrop& backdrop = m_look.board.backdrop();
  m_background = backdrop.colour;
  m_solid = backdrop.solid;
  m_tile = backdrop.tile;
  (m_solid ? solid : bitmap)->setChecked(true);
  (m_tile ? tile : resize)->setChecked(true);
  showSwatch();
  if (!picture().load(m_look.background.path()) && !m_solid) m_solid = 1;
  showPreview();
}

// The sample is already gone after Set or reject. This covers a dialog destroyed without either.
ColourDialog::~ColourDialog() {
  destroySample();
}

// The id is recorded twice, in the map for control() and as a property on the widget itself.
void ColourDialog::addControl(int id, QWidget* widget) {
  m_controls[id] = widget;
  widget->setProperty("controlId", id);
}

// The sample is not in the map because it is deleted before the dialog is; asking for it
// afterwards gives null. An unknown id gives null too.
QWidget* ColourDialog::control(int id) const {
  if (id == kSampleButton) return m_sample;
  auto it = m_controls.find(id);
  return it == m_controls.end() ? nullptr : it->second;
}

// Positions run against intensity: a component of 0x90, which is 144, puts its slider at 111.
void ColourDialog::setSliders() {
  const uint32_t components[3] = {m_red, m_green, m_blue};
  for (int i = 0; i < 3; ++i) {
    // Placing a slider is not a move of it: nothing follows from it.
    const QSignalBlocker blocker(m_sliders[i]);
    m_sliders[i]->setValue(255 - static_cast<int>(components[i]));
  }
}

// All three sliders are read whichever one moved. Positions 0, 127 and 255 give 255, 128 and 0,
// packed as 0xFF8000.
void ColourDialog::slidersToButtons() {
  m_red = 255 - static_cast<uint32_t>(m_sliders[0]->value());
  m_green = 255 - static_cast<uint32_t>(m_sliders[1]->value());
  m_blue = 255 - static_cast<uint32_t>(m_sliders[2]->value());
  m_buttons = m_red << 16 | m_green << 8 | m_blue;
  giveButtonsColour();
}

void ColourDialog::giveButtonsColour() {
  // The toolbar must still get its colour when the sample no longer exists.
  if (m_sample) m_sample->command(kButtonSetColour, static_cast<intptr_t>(m_buttons));
  m_look.toolbar.setButtonsColour(m_buttons);
}

void ColourDialog::showSwatch() {
  m_swatchImage = QImage(16, 16, QImage::Format_RGB16);
  // The image has the same 5-6-5 layout as Pixel16, so the value is filled in raw, without going
  // through a QColor.
  m_swatchImage.fill(static_cast<uint>(m_background & 0xFFFF));
  m_swatchLabel->setPixmap(QPixmap::fromImage(m_swatchImage));
}

// Draws straight into the image's memory through a PixelBuffer laid over it. A fresh image is made
// each time, and its row length is asked for because QImage may pad its rows.
void ColourDialog::showPreview() {
  m_previewImage = QImage(kPreviewWidth, kPreviewHeight, QImage::Format_RGB16);
  PixelBuffer buffer;
  buffer.pixels = m_previewImage.bits();
  buffer.width = kPreviewWidth;
  buffer.height = kPreviewHeight;
  buffer.pitch = static_cast<int32_t>(m_previewImage.bytesPerLine());
  fillBackground(m_display, buffer, picture(), static_cast<Pixel16>(m_background), m_solid != 0, m_tile != 0);
  m_previewLabel->setPixmap(QPixmap::fromImage(m_previewImage));
}

// The chooser starts from the present background, and a cancel changes nothing. Picking a colour
// does not switch to Solid: with a loaded bitmap in use only the swatch shows the difference.
void ColourDialog::chooseColourClicked() {
  Pixel16 colour = static_cast<Pixel16>(m_background);
  if (!m_chooseColour || !m_chooseColour(colour)) return;
  m_background = colour;
  showSwatch();
  showPreview();
}

// An empty name means the player cancelled, and the picture stays as it was.
void ColourDialog::chooseBitmapClicked() {
  const std::string path = m_chooseBitmap ? m_chooseBitmap() : std::string();
  if (path.empty()) return;
  // The preview follows the picture whether or not the file loads: an unloaded picture shows
  // the solid colour, as the board will.
  picture().load(path);
  showPreview();
}

// The defaults are shown but not stored: the background waits for Set, while the toolbar takes its
// colour at once and gets the old one back on reject.
void ColourDialog::defaultClicked() {
  m_solid = 1;
  m_tile = 1;
  m_background = kDefaultBackground;
  std::string folder = m_look.programFolder;
  // An empty folder gets no slash, which would turn the bitmap's name into a path from the root.
  if (!folder.empty() && folder.back() != '/') folder += '/';
  // Loaded although the background is now solid, so that a later click on Bitmap has a picture to
  // show.
  picture().load(folder + kDefaultBitmap);
  m_buttons = kDefaultButtons;
  // The sliders are placed from these components and the buttons coloured from m_buttons, so both
  // are set.
  m_red = m_green = m_blue = 0x90;
  setSliders();
  // setSliders blocks the sliders' signals, so the new colour has to be passed on explicitly.
  giveButtonsColour();
  showSwatch();
  showPreview();
}

// The settings are saved last, once the board, the background and the toolbar hold the new values.
void ColourDialog::setClicked() {
  m_look.board.SetBackdrop(Backdrop{m_background, m_solid, m_tile});
  // The game reads the file again into its own picture. When the dialog's picture is not loaded,
  // the game keeps the bitmap it has.
  if (picture().loaded()) m_look.background.load(picture().path());
  m_look.toolbar.setButtonsColour(m_buttons);
  saveSettings(m_look);
  destroySample();
  done(1);
}

// Qt comes here for Escape and for closing the window as well, so each way of leaving without Set
// restores the toolbar. The background needs no undoing, as the game's own was not touched.
void ColourDialog::reject() {
  m_look.toolbar.setButtonsColour(m_restoreButtons);
  destroySample();
  done(0);
}

// Deleting null does nothing, so this may run again from the destructor. The sample is a child of
// the dialog and leaves its parent when deleted, so Qt does not delete it a second time.
void ColourDialog::destroySample() {
  delete m_sample;
  m_sample = nullptr;
}

// Returns 1 after Set and 0 after leaving otherwise. memory belongs to the caller, so custom
// colours and the last bitmap name survive from one dialog to the next.
int runColourDialog(QWidget* owner, Look& look, ColourDialogMemory& memory, Display& display,
                    WindowSystem& windows, ButtonRegistry* registry) {
  ColourDialog dialog(owner, look, memory, display, windows, registry);
  return dialog.exec();
}
