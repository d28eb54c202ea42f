/*
 * Carries out the game's requests for windows, toolbar, sound, dialogs and files by passing them
 * to the platform and toolkit objects it was constructed with. Windows are reached through
 * m_windows, whose pointers may still be null, so several methods check them before use. Pictures
 * made here report back through the shell, which relays their animation button changes to the
 * toolbar. Changing the board size is the one request that has to keep several widgets and the
 * display in step.
 */
#include "app/app_shell.h"

#include <QString>
#include <ctime>

#include "app/app_picture.h"
#include "app/name_dialog.h"
#include "app/program_resources.h"
#include "app/top_ten_dialog.h"
#include "app/window_placement.h"
#include "core/message.h"
#include "game/game.h"
#include "platform/display.h"
#include "platform/main_window.h"
#include "platform/play_area.h"
#include "platform/popup_menu.h"
#include "platform/shell.h"
#include "platform/sound_system.h"
#include "platform/toolbar_strip.h"
#include "ui/background_picture.h"
#include "ui/toolbar.h"

AppShell::AppShell(Shell& desktop, Display& display, SoundSystem& sounds, SpriteSounds& spriteSounds,
                   VideoSoundOutput& videoSound, Toolbar& toolbar, BackgroundPicture& background)
    : m_desktop(desktop),
      m_display(display),
      m_sounds(sounds),
      m_spriteSounds(spriteSounds),
      m_videoSound(videoSound),
      m_toolbar(toolbar),
      m_background(background) {}

// Any owner other than the play area falls back to the main window; the result may be null if that
// window is not set.
QWidget* AppShell::window(GameWindow owner) const {
  if (owner == GameWindow::kPlayArea) return m_windows.playArea;
  return m_windows.main;
}

uint32_t AppShell::TickCount() {
  return Shell::tickCount();
}

LocalTime AppShell::Now() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // The C library counts months from 0 and years from 1900, so tm_mon 0 and tm_year 100 become
  // month 1 of 2000.
  return LocalTime{local.tm_mday, local.tm_mon + 1, local.tm_year + 1900,
                   local.tm_hour, local.tm_min,     local.tm_sec};
}

void AppShell::SetTitle(const std::string& title) {
  if (m_windows.main) m_windows.main->setWindowTitle(QString::fromStdString(title));
}

void AppShell::SetCursor(GameCursor cursor) {
  switch (cursor) {
    case GameCursor::kArrow:
      m_desktop.setCursor(Shell::kArrowCursor);
      break;
    case GameCursor::kHourglass:
      m_desktop.setCursor(Shell::kHourglassCursor);
      break;
    case GameCursor::kMove:
      m_desktop.setCursor(Shell::kMoveCursor);
      break;
  }
}

void AppShell::PostKey(int key) {
  MessageWidget::postMessage(m_windows.playArea, Message{kMsgKeyDown, static_cast<uintptr_t>(key), 0});
}

void AppShell::PlayClick() {
  m_sounds.playClick();
}

void AppShell::EnableButton(int id, bool enabled) {
  m_toolbar.enableButton(static_cast<uint32_t>(id), enabled);
}

void AppShell::SetButtonDown(int id, bool down) {
  m_toolbar.setButtonDown(static_cast<uint32_t>(id), down);
}

void AppShell::SetButtonColour(uint32_t colour) {
  m_toolbar.setButtonsColour(colour);
}

void AppShell::SetHomeTooltip(const std::string& text) {
  m_toolbar.setHomeTooltip(text);
}

void AppShell::PictureOpened(GamePicture* picture) {
  // The cast gives null both for a null picture and for one of another class, and the toolbar is
  // then told there is no picture. Otherwise it receives a pointer into the picture itself, valid
  // only while that picture lives.
  const auto* opened = dynamic_cast<const AppPicture*>(picture);
  m_toolbar.setPicture(opened ? &opened->source() : nullptr);
}

void AppShell::setAnimationButton(uint32_t notification) {
  if (mButton* button = m_toolbar.button(kAnimationButton)) button->setAnimationButton(notification);
}

// Without a main window nothing happens, not even the display's resize. The old positions and
// sizes have to be read before any widget is changed, because the new placement is worked out from
// the differences.
void AppShell::ApplyBoardSize(int32_t width, int32_t height) {
  MainWindow* main = m_windows.main;
  if (!main) return;
  const QRect outer = main->frameGeometry();
  // With no play area the old size counts as the new one, so the differences below are zero. Going
  // from 800 to 640 wide with the frame's left edge at 100 puts the new edge at 100 + 160 / 2 =
  // 180 and makes the frame 160 narrower, before the result is fitted to the screen.
  const QSize oldBoard = m_windows.playArea ? m_windows.playArea->size() : QSize(width, height);
  // The window stays centred where it was, its title bar and toolbar on the screen.
  const QPoint place = keepOnScreen(
      QPoint(outer.left() + (oldBoard.width() - width) / 2, outer.top() + (oldBoard.height() - height) / 2),
      QSize(outer.width() + width - oldBoard.width(), outer.height() + height - oldBoard.height()),
      availableScreenArea());
  // Taken relative to the window before it changes, so that the pointer can be put back over the
  // same point of the window after the move.
  const QPoint pointer = main->mapFromGlobal(Shell::pointerPosition());
  // The client area holds the toolbar strip above the board, hence the added height here and the
  // play area's offset below.
  main->setClientSize(width, height + ToolbarStrip::kHeight);
  if (main->isVisible()) main->move(place);
  if (m_windows.playArea) m_windows.playArea->setGeometry(0, ToolbarStrip::kHeight, width, height);
  if (main->isVisible()) Shell::setPointerPosition(main->mapToGlobal(pointer));
  if (m_windows.toolbar) {
    m_toolbar.moveHome(width);
    m_windows.toolbar->setGeometry(0, 0, width, ToolbarStrip::kHeight);
    m_windows.toolbar->update();
  }
  // Comes last, once the play area has its new geometry, and runs even when there is no play area.
  m_display.resize(m_windows.playArea, width, height);
}

ScreenMetrics AppShell::Metrics() {
  const QSize screen = Shell::screenSize();
  const Shell::FrameMetrics frame = Shell::frameMetrics(m_windows.main);
  return ScreenMetrics{screen.width(), screen.height(), frame.frameWidth, frame.frameHeight,
                       frame.captionHeight};
}

void AppShell::OpenPopupMenu(GameWindow owner, int32_t x, int32_t y, const std::vector<MenuItem>& items) {
  // Both arms are cast to the shared base because the conditional needs one common pointer type.
  MessageWidget* target = owner == GameWindow::kPlayArea ? static_cast<MessageWidget*>(m_windows.playArea)
                                                         : static_cast<MessageWidget*>(m_windows.main);
  if (!target) return;
  PopupMenu menu;
  for (const MenuItem& item : items) {
    menu.addItem(QString::fromStdString(item.text), static_cast<uint32_t>(item.id));
    menu.setChecked(static_cast<uint32_t>(item.id), item.checked);
  }
  // The position is given relative to the owner's top left corner, while the menu opens at screen
  // coordinates.
  menu.open(target, target->mapToGlobal(QPoint(x, y)));
}

bool AppShell::LoadBackground(const std::string& path) {
  return m_background.load(path);
}

const PixelBuffer* AppShell::Background() {
  return m_background.loadedImage();
}

std::unique_ptr<GamePicture> AppShell::CreatePicture() {
  // A picture holds a reference to the game, so none can be made before the game is set, and none
  // may outlive it.
  if (!m_game) return nullptr;
  return std::make_unique<AppPicture>(*m_game, this, &m_videoSound, &m_spriteSounds);
}

std::vector<uint8_t> AppShell::ProgramResource(const char* type, int id) {
  const QByteArray bytes = programResource(type, id);
  return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

std::string AppShell::AskName(GameWindow owner, const std::string& name) {
  return NameDialog::ask(name, window(owner));
}

void AppShell::ShowTopTen(GameWindow owner, RecordsTable& table) {
  TopTenDialog::run(table, window(owner));
}

bool AppShell::OpenDocument(const std::string& target, const std::string& directory) {
  const QString text = QString::fromStdString(target);
  // An address carries its scheme; anything else is a file of the given folder.
  if (text.contains(QStringLiteral("://"))) return m_desktop.openWithDefaultAction(text);
  // No separator is added, so the folder must end in one: "/games/" and "help.txt" give
  // "/games/help.txt".
  return m_desktop.openWithDefaultAction(QString::fromStdString(directory) + text);
}
