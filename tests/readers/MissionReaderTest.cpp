// The mission reader: a fixture with every step kind, the chain and branch
// links, the carried values, the key codes and files it must survive.

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/SaveGame.h"
#include "graphics/readers/FileLoader.h"
#include "platform/Paths.h"
#include "tests/readers/StandIns.h"

namespace {

// Points the content root at the test fixtures while it lives.
class FixtureRoot {
public:
  // The initialiser list runs before the body, so old_ holds the former root by the time the
  // global one is replaced.
  FixtureRoot() : old_(platform::ContentRoot()) { platform::SetContentRoot(READER_FIXTURES); }
  // Runs also when an ASSERT leaves the test early, so the tests that follow find the former root
  // again.
  ~FixtureRoot() { platform::SetContentRoot(old_); }

private:
  std::filesystem::path old_;
};

// Parses a mission held in memory, so a test needs neither a file nor a step factory. The caller
// gives only what goes inside the root element. A failed parse is reported with EXPECT, since
// ASSERT cannot be used in a function that returns a value, and the layout comes back as far as it
// was filled.
MissionLayout Read(const std::string& steps) {
  const std::string doc = "<Mission>" + steps + "</Mission>";
  MissionLayout layout;
  EXPECT_TRUE(ReadMissionLayoutText(doc.data(), doc.size(), layout));
  return layout;
}

// Both attributes and rest are pasted in unescaped, so callers write the quotes themselves. The
// text element comes first and rest follows it: attributes Name="TIMER" with the text "a" give an
// S element holding a D element whose ToDisplay is "a".
std::string Step(const std::string& attributes, const std::string& text, const std::string& rest = "") {
  return "<S " + attributes + "><D ToDisplay=\"" + text + "\"/>" + rest + "</S>";
}

// Reduces a layout to its kinds in order, so one comparison checks both the number of steps and
// their sequence before a test indexes into them.
std::vector<std::string> Kinds(const MissionLayout& layout) {
  std::vector<std::string> kinds;
  for (const MissionStepDesc& s : layout.steps) kinds.push_back(s.kind);
  return kinds;
}

// Takes the whole way from the event through the loader and the factory into the caller's list.
// The list keeps the order of the file, which lets the tables below be compared by index.
TEST(MissionReader, EveryStepKindOfTheFixture) {
  FixtureRoot root;
  // A static flag that outlives each test. It is cleared here so that the check for true further
  // down proves that this load set it.
  SaveGame::TutorialSeen = false;
  FileLoader loader;
  RecordingStepFactory factory;
  loader.SetStepFactory(&factory);
  MissionComponentList list;
  // The event's arguments are untyped pointers: the path goes in as one, and the list as the
  // address of a pointer to it, hence the extra variable.
  MissionComponentList* out = &list;
  const char* path = "Missions/AllKinds.xml";
  loader.HandleEvent("LoadMission", nullptr, const_cast<char*>(path), &out);

  // An ASSERT, because the checks below index up to 14 and would run past the end of a shorter
  // list.
  ASSERT_EQ(list.size(), 15u);
  std::vector<MissionStepDesc> steps;
  for (MissionComponent* c : list) steps.push_back(c->desc);
  // Index 9 is the branch. Its first alternative is 10 and 11, its second 12 and 13, and 14 is the
  // step after the branch; the link checks at the end use the same numbers.
  const std::vector<std::string> kinds = {"INTRO",  "TIMER",  "TRIGGER", "TURNIN", "SALVAGE",
                                          "SHIPSPAWNER", "ESCORT", "CRUISER", "CRUISERDUMB", "BRANCH",
                                          "TIMER",  "TRIGGER", "TIMER", "TIMER", "TURNIN"};
  for (size_t i = 0; i < kinds.size(); ++i) EXPECT_EQ(steps[i].kind, kinds[i]) << i;

  // Texts, rewards and voice events; the misspelt step gave its own to the battle.
  const std::vector<std::string> texts = {
      "Learn the controls", "Stand by", "Fly to the origin", "Return to the station", "Collect the salvage",
      "Survive the wave", "Escort the frigate", "Destroy the cruiser", "Misspelt step", "Choose a way",
      "Alternative one, first", "Alternative one, last", "Alternative two, first", "Alternative two, last", "Go home"};
  // Whole numbers of this size are exact in a float, so plain equality is enough.
  const std::vector<float> rewards = {10, 100, 100, 250, 0, 300, 0, 500, 1200, 50, 60, 70, 80, 90, 400};
  for (size_t i = 0; i < texts.size(); ++i) {
    EXPECT_EQ(steps[i].displayText, texts[i]) << i;
    EXPECT_EQ(steps[i].reward, rewards[i]) << i;
  }
  EXPECT_EQ(steps[0].soundEvents, std::vector<std::string>{"IntroWelcome"});
  EXPECT_EQ(steps[1].soundEvents, (std::vector<std::string>{"TimerA", "TimerB"}));
  EXPECT_TRUE(steps[3].soundEvents.empty()) << "a count element without Value repeats the last count, 0";
  EXPECT_EQ(steps[5].soundEvents, std::vector<std::string>{"WaveIncoming"});
  EXPECT_EQ(steps[8].soundEvents, std::vector<std::string>{"MisspeltLine"});
  EXPECT_EQ(steps[11].soundEvents, std::vector<std::string>{"AltOneDone"})
      << "the second container hands on no voice events read from its steps";

  // Per-kind values.
  ASSERT_EQ(steps[0].tutorialSteps.size(), 3u);
  // 87 is the character code of W. The codes 1 and 27 below are those of LClick and Esc in the key
  // code test.
  EXPECT_EQ(steps[0].tutorialSteps[0].keyCode, 87);
  EXPECT_EQ(steps[0].tutorialSteps[0].image, "TutKeyW");
  EXPECT_EQ(steps[0].tutorialSteps[0].description, "to throttle up");
  EXPECT_EQ(steps[0].tutorialSteps[1].keyCode, 1);
  EXPECT_EQ(steps[0].tutorialSteps[2].keyCode, 27);
  EXPECT_TRUE(SaveGame::TutorialSeen);
  EXPECT_EQ(steps[1].length, 30.0f);
  EXPECT_EQ(steps[2].radius, 2500.5f);
  EXPECT_EQ(steps[4].pickUpLayout, "./Assets/CollectionMissionLayout.xml");
  EXPECT_EQ(steps[5].leashRadius, 6000.0f);
  EXPECT_EQ(steps[5].shipCount, 3);
  EXPECT_EQ(steps[5].duration, 7.5f);
  // The queue holds one entry for each of the three ships in shipCount, in the order they are to
  // be read.
  EXPECT_EQ(steps[5].typeQueue, (std::vector<std::string>{"SCOUT", "FIGHTER", "HEAVY"}));

  const MissionStepDesc& battle = steps[8];
  // ASSERT again, as both cruisers are indexed next.
  ASSERT_EQ(battle.cruisers.size(), 2u);
  EXPECT_EQ(battle.cruisers[0].position, glm::vec3(-30000, 0, 0));
  EXPECT_EQ(battle.cruisers[0].direction, glm::vec3(1, 0, 0));
  EXPECT_EQ(battle.cruisers[1].position, glm::vec3(30000, 0, 0));
  ASSERT_EQ(battle.fleetEntries.size(), 4u);
  // Each row holds the type, the index into battle.cruisers and the position. The last row has
  // index 1 and lies 500 below the second cruiser at x 30000; the first lies 500 above the cruiser
  // at x -30000.
  const std::vector<std::tuple<std::string, int, glm::vec3>> fleet = {
      {"Fighter", 0, {-30000, 500, 0}}, {"Scout", 0, {-29900, 0, 0}}, {"Heavy", 0, {-29900, 0, 50}},
      {"AllyFighter", 1, {30000, -500, 0}}};
  for (size_t i = 0; i < fleet.size(); ++i) {
    EXPECT_EQ(battle.fleetEntries[i].type, std::get<0>(fleet[i]));
    EXPECT_EQ(battle.fleetEntries[i].cruiser, std::get<1>(fleet[i]));
    EXPECT_EQ(battle.fleetEntries[i].position, std::get<2>(fleet[i]));
  }

  // Links: the chain, the branch heads, the end of each alternative.
  for (size_t i = 0; i < 9; ++i) EXPECT_EQ(list[i]->next, list[i + 1]) << i;
  MissionComponent* branch = list[9];
  // The branch has no plain successor: the mission goes on only through one of its two heads.
  EXPECT_EQ(branch->next, nullptr);
  EXPECT_EQ(branch->head1, list[10]);
  EXPECT_EQ(branch->head2, list[12]);
  EXPECT_EQ(list[10]->next, list[11]);
  EXPECT_EQ(list[11]->next, nullptr) << "the first alternative ends the mission";
  EXPECT_EQ(list[12]->next, list[13]);
  EXPECT_EQ(list[13]->next, list[14]) << "the second alternative goes on after the branch";
  EXPECT_EQ(list[14]->next, nullptr);
  for (size_t i = 0; i < list.size(); ++i)
    if (i != 9) { EXPECT_EQ(list[i]->head1, nullptr) << i; }
}

// Values left out are taken from the element before, and an element of unknown kind adds no step
// but overwrites the one before it. So the second timer, which has no Reward of its own, ends with
// the 7, the text and the voice list of the TIMR element.
TEST(MissionReader, RewardAndCountCarryOverAndAnUnknownKindFeedsTheStepBefore) {
  const MissionLayout layout =
      Read(Step("Name=\"TIMER\" Reward=\"100\" Length=\"1\"", "first", "<N Value=\"1\"/><V EventName=\"a\"/>") +
           Step("Name=\"TIMER\" Length=\"2\"", "second", "<N/><V EventName=\"b\"/>") +
           Step("Name=\"TIMR\" Reward=\"7\"", "replaced", "<N Value=\"0\"/>") +
           Step("Name=\"TIMER\" Reward=\"3\" Length=\"4\"", "last", ""));
  // Four elements give three steps, so the links run 0 to 1 to 2 with no gap where the unknown
  // element stood.
  ASSERT_EQ(Kinds(layout), (std::vector<std::string>{"TIMER", "TIMER", "TIMER"}));
  EXPECT_EQ(layout.steps[0].reward, 100.0f);
  EXPECT_EQ(layout.steps[1].reward, 7.0f);
  EXPECT_EQ(layout.steps[1].displayText, "replaced");
  EXPECT_TRUE(layout.steps[1].soundEvents.empty()) << "the unknown element's (empty) voice list replaces it";
  EXPECT_EQ(layout.steps[2].reward, 3.0f) << "the last element gets its reward";
  EXPECT_EQ(layout.steps[2].displayText, "last");
  // In the layout a link is an index into steps, with -1 for none; the components made by a
  // factory are linked by pointers instead.
  EXPECT_EQ(layout.steps[0].next, 1);
  EXPECT_EQ(layout.steps[1].next, 2);

  const MissionLayout carried = Read(Step("Name=\"TIMER\" Reward=\"1\"", "a", "<N Value=\"1\"/><V EventName=\"x\"/>") +
                                     Step("Name=\"TIMER\"", "b", "<N/><V EventName=\"y\"/>"));
  // Here no unknown element hides the result: the second count has no Value, the 1 before it is
  // used again, and so one event is read.
  EXPECT_EQ(carried.steps[1].soundEvents, std::vector<std::string>{"y"});
}

// Names are matched with their case. "SHIFT" gives 16, but "shift" is no known name and falls back
// to its first letter in upper case, S, which is 83. In the same way "wasd" gives W, 87. Digits
// and the space keep their character code, and an empty key gives 0.
TEST(MissionReader, TutorialKeyCodes) {
  const std::pair<const char*, int> cases[] = {{"LClick", 1}, {"RClick", 2}, {"SHIFT", 16}, {"Esc", 27},
                                               {"wasd", 87},  {"W", 87},     {"1", 49},     {" ", 32},
                                               {"shift", 83}, {"", 0}};
  for (const auto& [key, code] : cases) EXPECT_EQ(TutorialKeyCode(key), code) << key;
}

// Each count here claims more than the document holds, or is missing, negative or no number.
// Reading ends at the last real element, the step is kept with what was found, and the shortfall
// is logged in most of the cases checked below.
TEST(MissionReader, CountsThatLieStopAtTheLastElement) {
  // Made before the read, so that the lines logged during it can be looked up at the end.
  LogWatch log;
  const MissionLayout layout = Read(
      Step("Name=\"TIMER\" Reward=\"1\" Length=\"1\"", "events", "<N Value=\"5\"/><V EventName=\"only\"/>") +
      Step("Name=\"INTRO\"", "intro", "<N Value=\"0\"/><T Value=\"4\"/><K Key=\"W\" Image=\"i\" Description=\"d\"/>") +
      Step("Name=\"SHIPSPAWNER\"", "spawner", "<N Value=\"0\"/><A Value=\"1\"/><B Value=\"2147483647\"/>"
                                              "<C Value=\"3\"/><Q ShipType1=\"SCOUT\"/>") +
      Step("Name=\"SHIPSPAWNER\"", "short", "<N Value=\"0\"/><A Value=\"1\"/>") +
      Step("Name=\"TIMER\" Length=\"x\"", "no length", "<N Value=\"-4\"/>") + "<S Name=\"TURNIN\"/><S/>");
  // Seven elements give six steps. The TURNIN without children still counts, with an empty text,
  // while the nameless last element adds none.
  ASSERT_EQ(Kinds(layout), (std::vector<std::string>{"TIMER", "INTRO", "SHIPSPAWNER", "SHIPSPAWNER", "TIMER", "TURNIN"}));
  EXPECT_EQ(layout.steps[0].soundEvents, std::vector<std::string>{"only"});
  EXPECT_EQ(layout.steps[1].tutorialSteps.size(), 1u);
  EXPECT_EQ(layout.steps[2].typeQueue, std::vector<std::string>{"SCOUT"});
  // One of this spawner's values is 2147483647, the largest 32-bit int, yet shipCount comes out as
  // 1, the number of types in the queue. A loop that ran to the claimed count would take very long
  // here.
  EXPECT_EQ(layout.steps[2].shipCount, 1);
  // The second spawner ends after its first value, and the ship count and duration it lacks are 0.
  EXPECT_EQ(layout.steps[3].shipCount, 0);
  EXPECT_EQ(layout.steps[3].duration, 0.0f);
  // A Length of "x" is no number: it reads as 0 and is logged as lacking.
  EXPECT_EQ(layout.steps[4].length, 0.0f);
  EXPECT_TRUE(layout.steps[4].soundEvents.empty()) << "a negative count reads no events";
  EXPECT_EQ(layout.steps[5].displayText, "");
  EXPECT_TRUE(log.Contains("TIMER has fewer voice events than its Value"));
  EXPECT_TRUE(log.Contains("INTRO has fewer tutorial steps than its Value"));
  EXPECT_TRUE(log.Contains("SHIPSPAWNER lacks ShipType2"));
  EXPECT_TRUE(log.Contains("TIMER lacks Length"));
}

// BRANCH around two containers; alternative 2 as given.
std::string Branch(const std::string& alternative1, const std::string& alternative2) {
  // The timer is step 0 and the branch step 1, so the first step inside an alternative has index
  // 2. Passing an empty string leaves that container out of the branch.
  return Step("Name=\"TIMER\" Reward=\"0\" Length=\"1\"", "before", "<N Value=\"0\"/>") +
         "<S Name=\"BRANCH\" Reward=\"0\">" + alternative1 + alternative2 + "</S>" +
         Step("Name=\"TURNIN\"", "after", "<N Value=\"0\"/>");
}

// Whatever is missing inside the branch, its own step and the one after it must be read, and a
// head without a step is -1.
TEST(MissionReader, BranchesThatAreShortOrIncompleteStillReadTheRest) {
  const std::string one = Step("Name=\"TIMER\" Length=\"1\"", "one", "<N Value=\"0\"/>");
  const std::string two = Step("Name=\"TIMER\" Length=\"2\"", "two", "<N Value=\"0\"/>");
  struct Case {
    const char* what;
    std::string alternative1, alternative2;
    std::vector<std::string> kinds;
    // Expected indices into layout.steps, with -1 for an alternative that has no step.
    int head1, head2;
  };
  // With one step on each side the order is timer 0, branch 1, first alternative 2, second 3,
  // turn-in 4, so the heads are 2 and 3. When the first container is empty the second one's step
  // moves up to 2, and head1 is -1.
  const Case cases[] = {
      {"single steps", "<C Name=\"BRANCH1\" ToDisplay=\"pick\">" + one + "</C>",
       "<C Name=\"BRANCH2\" Value=\"0\">" + two + "</C>",
       {"TIMER", "BRANCH", "TIMER", "TIMER", "TURNIN"}, 2, 3},
      {"no second container", "<C Name=\"BRANCH1\" ToDisplay=\"pick\">" + one + "</C>", "",
       {"TIMER", "BRANCH", "TIMER", "TURNIN"}, 2, -1},
      {"empty first container", "<C Name=\"BRANCH1\" ToDisplay=\"pick\"/>",
       "<C Name=\"BRANCH2\" Value=\"0\">" + two + "</C>", {"TIMER", "BRANCH", "TIMER", "TURNIN"}, -1, 2},
      {"empty branch", "", "", {"TIMER", "BRANCH", "TURNIN"}, -1, -1},
      {"container lies about its count", "<C Name=\"BRANCH1\" ToDisplay=\"pick\">" + one + "</C>",
       "<C Name=\"BRANCH2\" Value=\"9\">" + two + "</C>", {"TIMER", "BRANCH", "TIMER", "TIMER", "TURNIN"}, 2, 3},
  };
  for (const Case& c : cases) {
    const MissionLayout layout = Read(Branch(c.alternative1, c.alternative2));
    // Leaves the test at the first wrong case, since the lines below index steps[1].
    ASSERT_EQ(Kinds(layout), c.kinds) << c.what;
    EXPECT_EQ(layout.steps[1].head1, c.head1) << c.what;
    EXPECT_EQ(layout.steps[1].head2, c.head2) << c.what;
    EXPECT_EQ(layout.steps[0].next, 1) << c.what;
    // The text of the branch step comes from its first container, so it is checked where that
    // container leads to a step.
    if (c.head1 >= 0) { EXPECT_EQ(layout.steps[1].displayText, "pick") << c.what; }
    EXPECT_EQ(layout.steps.back().displayText, "after") << c.what;
  }
  // Alternative 2's tail links on to the step after the branch.
  const MissionLayout full = Read(Branch("<C Name=\"BRANCH1\">" + one + "</C>", "<C Name=\"BRANCH2\">" + two + "</C>"));
  // Step 2 is the whole first alternative and ends the mission there. Step 3 is the second and
  // goes on to the turn-in at 4.
  EXPECT_EQ(full.steps[2].next, -1);
  EXPECT_EQ(full.steps[3].next, 4);
  EXPECT_EQ(full.steps[1].next, -1);
}

// One loader and factory serve the whole test, and the last line checks that none of the calls
// made through them created a step.
TEST(MissionReader, UnreadableFilesLogAndGiveNoSteps) {
  FixtureRoot root;
  FileLoader loader;
  RecordingStepFactory factory;
  loader.SetStepFactory(&factory);
  {
    // Each block has its own LogWatch and list, so a message or step from one case cannot satisfy
    // another.
    LogWatch log;
    MissionComponentList list;
    loader.LoadMission("Missions/NoSuchMission.xml", &list);
    EXPECT_TRUE(list.empty());
    EXPECT_TRUE(log.Contains("!!! File could not open: Missions/NoSuchMission.xml"));
  }
  // An empty text, elements that are never closed, and a comment without a root element: each is
  // refused and leaves the layout empty.
  for (const std::string doc : {"", "<Mission><S Name=\"TIMER\">", "<!-- only a comment -->"}) {
    MissionLayout layout;
    EXPECT_FALSE(ReadMissionLayoutText(doc.data(), doc.size(), layout)) << doc;
    EXPECT_TRUE(layout.steps.empty());
  }
  {
    // The path is the one the first test loads with success, so the lack of a factory is what
    // leaves the list empty here.
    FileLoader bare;
    LogWatch log;
    MissionComponentList list;
    bare.LoadMission("Missions/AllKinds.xml", &list);
    EXPECT_TRUE(list.empty());
    EXPECT_TRUE(log.Contains("!!! No mission step factory"));
  }
  // Other events and missing pointers are ignored.
  MissionComponentList list;
  // The address of this pointer is not null but the list it points to is, which makes it a
  // different case from the null argument passed two calls further on.
  MissionComponentList* none = nullptr;
  loader.HandleEvent("KeyDown", nullptr, const_cast<char*>("Missions/AllKinds.xml"), &none);
  loader.HandleEvent("LoadMission", nullptr, const_cast<char*>("Missions/AllKinds.xml"), &none);
  loader.HandleEvent("LoadMission", nullptr, const_cast<char*>("Missions/AllKinds.xml"), nullptr);
  loader.HandleEvent("LoadMission", nullptr, nullptr, &none);
  EXPECT_TRUE(factory.made.empty());
}

}  // namespace
