#include "archive/archive.h"
#include "archive/sprite_image.h"
#include "game_fixture.h"

namespace {

// A sprite whose current frame has a fixed size and that records how it is drawn and told.
class FakeSprite : public SpriteImage {
 public:
  FakeSprite(Archive& archive, int w, int h) : SpriteImage("fake", &archive) {
    m_geometry.width = w;
    m_geometry.height = h;
  }
  void drawAt(const PixelBuffer&, int32_t x, int32_t y) override { drawnAt.push_back({x, y}); }
  uint32_t message(uint32_t code, int32_t parameter) override {
    if (code == sprite_message::kFaze) fazes.push_back(parameter);
    return 0;
  }
  std::vector<std::pair<int, int>> drawnAt;
  std::vector<int> fazes;
};

class EndTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    game->SetEndSprites(&banner, &link);
    makeGrid(1, 1, 20);
    // The one piece lies home and upright: the clock ends the puzzle.
    game->UpdateClock();
    ASSERT_EQ(game->flags().finished, 1);
  }
  // Banner 400 x 100, link 200 x 50 on the 800-pixel board: the panel's content starts at
  // x = 200; the link is drawn at (200, 120) but its mouse area is x 300..500, y 120..170.
  Archive noArchive{static_cast<const uint8_t*>(nullptr), 0};  // nothing in it: sprites made by hand
  FakeSprite banner{noArchive, 400, 100};
  FakeSprite link{noArchive, 200, 50};
};

TEST_F(EndTest, PanelIsDarkenedAndTheSpritesDrawnOverThePicture) {
  setBackdropColour(0x0841);
  tick();
  EXPECT_EQ(banner.drawnAt, (std::vector<std::pair<int, int>>{{200, 10}}));
  EXPECT_EQ(link.drawnAt, (std::vector<std::pair<int, int>>{{200, 120}}));
  EXPECT_EQ(display.at(190, 0), darkenPixel(0x0841));
  EXPECT_EQ(display.at(610, 180), darkenPixel(0x0841));
  EXPECT_EQ(display.at(189, 0), 0x0841);
  EXPECT_EQ(display.at(611, 100), 0x0841);
  EXPECT_EQ(display.at(80, 60), 0x0841);  // no picture-area outline
  EXPECT_EQ(display.presents, 1);
}

TEST_F(EndTest, TheLinkReactsInItsCentredAreaOnEveryMove) {
  for (const auto& [x, y, over] : {std::tuple{400, 140, 1},
                                   {400, 141, 1},
                                   {250, 140, 0},
                                   {510, 140, 0},
                                   {300, 140, 0},
                                   {301, 121, 1},
                                   {499, 169, 1},
                                   {400, 170, 0}}) {
    link.fazes.clear();
    mouse(kMsgMouseMove, x, y);
    EXPECT_EQ(link.fazes, std::vector<int>{over}) << x << "," << y;
  }
  // A click at the drawn link's left end, outside the area, does nothing; right of the drawn
  // link but inside the area it opens the page.
  mouse(kMsgLeftButtonDown, 250, 140);
  EXPECT_TRUE(shell.opened.empty());
  mouse(kMsgLeftButtonDown, 450, 140);
  EXPECT_EQ(shell.opened, std::vector<std::string>{endLinkAddress()});
  EXPECT_NE(endLinkAddress().find("/vorel/tarnwick.html"), std::string::npos);
}

TEST_F(EndTest, OnlyVAndTheKeyUpsOfPAndSAreTakenAndPiecesStayPut) {
  const int x = game->groups()[0]->geometry->x;
  mouse(kMsgLeftButtonDown, x + 5, 5);
  mouse(kMsgMouseMove, x + 105, 105);
  EXPECT_EQ(game->groups()[0]->geometry->x, x);
  key('R');
  key('J');
  key('P');
  EXPECT_EQ(game->animationOn(), 1);
  send(kMsgKeyUp, 'P');
  EXPECT_EQ(game->animationOn(), 0);
  EXPECT_FALSE(shell.buttonDown[kAnimationButton]);
  send(kMsgKeyUp, 'S');
  EXPECT_EQ(game->soundOn(), 1);
  key('V');
  EXPECT_EQ(game->pictureShown(), 1);
  EXPECT_EQ(penaltySeconds(), 2u);
  key('V');
  EXPECT_EQ(game->pictureShown(), 0);
  EXPECT_TRUE(shell.buttonDown.count(kPictureButton) == 0);
}

TEST_F(EndTest, AMissingOrDamagedEndArchiveLeavesOnlyThePicture) {
  for (const std::vector<uint8_t>& resource : {std::vector<uint8_t>{}, std::vector<uint8_t>(100, 0xAB)}) {
    shell.resource = resource;
    game->LoadEndContent();
    EXPECT_EQ(shell.resourcesAsked.back(), "FINITA 196");
    EXPECT_EQ(game->makeSprite(), nullptr);
    EXPECT_EQ(game->vorelSprite(), nullptr);
    tick();
    mouse(kMsgMouseMove, 400, 140);
    mouse(kMsgLeftButtonDown, 400, 140);
    EXPECT_TRUE(shell.opened.empty());
  }
}

}  // namespace
