// The level reader: event choice by name, the number carry-over, the shipped
// level files, and files it must survive.

#include <clocale>
#include <cstdlib>
#include <cmath>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "graphics/readers/FileLoader.h"
#include "tests/readers/StandIns.h"

namespace {

// One entry with the given name and raw row attributes.
std::string Entry(const std::string& name, const std::string& rows) {
  // Both strings go in unescaped, so a test can pass missing or malformed rows as they are.
  return "<E name=\"" + name + "\"><T>" + rows + "</T></E>";
}

// No rotation, with the position in row W. Each file row becomes one glm column, so
// PlacementOf(...)[3] reads back (10, 20, 30, 1).
const std::string kIdentityRows =
    "<R XX=\"1\" XY=\"0\" XZ=\"0\" XW=\"0\"/><R YX=\"0\" YY=\"1\" YZ=\"0\" YW=\"0\"/>"
    "<R ZX=\"0\" ZY=\"0\" ZZ=\"1\" ZW=\"0\"/><R WX=\"10\" WY=\"20\" WZ=\"30\" WW=\"1\"/>";

// The loader must be declared before the recorder, which is built from a reference to it. A fresh
// pair for each case starts with an empty event list.
struct Loaded {
  FileLoader loader;
  Recorder recorder{loader};
};

void LoadText(Loaded& l, const std::string& entries) {
  const std::string doc = "<Level>" + entries + "</Level>";
  l.loader.LoadLevelText(doc.data(), doc.size());
}

TEST(LevelReader, TheFirstNamePartInPriorityOrderChoosesTheEvent) {
  // Priority decides, not the position in the name: "SUNSPACESTATION" gives a space station
  // although SUN comes first. The part may stand anywhere, as in "Big_ASTEROID_LARGE_01", and case
  // counts, so "asteroid" matches nothing.
  const std::pair<const char*, const char*> cases[] = {
      {"PLAYERSHIP_SUN", "CreatePlayerShip"},
      {"ENEMYFIGHTER_1", "CreateEnemyFighter"},
      {"CAPITALSHIP_ASTEROID", "CreateCapitalShip"},
      {"SUNSPACESTATION", "CreateSpaceStation"},
      {"SUN_ASTEROID", "CreateSun"},
      {"ASTEROID_MEDIUM_LARGE", "CreateMediumAsteroid"},
      {"Big_ASTEROID_LARGE_01", "CreateLargeAsteroid"},
      {"ASTEROID_9", "CreateAsteroid"},
      {"WAYPOINT_00_GROUP1_01", "CreateWaypoint"},
      {"STATION_PICKUP", "CreateStation"},
      {"PICKUP_3", "CreatePickUp"},
      {"asteroid", nullptr},
      {"ROCK", nullptr},
  };
  for (const auto& [name, event] : cases) {
    Loaded l;
    LoadText(l, Entry(name, kIdentityRows));
    if (!event) {
      EXPECT_TRUE(l.recorder.events.empty()) << name;
      continue;
    }
    // Stops the test here if the count is wrong, since the next lines index the first event.
    ASSERT_EQ(l.recorder.events.size(), 1u) << name;
    EXPECT_EQ(l.recorder.events[0].name, event) << name;
    EXPECT_EQ(PlacementOf(l.recorder.events[0])[3], glm::vec4(10, 20, 30, 1)) << name;
  }
}

TEST(LevelReader, AsteroidsKeepOnlyTheirRowW) {
  Loaded l;
  LoadText(l, Entry("Big_ASTEROID_LARGE_01",
                    "<R XX=\"0\" XY=\"2\" XZ=\"0\" XW=\"0\"/><R YX=\"-2\" YY=\"0\" YZ=\"0\" YW=\"0\"/>"
                    "<R ZX=\"0\" ZY=\"0\" ZZ=\"2\" ZW=\"0\"/><R WX=\"-5\" WY=\"6.5\" WZ=\"7\" WW=\"1\"/>") +
                  Entry("SUN", "<R XX=\"0\" XY=\"2\" XZ=\"0\" XW=\"0\"/><R YX=\"-2\" YY=\"0\" YZ=\"0\" YW=\"0\"/>"
                               "<R ZX=\"0\" ZY=\"0\" ZZ=\"2\" ZW=\"0\"/><R WX=\"1\" WY=\"2\" WZ=\"3\" WW=\"1\"/>"));
  ASSERT_EQ(l.recorder.events.size(), 2u);
  // Starts from identity and sets just the position: the asteroid's turned and scaled rows X to Z
  // must be gone, while the sun below keeps its row X of (0, 2, 0, 0).
  glm::mat4 expected(1.0f);
  expected[3] = glm::vec4(-5, 6.5f, 7, 1);
  EXPECT_EQ(PlacementOf(l.recorder.events[0]), expected);
  EXPECT_EQ(PlacementOf(l.recorder.events[1])[0], glm::vec4(0, 2, 0, 0)) << "other entries keep their rotation";
}

TEST(LevelReader, AMissingOrNonNumericNumberRepeatsTheLastOneRead) {
  Loaded l;
  LoadText(l, Entry("PLAYERSHIP",
                    "<R XX=\"1\" XY=\"2\" XZ=\"3\" XW=\"4\"/><R YX=\"5\" YY=\"6\" YW=\"8\"/>"
                    "<R ZX=\"text\" ZY=\"10\" ZZ=\"nan\" ZW=\"1e39\"/><R WX=\"13\" WY=\"14\" WZ=\"15\" WW=\"16\"/>") +
                  Entry("SUN", "<R/><R YX=\"1\"/><R/><R/>"));
  ASSERT_EQ(l.recorder.events.size(), 2u);
  // Numbers are read row by row, and each unreadable one takes the last good one. ZY is 10, so
  // "nan" in ZZ becomes 10, and so does ZW, because 1e39 is above the largest float, about 3.4e38.
  const glm::mat4& m = PlacementOf(l.recorder.events[0]);
  EXPECT_EQ(m[1][2], 6.0f) << "YZ missing takes YY";
  EXPECT_EQ(m[2][0], 8.0f) << "ZX as text takes YW";
  EXPECT_EQ(m[2][2], 10.0f) << "NaN is no number";
  EXPECT_EQ(m[2][3], 10.0f) << "beyond float range is no number";
  const glm::mat4& next = PlacementOf(l.recorder.events[1]);
  // The first entry ended with WW = 16, so an empty first row is filled with 16. YX = 1 then
  // replaces the carried number, and everything after it becomes 1.
  EXPECT_EQ(next[0], glm::vec4(16.0f)) << "the carry crosses entries";
  EXPECT_EQ(next[1], glm::vec4(1.0f));
  EXPECT_EQ(next[3], glm::vec4(1.0f));
}

// Under a locale whose decimal point is a comma the C library reads "1.5" as
// 1; the level files write points, so the reader must not care. The install
// script generates de_DE.UTF-8; without any comma locale the test says so.
TEST(LevelReader, NumbersReadTheSameUnderADecimalCommaLocale) {
  // Copied into a string because later setlocale calls may overwrite the buffer the pointer refers
  // to.
  const std::string before = std::setlocale(LC_NUMERIC, nullptr);
  const char* comma = nullptr;
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8", "nl_NL.UTF-8", "es_ES.UTF-8"}) {
    // setlocale returns null for a locale that is not installed. The decimal point is checked as
    // well, so the choice rests on the locale's data and not on its name.
    if (std::setlocale(LC_NUMERIC, name) && std::string(std::localeconv()->decimal_point) == ",") {
      comma = name;
      break;
    }
  }
  if (!comma) {
    // A locale from the loop may have been set without having a comma, so the old one is put back
    // before skipping.
    std::setlocale(LC_NUMERIC, before.c_str());
    GTEST_SKIP() << "no comma-decimal locale installed (scripts/install-deps.sh generates de_DE.UTF-8)";
  }
  // Read with the C library while the comma locale is active. Getting 1 proves that the locale
  // really took effect, without which the reader's result would show nothing.
  const float cRead = std::strtof("1.5", nullptr);
  Loaded l;
  // XY also covers a leading blank, a plus sign and an exponent: " +2.25e1" is 22.5.
  LoadText(l, Entry("SUN", "<R XX=\"1.5\" XY=\" +2.25e1\" XZ=\"-0.5\" XW=\"0\"/><R/><R/><R/>"));
  // Restored before the checks, because a failing ASSERT returns at once and would leave the comma
  // locale to later tests.
  std::setlocale(LC_NUMERIC, before.c_str());
  EXPECT_EQ(cRead, 1.0f) << comma << " reads a decimal point as the end of the number";
  ASSERT_EQ(l.recorder.events.size(), 1u);
  EXPECT_EQ(PlacementOf(l.recorder.events[0])[0], glm::vec4(1.5f, 22.5f, -0.5f, 0.0f)) << comma;
}

TEST(LevelReader, AWaypointCarriesItsNameAndAFileLoadedTwicePublishesTwice) {
  Loaded l;
  const std::string doc = "<Level>" + Entry("WAYPOINT_04_GROUPCP_04", kIdentityRows) + "</Level>";
  l.loader.LoadLevelText(doc.data(), doc.size());
  l.loader.LoadLevelText(doc.data(), doc.size());
  // Loading the same text again is not filtered out, so one entry loaded twice makes two events,
  // and index 1 belongs to the second load.
  ASSERT_EQ(l.recorder.events.size(), 2u);
  EXPECT_EQ(l.recorder.events[1].As<WaypointPlacement>().name, "WAYPOINT_04_GROUPCP_04");
  EXPECT_EQ(PlacementOf(l.recorder.events[1])[3], glm::vec4(10, 20, 30, 1));
}

TEST(LevelReader, BrokenEntriesAreSkippedAndTheRestIsRead) {
  Loaded l;
  LogWatch log;
  // Between two good entries stand a comment, loose text, an entry without a name, one without a T
  // element and one with three rows instead of four. None of them may stop the reader from
  // reaching SPACESTATION.
  LoadText(l, Entry("SUN", kIdentityRows) + "<!-- a comment --> text <E><T>" + kIdentityRows + "</T></E>" +
                  "<E name=\"PICKUP_1\"/>" + "<E name=\"PICKUP_2\"><T><R/><R/><R/></T></E>" +
                  Entry("SPACESTATION", kIdentityRows));
  EXPECT_EQ(l.recorder.Names(), (std::vector<std::string>{"CreateSun", "CreateSpaceStation"}));
  EXPECT_TRUE(log.Contains("!!! Level entry skipped: (no name)"));
  EXPECT_TRUE(log.Contains("!!! Level entry skipped: PICKUP_2"));
}

TEST(LevelReader, AMissingOrMalformedFileLogsAndPublishesNothing) {
  // A file that does not exist, a folder, and a path that leaves the content root are reported
  // alike, with the path as the caller wrote it.
  const std::pair<const char*, const char*> cases[] = {
      {"Assets/NoSuchLevel.xml", "!!! File could not open: Assets/NoSuchLevel.xml"},
      {"Assets/LoadOuts", "!!! File could not open: Assets/LoadOuts"},
      {"../outside.xml", "!!! File could not open: ../outside.xml"},
  };
  for (const auto& [path, line] : cases) {
    Loaded l;
    LogWatch log;
    l.loader.LoadLevel(path);
    EXPECT_TRUE(l.recorder.events.empty()) << path;
    EXPECT_TRUE(log.Contains(line)) << path;
  }
  // The unclosed document names a SUN, yet nothing may be published from it. "<Level/>" is well
  // formed and simply has no entries.
  for (const std::string doc : {"", "<Level><E name=\"SUN\">", "<Level/>", "just text"}) {
    Loaded l;
    l.loader.LoadLevelText(doc.data(), doc.size());
    EXPECT_TRUE(l.recorder.events.empty()) << doc;
  }
}

// The path key of a waypoint name: from the 13th character up to the next '_'.
std::string PathKey(const std::string& name) {
  // "WAYPOINT_00_" is 12 characters long, so "WAYPOINT_00_GROUP1_01" leaves "GROUP1_01" and then
  // "GROUP1". Shorter names give an empty key instead of making substr throw. Without a further
  // '_', the whole rest is the key.
  if (name.size() <= 12) return {};
  const std::string rest = name.substr(12);
  return rest.substr(0, rest.find('_'));
}

struct ShippedLevel {
  const char* path;
  std::map<std::string, int> counts;
};

TEST(LevelReader, TheShippedLevelsPlaceWhatTheWorldNeeds) {
  const ShippedLevel files[] = {
      {"./Assets/LevelXML.xml",
       {{"CreatePlayerShip", 1}, {"CreateSun", 1}, {"CreateSpaceStation", 1}, {"CreateMediumAsteroid", 17},
        {"CreateLargeAsteroid", 12}, {"CreateAsteroid", 24}, {"CreateWaypoint", 14}, {"CreatePickUp", 3}}},
      {"./Assets/CollectionMissionLayout.xml", {{"CreatePickUp", 8}}},
  };
  for (const ShippedLevel& file : files) {
    Loaded l;
    LogWatch log;
    l.loader.LoadLevel(file.path);
    // A skipped entry or an unopened file would leave a log line, so a shipped file must load
    // without one.
    EXPECT_TRUE(log.Lines().empty()) << file.path << ": " << ::testing::PrintToString(log.Lines());
    std::map<std::string, int> counts;
    for (const testsupport::RecordedEvent& r : l.recorder.events) {
      ++counts[r.name];
      for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) EXPECT_TRUE(std::isfinite(PlacementOf(r)[i][j])) << file.path;
      EXPECT_EQ(PlacementOf(r)[3][3], 1.0f) << file.path;
      EXPECT_LT(glm::length(glm::vec3(PlacementOf(r)[3])), 75000.0f) << r.name << " lies outside the play area";
    }
    // Whole maps are compared, so an event name that is not listed fails just like a wrong count.
    EXPECT_EQ(counts, file.counts) << file.path;
  }
}

TEST(LevelReader, TheShippedLevelStartsWithThePlayerAndNamesBothWaypointPaths) {
  Loaded l;
  l.loader.LoadLevel("./Assets/LevelXML.xml");
  ASSERT_FALSE(l.recorder.events.empty());
  EXPECT_EQ(l.recorder.events.front().name, "CreatePlayerShip") << "the station needs the player when it is built";
  std::map<std::string, int> paths;
  // The station's position is collected in this first pass, so the rock check below does not
  // depend on where the station stands in the file.
  glm::vec3 station(0.0f);
  for (const testsupport::RecordedEvent& r : l.recorder.events) {
    if (r.name == "CreateWaypoint") ++paths[PathKey(r.As<WaypointPlacement>().name)];
    if (r.name == "CreateSpaceStation") station = glm::vec3(PlacementOf(r)[3]);
  }
  EXPECT_EQ(paths, (std::map<std::string, int>{{"GROUP1", 8}, {"GROUPCP", 6}}));
  // Spawners and triggers work around the origin: no rock sits there, and
  // none on the final battle's line x = 15000.
  for (const testsupport::RecordedEvent& r : l.recorder.events) {
    // Matches the plain, medium and large asteroid events, whose names share this part.
    if (r.name.find("Asteroid") == std::string::npos) continue;
    const glm::vec3 p(PlacementOf(r)[3]);
    EXPECT_GT(glm::length(p), 8000.0f);
    // Measures along x alone, which keeps the whole band from 7000 to 23000 free of rocks at any y
    // and z.
    EXPECT_GT(std::fabs(p.x - 15000.0f), 8000.0f);
    EXPECT_GT(glm::length(p - station), 8000.0f);
  }
}

}  // namespace
