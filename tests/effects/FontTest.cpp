/*
 * Loads a small bitmap font from a temporary content folder and checks how strings become
 * positioned character quads. The fixture loads the font with 64 quads per character, and the
 * layout tests drive a ScreenText on it while a recorder counts quad events. Quads pass from the
 * font's per-character pools to a text and back, so free counts are checked as well as positions.
 * Positions are in clip units: on the 1280 x 720 screen a pixel is 2/1280 wide and 2/720 high.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "EffectFakes.h"
#include "graphics/text/Font.h"
#include "core/Screen.h"
#include "graphics/text/ScreenText.h"
#include "platform/Paths.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;

namespace {

// The numbers expected below come from these records, so a changed offset or advance needs new
// expectations. Two entries are edge cases: id 321 does not fit in one byte, and id 66 has no
// xoffset.
const char* const kFont = R"(<?xml version="1.0"?>
<font>
  <info face="Test" size="16"/>
  <common lineHeight="20" base="20" scaleW="256" scaleH="128" pages="1"/>
  <pages><page id="0" file="test_0.png"/></pages>
  <chars count="8">
    <char id="32" x="0" y="0" width="0" height="0" xoffset="0" yoffset="16" xadvance="8" page="0"/>
    <char id="48" x="10" y="0" width="10" height="16" xoffset="1" yoffset="4" xadvance="12" page="0"/>
    <char id="49" x="20" y="0" width="6" height="16" xoffset="3" yoffset="4" xadvance="12" page="0"/>
    <char id="57" x="30" y="0" width="10" height="16" xoffset="1" yoffset="4" xadvance="12" page="0"/>
    <char id="97" x="40" y="20" width="9" height="12" xoffset="2" yoffset="8" xadvance="11" page="0"/>
    <char id="98" x="50" y="20" width="9" height="16" xoffset="2" yoffset="4" xadvance="11" page="0"/>
    <char id="321" x="60" y="40" width="12" height="16" xoffset="0" yoffset="4" xadvance="13" page="0"/>
    <char id="66" x="80" y="40" width="11" height="16" yoffset="4" xadvance="12" page="0"/>
  </chars>
  <kernings count="0"/>
</font>
)";

class FontTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Written with forward slashes but loaded with backslashes, so both spellings have to reach
    // the same file.
    content_.Write("Assets/Fonts/test.fnt", kFont);
    // The screen size is global; without the restore in TearDown, later tests in the same program
    // would inherit 1280 x 720.
    saved_ = {ScreenWidth, ScreenHeight};
    ScreenWidth = 1280.0f;
    ScreenHeight = 720.0f;
    font.Load("Assets\\Fonts\\test.fnt", &assets, 64);
  }
  void TearDown() override {
    ScreenWidth = saved_.x;
    ScreenHeight = saved_.y;
  }
  // Sets a text and returns the quad events it published.
  std::pair<int, int> Set(ScreenText& text, const char* s, TextAnchor anchor = TextAnchor::BottomLeft, float x = 0,
                          float y = 0) {
    // Clearing first makes the returned pair (created, released) cover this call alone.
    recorder.events.clear();
    text.SetText(s, anchor, x, y, 0, 0, glm::vec4(1, 0.5f, 0.25f, 1));
    return {recorder.Count("CreateFontQuad"), recorder.Count("ReleaseFontQuad")};
  }

  testsupport::TempContent content_;
  glm::vec2 saved_;
  FakeAssets assets;
  Font font;
  EventRecorder recorder;
};

TEST_F(FontTest, ReadsTheBmFontFile) {
  EXPECT_EQ(font.ScaleW(), 256);
  EXPECT_EQ(font.ScaleH(), 128);
  EXPECT_EQ(font.Base(), 20);
  ASSERT_EQ(assets.pngs.size(), 1u);
  EXPECT_EQ(assets.pngs[0], "Assets\\Fonts\\test_0.png|test_0.png");
  ASSERT_EQ(font.Pages().size(), 1u);
  EXPECT_EQ(font.GlyphCount(), 8u);
  // 321 is 0x141, and its low byte 0x41 is 'A'.
  ASSERT_NE(font.GetGlyph('A'), nullptr);  // id 321 is taken as one byte
  EXPECT_EQ(font.GetGlyph('A')->x, 60);
  EXPECT_EQ(font.GetGlyph('B')->xoffset, -1);  // missing attribute
  EXPECT_EQ(font.GetGlyph('z'), nullptr);
  EXPECT_EQ(font.FreeQuads('0'), 64u);

  FontQuad* q = font.TakeQuad('0');
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(q->GetType(), ObjectTypeId::FontQuad);
  EXPECT_TRUE(q->IsType(ObjectTypeId::ScreenObject));
  RenderRecord* r = q->GetRenderRecord();
  EXPECT_EQ(r->shaderSet, &assets.sets["ScreenFont"]);
  EXPECT_EQ(r->meshRange, &assets.meshes["unitVert"]);
  EXPECT_EQ(r->sampler, &assets.sampler);
  EXPECT_EQ(r->texture, &assets.textures["test_0.png"]);
  const glm::vec3 at(0.25f, -0.5f, 0.7f);
  // The position must be set before UpdateRenderRecord, which carries it into the world matrix.
  // The depth of 0.7 does not arrive there: the row holds 0 for z.
  q->SetPosition(&at);
  q->UpdateRenderRecord();
  EXPECT_EQ(r->world[3], glm::vec4(0.25f, -0.5f, 0.0f, 1.0f));
  // Glyph '0' sits at (10, 0) and measures 10 x 16, so its atlas coordinates divide by 256 and
  // 128. Its size on screen divides by half the screen, 640 and 360, because clip space is two
  // units across.
  EXPECT_EQ(r->geometryBlock[0], glm::vec4(10 / 256.0f, 0.0f, 10 / 256.0f, 16 / 128.0f));
  EXPECT_FLOAT_EQ(r->geometryBlock[1][0], 10 / 640.0f);
  EXPECT_FLOAT_EQ(r->geometryBlock[1][1], 16 / 360.0f);
  EXPECT_EQ(r->pixelBlock[3][0], 1.0f);  // text ignores the gamma setting
  font.ReturnQuad(q);
  EXPECT_EQ(font.FreeQuads('0'), 64u);
}

TEST_F(FontTest, UnreadableFileLeavesAnEmptyFont) {
  Font empty;
  empty.Load("Assets\\Fonts\\missing.fnt", &assets, 4);
  EXPECT_EQ(empty.GlyphCount(), 0u);
  EXPECT_EQ(empty.Base(), -1);
  EXPECT_EQ(empty.TakeQuad('a'), nullptr);
}

TEST_F(FontTest, ReconcilesQuadsCharacterByCharacter) {
  ScreenText text(&font, &recorder);
  EXPECT_EQ(Set(text, "100"), std::make_pair(3, 0));
  EXPECT_EQ(Set(text, "100"), std::make_pair(0, 0));
  // Position by position, '1' and '0' give way to '9' and the third character goes, which makes
  // two creations and three releases.
  EXPECT_EQ(Set(text, "99"), std::make_pair(2, 3));
  ASSERT_EQ(text.Quads().size(), 2u);
  EXPECT_EQ(text.Quads()[0]->GetCharacter(), '9');
  EXPECT_EQ(Set(text, ""), std::make_pair(0, 2));
  EXPECT_EQ(font.FreeQuads('9'), 64u);
  EXPECT_EQ(font.FreeQuads('1'), 64u);
  Set(text, "ab ab");
  text.Clear();
  EXPECT_TRUE(text.Quads().empty());
  EXPECT_EQ(recorder.Count("ReleaseFontQuad"), 5);
  EXPECT_EQ(font.FreeQuads('a'), 64u);
  EXPECT_EQ(font.FreeQuads(' '), 64u);
}

TEST_F(FontTest, LaysOutFromTheAnchorWithAlignment) {
  ScreenText text(&font, &recorder);
  // Right/top at 0, 0, centred: shift = (12 + 12 + 12) / 2.
  text.SetAlignment(ScreenText::Centred);
  Set(text, "100", TextAnchor::TopRight);
  const int shift = 18;
  const auto& q = text.Quads();
  // The first '1' has xoffset 3, so it starts 3 - 18 = -15 pixels from the right edge, and its
  // yoffset puts it 4 pixels below the top.
  EXPECT_FLOAT_EQ(q[0]->Position().x, 1.0f + 2.0f * (3 - shift) / 1280.0f);
  EXPECT_FLOAT_EQ(q[0]->Position().y, 1.0f - 2.0f * 4 / 720.0f);
  EXPECT_FLOAT_EQ(q[1]->Position().x, 1.0f + 2.0f * (12 + 1 - shift) / 1280.0f);
  EXPECT_EQ(q[0]->GetRenderRecord()->pixelBlock[4], glm::vec4(1, 0.5f, 0.25f, 1));
  EXPECT_EQ(q[0]->GetRenderRecord()->pixelBlock[2][0], 1.0f);
  // Right alignment ends the text at the anchor.
  text.SetAlignment(ScreenText::Right);
  Set(text, "100", TextAnchor::Centre, 0.25f, 0.0f);
  EXPECT_FLOAT_EQ(q[0]->Position().x, 0.5f + 2.0f * (3 - 36) / 1280.0f);
  // Left/bottom, left aligned, 10 px offsets.
  text.SetAlignment(ScreenText::Left);
  text.SetText("1", TextAnchor::BottomLeft, 0.0f, 0.0f, 10, 10, glm::vec4(1));
  // Text offsets move right and up while glyph offsets move right and down: x is 10 + 3 = 13 and y
  // is 10 - 4 = 6.
  EXPECT_FLOAT_EQ(q[0]->Position().x, -1.0f + 2.0f * 13 / 1280.0f);
  EXPECT_FLOAT_EQ(q[0]->Position().y, -1.0f + 2.0f * 6 / 720.0f);
}

TEST_F(FontTest, HiddenPlayerHudPlacesTextInvisible) {
  bool visible = false;
  // The static setter keeps a pointer to this local, so it must be reset before the test returns.
  // An ASSERT_ in between could leave early with the pointer dangling.
  ScreenText::SetPlayerHudVisibleFlag(&visible);
  ScreenText text(&font, &recorder);
  Set(text, "ab");
  EXPECT_FALSE(text.Quads()[0]->GetRenderRecord()->visible);
  visible = true;
  Set(text, "ab");
  EXPECT_TRUE(text.Quads()[0]->GetRenderRecord()->visible);
  ScreenText::SetPlayerHudVisibleFlag(nullptr);
}

TEST_F(FontTest, WrapsAfterTheLastSpaceOneBaseLower) {
  ScreenText text(&font, &recorder);
  text.wrapWidth = 50;
  // "ab ab ab": 11 + 11 + 8 + 11 + 11 = 52 > 50 at the second "b", which
  // goes down with its word; the third word overflows the second line.
  Set(text, "ab ab ab");
  const auto& q = text.Quads();
  ASSERT_EQ(q.size(), 8u);
  const float line = 2.0f * 20 / 720.0f;
  // Spaces hold quads too, at indices 2 and 5, so the three words start at 0, 3 and 6.
  EXPECT_FLOAT_EQ(q[3]->Position().y, q[0]->Position().y - line);  // second "a" starts line 2
  EXPECT_FLOAT_EQ(q[3]->Position().x, q[0]->Position().x);
  EXPECT_FLOAT_EQ(q[4]->Position().y, q[1]->Position().y - line);
  // The third "ab" overflows line 2 the same way.
  EXPECT_FLOAT_EQ(q[6]->Position().y, q[0]->Position().y - 2 * line);
  EXPECT_FLOAT_EQ(q[7]->Position().y, q[1]->Position().y - 2 * line);
  EXPECT_FLOAT_EQ(q[6]->Position().x, q[0]->Position().x);
}

TEST_F(FontTest, OverlongWordsAndUnknownCharactersTerminate) {
  ScreenText text(&font, &recorder);
  text.wrapWidth = 100;
  const std::string word(60, 'a');
  Set(text, word.c_str());
  ASSERT_EQ(text.Quads().size(), 60u);
  // Broken where it overflows: nine per line (9 x 11 = 99).
  EXPECT_FLOAT_EQ(text.Quads()[9]->Position().x, text.Quads()[0]->Position().x);
  EXPECT_LT(text.Quads()[59]->Position().y, text.Quads()[0]->Position().y);
  // A character the font lacks is skipped.
  Set(text, "a\x01z" "b");
  ASSERT_EQ(text.Quads().size(), 2u);
  EXPECT_EQ(text.Quads()[1]->GetCharacter(), 'b');
  // A character whose quads are all in use is skipped too.
  ScreenText other(&font, &recorder);
  Set(other, word.c_str());
  // This text still holds one 'b'. Emptying it makes all 64 free again, so of the 70 requested
  // next exactly six are skipped.
  Set(text, "");
  const std::string more(70, 'b');
  Set(other, more.c_str());
  EXPECT_EQ(other.Quads().size(), 64u);
}

}  // namespace
