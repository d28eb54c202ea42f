// The end sequence: the finished picture under the banner and the link.
#include <algorithm>

#include "core/message.h"
#include "game/game.h"

#ifndef VV_END_LINK_SERVER
// A build may define this macro itself to choose another server. The value ends without a slash
// because the path begins with one.
#define VV_END_LINK_SERVER "http://vorel-viduvu.example.org"
#endif

namespace {

constexpr const char* kEndLinkPath = "/vorel/tarnwick.html";

struct Panel {
  int32_t left = 0;  // X: the banner's and the drawn link's left edge
  int32_t bannerHeight = 0;
  int32_t contentWidth = 0;
  int32_t linkWidth = 0;
  int32_t linkHeight = 0;
};

// Recomputed from the sprites' current frames whenever needed.
Panel panelFor(const SpriteImage* banner, const SpriteImage* link, int32_t boardWidth) {
  Panel panel;
  const int32_t mw = banner ? banner->geometry().width : 0;
  panel.bannerHeight = banner ? banner->geometry().height : 0;
  panel.linkWidth = link ? link->geometry().width : 0;
  panel.linkHeight = link ? link->geometry().height : 0;
  panel.contentWidth = std::max(mw, panel.linkWidth);
  // The wider of the two sprites is centred, and a missing one counts as zero: a 300 wide banner
  // over a 200 wide link on an 800 wide board gives left = 250.
  panel.left = (boardWidth - panel.contentWidth) / 2;
  return panel;
}

}  // namespace

std::string endLinkAddress() {
  return std::string(VV_END_LINK_SERVER) + kEndLinkPath;
}

bool Game::InEndLink(int32_t x, int32_t y) const {
  if (!m_vorelSprite) return false;
  const Panel panel = panelFor(m_makeSprite, m_vorelSprite, m_board.geometry.boardWidth);
  // The mouse area is centred on the board by the link's own width, wherever it is drawn.
  const int32_t left = (m_board.geometry.boardWidth - panel.linkWidth) / 2;
  const int32_t top = panel.bannerHeight + 20;
  // The comparisons are strict, so the edges miss: with left 300 and width 200, x hits from 301 to
  // 499.
  return left < x && x < left + panel.linkWidth && top < y && y < top + panel.linkHeight;
}

// Reached through HandleMessage while m_handler points here. Positions come from the cursor kept
// in m_flags, not from the message arguments; only the key messages read an argument.
void Game::EndHandler(uint32_t message, uintptr_t first, intptr_t) {
  const int32_t x = m_flags.cursorX;
  const int32_t y = m_flags.cursorY;
  switch (message) {
    case kMsgTimer: {
      UpdateClock();
      PixelBuffer* frame = m_display.frameBuffer();
      // Without a frame buffer the drawing is skipped, but the clock has already been updated.
      if (!frame || !frame->pixels) return;
      DrawBackground(*frame);
      DrawGroups(*frame);
      const Panel panel = panelFor(m_makeSprite, m_vorelSprite, m_board.geometry.boardWidth);
      if (m_makeSprite || m_vorelSprite) {
        // Darkening comes after the background and pieces but before the sprites, so that banner
        // and link keep full brightness. With a banner 60 high and a link 20 high, the band runs
        // from 0 to 110.
        m_display.darkenRect(panel.left - 10, 0, panel.left + panel.contentWidth + 10,
                             panel.bannerHeight + 20 + panel.linkHeight + 10);
      }
      if (m_makeSprite) m_makeSprite->drawAt(*frame, panel.left, 10);
      if (m_vorelSprite) m_vorelSprite->drawAt(*frame, panel.left, panel.bannerHeight + 20);
      // Drawn last, so the lens lies over banner and link, matching its first claim on clicks
      // below.
      m_lens->DrawLens(*frame);
      m_display.present();
      break;
    }
    case kMsgMouseMove:
      m_lens->DragTo(x, y);
      if (m_vorelSprite) m_vorelSprite->message(sprite_message::kFaze, InEndLink(x, y) ? 1 : 0);
      break;
    case kMsgLeftButtonDown:
      // Where lens and link overlap, the press starts a drag and the page is not opened.
      if (m_lens->LensHit(x, y)) {
        m_lens->StartDrag(x, y);
      } else if (InEndLink(x, y)) {
        m_shell.OpenDocument(endLinkAddress(), m_programDirectory);
      }
      break;
    case kMsgLeftButtonUp:
      m_lens->EndDrag();
      break;
    case kMsgRightButtonDown:
      if (m_lens->LensHit(x, y)) m_lens->OpenZoomMenu(x, y);
      break;
    case kMsgKeyDown:
      // The picture can be switched only with no rubber band and nothing selected. Showing it
      // costs the picture penalty of two seconds; hiding it is free.
      if (!m_rubberBand && m_selection.size() <= 0 && first == 'V') {
        if (!m_pictureShown) {
          m_pictureShown = 1;
          AddPenalty(kPicturePenalty);
        } else {
          m_pictureShown = 0;
        }
      }
      break;
    case kMsgKeyUp:
      EndKeyUp(static_cast<int>(first));
      break;
    default:
      break;
  }
}

void Game::EndKeyUp(int key) {
  if (key == 'P') {
    ToggleAnimation();
  } else if (key == 'S') {
    ToggleSound();
  }
}
