#pragma once

#include <QDialog>
#include <QImage>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "core/pixel.h"
#include "ui/background_picture.h"
#include "ui/settings_file.h"

class ButtonRegistry;
class Display;
class WindowSystem;
class QButtonGroup;
class QLabel;
class QSlider;
class mButton;

// The colour chooser's custom colours.
using CustomColours = std::array<uint32_t, 16>;

// Shows the system colour chooser on the Pixel16 (fully opened, no owner, with the custom
// colours given, which keep the chooser's edits); true and the chosen colour on OK, the colour
// untouched on Cancel.
bool chooseColour(Pixel16& colour, CustomColours& customColours);

// What the colour dialog keeps from one opening to the next, for the whole run: its own
// picture, the chooser's custom colours and the bitmap file last chosen. The application owns it.
struct ColourDialogMemory {
  BackgroundPicture picture;
  CustomColours customColours{};
  std::string bitmapFile;
};

// "Set Background and Button Color" (dialog 150): the solid colour with its swatch, the bitmap
// tiled or stretched with its 270 x 200 preview, the buttons colour on three inverted sliders
// with a sample button. The buttons follow the sliders at once; "Set" applies the background to
// the game and writes the settings file; Cancel gives the buttons their colour back.
class ColourDialog : public QDialog {
 public:
  static constexpr int kDialogId = 150;
  enum Control : int {
    kSet = 1,
    kRed = 1031,
    kGreen = 1032,
    kBlue = 1033,
    kSolid = 1047,
    kBitmap = 1048,
    kChooseColour = 1049,
    kChooseBitmap = 1050,
    kPreview = 1051,
    kDefault = 1054,
    kTile = 1057,
    kResize = 1058,
    kSwatch = 1059,
    kSampleButton = 4030,
  };
  static constexpr int kPreviewWidth = 270;
  static constexpr int kPreviewHeight = 200;
  static constexpr uint32_t kDefaultBackground = 0xA514;
  static constexpr uint32_t kDefaultButtons = 0x909090;
  static constexpr const char* kDefaultBitmap = "fon0.bmp";

  // The dialog over the look and what it remembers; the registry (may be null) gives the sample
  // button its ticks.
  ColourDialog(QWidget* owner, Look& look, ColourDialogMemory& memory, Display& display,
               WindowSystem& windows, ButtonRegistry* registry);
  ~ColourDialog() override;

  // The control of an id (the sample button included while it lives), or null.
  QWidget* control(int id) const;
  mButton* sampleButton() const { return m_sample; }

  // The bitmap file chooser of "Choose" (bitmap): the path picked, or empty. By default the
  // system open-file dialog on the play window, remembering its file for the run.
  void setBitmapChooser(std::function<std::string()> chooser) { m_chooseBitmap = std::move(chooser); }
  // The colour chooser of "Choose" (colour); chooseColour by default.
  void setColourChooser(std::function<bool(Pixel16&)> chooser) { m_chooseColour = std::move(chooser); }

  // The values being edited.
  uint32_t editedBackground() const { return m_background; }
  bool editedSolid() const { return m_solid != 0; }
  bool editedTile() const { return m_tile != 0; }
  uint32_t editedButtons() const { return m_buttons; }
  const QImage& preview() const { return m_previewImage; }
  const QImage& swatch() const { return m_swatchImage; }
  // The dialog's own picture, kept for the whole run.
  BackgroundPicture& picture() { return m_memory.picture; }

  // The buttons' actions, as clicking them does.
  void chooseColourClicked();
  void chooseBitmapClicked();
  void defaultClicked();
  void setClicked();

 protected:
  void reject() override;

 private:
  void addControl(int id, QWidget* widget);
  void slidersToButtons();
  void setSliders();
  void giveButtonsColour();
  void showSwatch();
  void showPreview();
  void destroySample();

  Look& m_look;
  ColourDialogMemory& m_memory;
  Display& m_display;
  std::map<int, QWidget*> m_controls;
  QSlider* m_sliders[3] = {};
  QLabel* m_previewLabel = nullptr;
  QLabel* m_swatchLabel = nullptr;
  mButton* m_sample = nullptr;
  std::function<std::string()> m_chooseBitmap;
  std::function<bool(Pixel16&)> m_chooseColour;

  uint32_t m_background = 0;
  uint32_t m_solid = 1;
  uint32_t m_tile = 1;
  uint32_t m_buttons = 0;
  uint32_t m_red = 0, m_green = 0, m_blue = 0;
  uint32_t m_restoreButtons = 0;
  QImage m_previewImage;
  QImage m_swatchImage;
};

// Runs dialog 150 modally over owner; 1 after "Set", 0 after Cancel.
int runColourDialog(QWidget* owner, Look& look, ColourDialogMemory& memory, Display& display,
                    WindowSystem& windows, ButtonRegistry* registry);
