// The bank description parser: what it accepts and what it turns away.

#include <gtest/gtest.h>

#include "platform/audio/BankFile.h"

namespace {

// Each test passes its text straight to ParseBank, so no bank file is needed on disk. This one
// packs the accepted forms into a single bank and then checks the filled BankDef field by field.
// The parser's own message is printed if it refuses the text.
TEST(BankFile, ReadsEventsActionsAndParameters) {
  audio::BankDef bank;
  std::string error;
  ASSERT_TRUE(audio::ParseBank(R"(<SoundBank name="B">
      <Bus name="SFX" parent="Master"/>
      <Parameter id="7" name="P" min="0" max="10" default="5"><Drive event="3" property="pitch" low="1" high="2"/></Parameter>
      <Event id="4294967295" name="Big" bus="Music" space="2D" maxVoices="3" noRestart="true" priority="9">
        <Play gain="0.5" loop="true" pitchRandom="0.1"><Sound file="a.wav"/><Sound file="b.wav"/></Play>
        <Stop event="12"/><StopAll/>
      </Event></SoundBank>)",
                               bank, error))
      << error;
  // The size checks are ASSERTs because the lines after them index into the vectors; a wrong count
  // ends the test before an out-of-range access.
  ASSERT_EQ(bank.events.size(), 1u);
  const audio::EventDef& ev = bank.events[0];
  // 4294967295 is 2^32 - 1, the largest id a uint32_t holds. The refusal table below tries the
  // next number up.
  EXPECT_EQ(ev.id, 4294967295u);
  EXPECT_EQ(ev.bus, "Music");
  EXPECT_FALSE(ev.threeD);
  EXPECT_EQ(ev.maxVoices, 3);
  EXPECT_TRUE(ev.noRestart);
  ASSERT_EQ(ev.actions.size(), 3u);
  // Two Sound children belong to one Play, so the event has three actions rather than four, kept
  // in document order: Play, Stop, StopAll.
  EXPECT_EQ(ev.actions[0].sounds, (std::vector<std::string>{"a.wav", "b.wav"}));
  EXPECT_TRUE(ev.actions[0].loop);
  EXPECT_EQ(ev.actions[1].kind, audio::ActionDef::Kind::Stop);
  EXPECT_EQ(ev.actions[1].target, 12u);
  EXPECT_EQ(ev.actions[2].kind, audio::ActionDef::Kind::StopAll);
  ASSERT_EQ(bank.parameters.size(), 1u);
  // The default of 5 lies strictly between min 0 and max 10, so a value taken from either end
  // would show up here.
  EXPECT_EQ(bank.parameters[0].defaultValue, 5.0f);
  ASSERT_EQ(bank.parameters[0].drives.size(), 1u);
  EXPECT_EQ(bank.parameters[0].drives[0].property, audio::DriveDef::Property::Pitch);
}

TEST(BankFile, RefusesMalformedBanks) {
  struct Case {
    const char* title;
    const char* text;
    const char* error;  // a piece of the reason
  };
  // "12a" begins with valid digits, so the whole attribute has to be numeric, and 4294967296 would
  // wrap to 0 if it were cut to 32 bits. With min and max both 3 the range is empty, so equal ends
  // are refused too.
  const Case cases[] = {
      {"not XML", "<SoundBank", "XML"},
      {"wrong root", "<Bank/>", "root"},
      {"id not a number", R"(<SoundBank><Event id="12a"><StopAll/></Event></SoundBank>)", "numeric id"},
      {"id beyond 32 bits", R"(<SoundBank><Event id="4294967296"><StopAll/></Event></SoundBank>)", "numeric id"},
      {"event without action", R"(<SoundBank><Event id="5"/></SoundBank>)", "no action"},
      {"play without sound", R"(<SoundBank><Event id="5"><Play/></Event></SoundBank>)", "no sound"},
      {"bad space", R"(<SoundBank><Event id="5" space="4D"><StopAll/></Event></SoundBank>)", "space"},
      {"unknown action", R"(<SoundBank><Event id="5"><Pause/></Event></SoundBank>)", "Pause"},
      {"stop without target", R"(<SoundBank><Event id="5"><Stop/></Event></SoundBank>)", "event"},
      {"unknown element", R"(<SoundBank><Switch/></SoundBank>)", "Switch"},
      {"empty range", R"(<SoundBank><Parameter id="5" min="3" max="3"/></SoundBank>)", "max"},
      {"unknown drive", R"(<SoundBank><Parameter id="5"><Drive event="1" property="pan"/></Parameter></SoundBank>)",
       "pan"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    // A fresh bank and error for each row keep an earlier row's message from satisfying the search
    // below.
    audio::BankDef bank;
    std::string error;
    EXPECT_FALSE(audio::ParseBank(c.text, bank, error));
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
}

}  // namespace
