// The loadout reader: the event order, the carried weapon record, the code
// tables, the stats, the shipped loadouts and files it must survive.

#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "graphics/readers/FileLoader.h"
#include "tests/readers/StandIns.h"

namespace {

// Pivots of the generated ship models; each gets its own position.
const std::vector<std::string> kModelPivots = {
    "PIVOT_PLAYSHIP_GUN_LEFT", "PIVOT_PLAYSHIP_GUN_RIGHT", "PIVOT_PLAYSHIP_MISSILE", "PIVOT_SCOUT_GUN",
    "PIVOT_HEAVY_GUN_LEFT",    "PIVOT_HEAVY_GUN_RIGHT",    "PIVOT_HEAVY_RAIL",       "PIVOT_HEAVY_TURRET"};

// Index 0 gives (1, 0, -1). Starting at 1 keeps the zero vector free to mean "no pivot".
glm::vec3 PivotPosition(size_t index) { return glm::vec3(float(index + 1), 0.0f, -float(index + 1)); }

// Stands in for the asset manager: known pivots, unknown ones noted.
struct FakeAssets {
  glm::vec3 GetPivot(const std::string& key) {
    for (size_t i = 0; i < kModelPivots.size(); ++i)
      if (kModelPivots[i] == key) return PivotPosition(i);
    // The zero vector alone would look like a missing offset, so the key is noted for the
    // shipped-file test to report.
    unknown.insert(key);
    return glm::vec3(0.0f);
  }
  std::set<std::string> unknown;
};

// The inverse of PivotPosition. Exact comparison works because the coordinates are small whole
// numbers. Zero gives an empty name, and a position that belongs to no pivot gives "?".
std::string PivotAt(const glm::vec3& offset) {
  for (size_t i = 0; i < kModelPivots.size(); ++i)
    if (PivotPosition(i) == offset) return kModelPivots[i];
  return offset == glm::vec3(0.0f) ? "" : "?";
}

// Records, besides each request, the owner's health when it arrived.
struct OrderRecorder : Recorder {
  // Keeps a reference to the ship, not a copy, so each event sees the health at that moment. The
  // ship must outlive the recorder.
  OrderRecorder(Publisher& source, const LoadoutShipValues& ship) : Recorder(source), ship(ship) {}
  void HandleEvent(const char* eventName, Publisher* sender, void* data, void* out) override {
    // The base class records first, so entry i of healthSeen belongs to event i.
    Recorder::HandleEvent(eventName, sender, data, out);
    healthSeen.push_back(ship.health);
  }
  const LoadoutShipValues& ship;
  std::vector<float> healthSeen;
};

std::string Weapon(const std::string& children) { return "<Weapon>" + children + "</Weapon>"; }
// Builds one element, such as <Type value="2"/>. The value is not escaped, so it may also be empty
// or text that is no number.
std::string Value(const char* child, const std::string& value) {
  return std::string("<") + child + " value=\"" + value + "\"/>";
}

struct Fixture {
  FileLoader loader;
  Recorder recorder{loader};
  FakeAssets assets;
  // With a null ship the owner tag is null too, and the loadout is read for its requests alone.
  // Repeated calls add to the same recorder.
  bool Load(const std::string& body, LoadoutShipValues* ship) {
    const std::string doc = "<LoadOut>" + body + "</LoadOut>";
    return loader.LoadLoadoutText(doc.data(), doc.size(), ship ? OwnerTag(*ship) : nullptr, ship,
                                  [this](const std::string& key) { return assets.GetPivot(key); });
  }
};

TEST(LoadoutReader, WeaponsComeFirstThenComponentsThenTheStats) {
  LoadoutShipValues ship = FreshShip();
  ship.health = 7.0f;
  FileLoader loader;
  OrderRecorder recorder(loader, ship);
  // Stats come first and weapons and components alternate, so a reader that published in document
  // order would fail. Within each group the document order remains: Type 2 before Type 1, ComType
  // 0 before ComType 1.
  const std::string doc =
      "<L><Stats>" + Value("Health", "250") + "</Stats>"
      "<Component>" + Value("ComType", "0") + Value("DefType", "0") + "</Component>"
      "<Weapon>" + Value("Type", "2") + Value("AmmoType", "2") + "</Weapon>"
      "<Component>" + Value("ComType", "1") + Value("AmmoType", "0") + "</Component>"
      "<Weapon>" + Value("Type", "1") + Value("AmmoType", "1") + "</Weapon></L>";
  ASSERT_TRUE(loader.LoadLoadoutText(doc.data(), doc.size(), OwnerTag(ship), &ship, nullptr));
  EXPECT_EQ(recorder.Names(), (std::vector<std::string>{"CreateWeapon", "CreateRailGun", "CreateMissileDefense",
                                                        "CreateTurret"}));
  // Four requests, each seeing the starting health of 7, although the Stats element with 250
  // stands at the top.
  EXPECT_EQ(recorder.healthSeen, std::vector<float>(4, 7.0f)) << "stats are written after every request";
  EXPECT_EQ(ship.health, 250.0f);
  EXPECT_EQ(ship.maxHealth, 250.0f);
  // Missile defence requests carry a different record type from weapons and turrets, so the event
  // name must pick the type before the owner is read.
  for (const testsupport::RecordedEvent& r : recorder.events)
    EXPECT_EQ(r.name == "CreateMissileDefense" ? r.As<MissileDefenseRequest>().owner : r.As<WeaponDesc>().owner, OwnerTag(ship));
}

TEST(LoadoutReader, WeaponsShareOneRecordWhileEachTurretStartsFresh) {
  Fixture f;
  LoadoutShipValues ship = FreshShip();
  ship.team = Team::Player;
  // The second weapon gives just its type, its damage and one rotation axis. What it leaves out
  // must come from the first, while the turret that follows must get defaults.
  ASSERT_TRUE(f.Load(Weapon(Value("Type", "0") + Value("AmmoType", "0") + Value("Damage", "4") +
                            Value("FireRate", "0.1") + "<Offset>PIVOT_SCOUT_GUN</Offset><rotation x=\"0.5\" y=\"-1\"/>" +
                            Value("ProjLife", "2.5") + Value("Range", "900")) +
                         Weapon(Value("Type", "4") + Value("Damage", "9") + "<rotation z=\"2\"/>") +
                         "<Component>" + Value("ComType", "1") + Value("FireRate", "1") + "</Component>",
                     &ship));
  ASSERT_EQ(f.recorder.events.size(), 3u);
  const WeaponDesc& second = f.recorder.events[1].As<WeaponDesc>();
  EXPECT_EQ(second.objectType, 23);
  // 11 comes from the first weapon's AmmoType 0, as the second has none.
  EXPECT_EQ(second.projectileType, 11);
  EXPECT_EQ(second.damage, 9.0f);
  EXPECT_FLOAT_EQ(second.fireInterval, 0.1f);
  EXPECT_EQ(PivotAt(second.mountOffset), "PIVOT_SCOUT_GUN");
  // Axes carry over one by one: x and y stay from the first weapon, and z is the second's own.
  EXPECT_EQ(second.rotation, glm::vec3(0.5f, -1.0f, 2.0f));
  EXPECT_EQ(second.projectileLife, 2.5f) << "the first weapon's lifetime carries over";
  EXPECT_EQ(second.range, 900.0f);
  const WeaponDesc& turret = f.recorder.events[2].As<WeaponDesc>();
  EXPECT_EQ(f.recorder.events[2].name, "CreateTurret");
  // Despite the 9 in the shared weapon record, the turret's damage is 0. The same holds for range,
  // which is -1 and not 900.
  EXPECT_EQ(turret.damage, 0.0f) << "a turret does not inherit the weapons' values";
  EXPECT_EQ(turret.fireInterval, 1.0f);
  EXPECT_EQ(turret.objectType, 20);
  EXPECT_EQ(turret.projectileType, 10);
  EXPECT_EQ(turret.mountOffset, glm::vec3(0.0f));
  EXPECT_EQ(turret.range, -1.0f);
  EXPECT_EQ(turret.hitPoints, 1.0f);
  EXPECT_EQ(turret.shape, "Cylinder");
  EXPECT_EQ(turret.team, Team::Player) << "a loadout turret fights for its owner's side";
}

TEST(LoadoutReader, CodeTables) {
  // Codes 0 to 5 have their own types. 6, 7, -1 and text fall back to 20 and still publish a
  // weapon. Codes 1 and 3 also change the event name.
  const std::tuple<const char*, const char*, int> weapons[] = {
      {"0", "CreateWeapon", 21}, {"1", "CreateRailGun", 25}, {"2", "CreateWeapon", 22},
      {"3", "CreateSwarmLauncher", 26}, {"4", "CreateWeapon", 23}, {"5", "CreateWeapon", 24},
      {"6", "CreateWeapon", 20}, {"7", "CreateWeapon", 20}, {"-1", "CreateWeapon", 20}, {"x", "CreateWeapon", 20}};
  for (const auto& [code, event, type] : weapons) {
    Fixture f;
    ASSERT_TRUE(f.Load(Weapon(Value("Type", code)), nullptr));
    ASSERT_EQ(f.recorder.events.size(), 1u);
    EXPECT_EQ(f.recorder.events[0].name, event) << code;
    EXPECT_EQ(f.recorder.events[0].As<WeaponDesc>().objectType, type) << code;
  }
  // Code 5 and an empty value both give 10.
  const std::pair<const char*, int> ammo[] = {{"0", 11}, {"1", 18}, {"2", 14}, {"3", 13}, {"4", 12}, {"5", 10}, {"", 10}};
  for (const auto& [code, type] : ammo) {
    // A new fixture for each code keeps the earlier request out of the list.
    Fixture f;
    ASSERT_TRUE(f.Load(Weapon(Value("AmmoType", code)), nullptr));
    EXPECT_EQ(f.recorder.events.at(0).As<WeaponDesc>().projectileType, type) << code;
  }
  // A missing DefType counts as 0 and gives 16, while 1 and 2 both give 17.
  const std::pair<std::string, int> defences[] = {{Value("DefType", "0"), 16}, {Value("DefType", "2"), 17},
                                                  {Value("DefType", "1"), 17}, {"", 16}};
  for (const auto& [child, type] : defences) {
    Fixture f;
    ASSERT_TRUE(f.Load("<Component>" + Value("ComType", "0") + child + "</Component>", nullptr));
    EXPECT_EQ(f.recorder.events.at(0).As<MissileDefenseRequest>().defenseType, type) << child;
  }
  // Unlike weapons, a component with an unknown or missing ComType has no fallback: it publishes
  // nothing, and the load still succeeds.
  for (const char* comType : {"2", "-1", "one"}) {
    Fixture f;
    ASSERT_TRUE(f.Load("<Component>" + Value("ComType", comType) + "</Component><Component/>", nullptr));
    EXPECT_TRUE(f.recorder.events.empty()) << comType;
  }
}

TEST(LoadoutReader, StatsLowerTheShieldAndTouchPersonalityOnlyOnAIShips) {
  const std::string stats = "<Stats>" + Value("Health", "90") + Value("ShieldStrength", "50") +
                            Value("ShieldRegen", "4") + Value("RollSpeed", "2") + Value("YawPitchSpeed", "1.5") +
                            Value("Caffeine", "0.1") + Value("Aggression", "0.9") + Value("Stormtrooper", "0.2") +
                            Value("Grouping", "0.3") + "</Stats>";
  Fixture f;
  LoadoutShipValues player = FreshShip();
  ASSERT_TRUE(f.Load(stats, &player));
  EXPECT_EQ(player.maxShield, 50.0f);
  // Together with the AI ship below this shows a cap, not a refill: the shield ends at the new
  // maximum of 50 here, while one at 20 stays at 20.
  EXPECT_EQ(player.shield, 50.0f);
  EXPECT_EQ(player.shieldRegenDelay, 4.0f);
  EXPECT_EQ(player.rollSpeed, 2.0f);
  EXPECT_EQ(player.turnRate, 1.5f);

  // The flag makes this an AI ship, so the four personality values are written as well.
  LoadoutShipValues ai = FreshShip(true);
  ai.shield = 20.0f;
  ASSERT_TRUE(f.Load(stats, &ai));
  EXPECT_EQ(ai.maxShield, 50.0f);
  EXPECT_EQ(ai.shield, 20.0f) << "a weaker shield stays as it is";
  EXPECT_EQ(ai.aggression, 0.9f);
  EXPECT_EQ(ai.caffeine, 0.1f);
  EXPECT_EQ(ai.stormtrooper, 0.2f);
  EXPECT_EQ(ai.grouping, 0.3f);

  // A later Stats element overwrites; unreadable values leave the field.
  ASSERT_TRUE(f.Load(stats + "<Stats>" + Value("Health", "nan") + Value("RollSpeed", "3") + "</Stats>", &ai));
  // 90 is what the first Stats element wrote, since "nan" does not replace it. The roll speed of 3
  // does replace the first element's 2.
  EXPECT_EQ(ai.health, 90.0f);
  EXPECT_EQ(ai.rollSpeed, 3.0f);
}

TEST(LoadoutReader, OffsetTextIsTrimmedAndAnEmptyOneKeepsTheOffset) {
  Fixture f;
  // The second and third weapons have no usable offset text, one being empty and the other holding
  // just a comment. They keep the first weapon's pivot through the shared record.
  ASSERT_TRUE(f.Load(Weapon("<Offset>\n  PIVOT_HEAVY_RAIL \n</Offset>") + Weapon("<Offset/>") +
                         Weapon("<Offset><!-- none --></Offset>"),
                     nullptr));
  ASSERT_EQ(f.recorder.events.size(), 3u);
  for (const testsupport::RecordedEvent& r : f.recorder.events) EXPECT_EQ(PivotAt(r.As<WeaponDesc>().mountOffset), "PIVOT_HEAVY_RAIL");
}

TEST(LoadoutReader, AMissingOrBrokenFileLogsAndLeavesTheOwnerAlone) {
  for (const char* path : {"Assets/LoadOuts/NoSuchFile.xml", "Assets/LoadOuts", ""}) {
    FileLoader loader;
    Recorder recorder(loader);
    LoadoutShipValues ship = FreshShip();
    // A value no file supplies, so a change to the ship would show.
    ship.health = 5.0f;
    LogWatch log;
    FakeAssets assets;
    EXPECT_FALSE(loader.LoadLoadout(path, OwnerTag(ship), &ship, &assets)) << path;
    EXPECT_TRUE(log.Contains("Error: cant find loadOut file")) << path;
    EXPECT_TRUE(recorder.events.empty());
    EXPECT_EQ(ship.health, 5.0f);
    EXPECT_EQ(ship.maxShield, 100.0f);
  }
  // Text that can't be parsed gives the same result and the same log line as a file that can't be
  // opened. The unclosed Weapon must not be published.
  for (const std::string doc : {"", "<L><Weapon>", "no xml at all"}) {
    Fixture f;
    LoadoutShipValues ship = FreshShip();
    LogWatch log;
    EXPECT_FALSE(f.loader.LoadLoadoutText(doc.data(), doc.size(), OwnerTag(ship), &ship, nullptr)) << doc;
    EXPECT_TRUE(log.Contains("Error: cant find loadOut file"));
    EXPECT_TRUE(f.recorder.events.empty());
  }
}

// For CreateMissileDefense, objectType holds the expected defence type, and the other two fields
// are not compared.
struct Request {
  std::string event;
  int objectType;
  int projectileType;
  std::string pivot;
};

struct ShippedLoadout {
  const char* file;
  std::vector<Request> requests;
  float health;  // 0: the file writes no stats
  float shield;
};

TEST(LoadoutReader, TheShippedLoadouts) {
  const std::string L = "PIVOT_PLAYSHIP_GUN_LEFT", R = "PIVOT_PLAYSHIP_GUN_RIGHT", M = "PIVOT_PLAYSHIP_MISSILE";
  const Request flares{"CreateMissileDefense", 16, 0, ""};
  // Requests are listed in the order they are published, because they are compared by index.
  const ShippedLoadout files[] = {
      {"PlayerArsenal1.xml",
       {{"CreateWeapon", 21, 11, L}, {"CreateWeapon", 21, 11, R}, {"CreateWeapon", 22, 14, M}, flares}, 200, 100},
      {"AllyArsenal1.xml", {{"CreateWeapon", 21, 11, L}, {"CreateWeapon", 21, 11, R}, flares}, 80, 60},
      {"FighterArsenal1.xml",
       {{"CreateWeapon", 21, 11, L}, {"CreateWeapon", 21, 11, R}, {"CreateWeapon", 22, 14, M}, flares}, 60, 40},
      {"ScoutArsenal1.xml", {{"CreateWeapon", 21, 11, "PIVOT_SCOUT_GUN"}}, 30, 20},
      {"HeavyArsenal1.xml",
       {{"CreateRailGun", 25, 18, "PIVOT_HEAVY_RAIL"},
        {"CreateWeapon", 21, 11, "PIVOT_HEAVY_GUN_LEFT"},
        {"CreateWeapon", 21, 11, "PIVOT_HEAVY_GUN_RIGHT"},
        {"CreateWeapon", 22, 14, "PIVOT_HEAVY_TURRET"},
        {"CreateMissileDefense", 17, 0, ""}},
       300, 150},
      {"Player_Primary_Weapon_Lasers.xml", {{"CreateWeapon", 21, 11, L}}, 0, 0},
      {"Player_Primary_Weapon_Charge.xml", {{"CreateWeapon", 23, 13, R}}, 0, 0},
      {"Player_Secondar_Weapon_Rail.xml", {{"CreateRailGun", 25, 18, M}}, 0, 0},
      {"Player_SecondaryWeapon_Missile.xml", {{"CreateWeapon", 22, 14, M}}, 0, 0},
      {"Player_Secondary_Weapon_Swarm.xml", {{"CreateSwarmLauncher", 26, 14, M}}, 0, 0},
  };
  // What the weapon builders can build: weapon type and its shot.
  const std::set<std::pair<int, int>> buildable = {{21, 11}, {22, 14}, {23, 13}, {25, 18}, {26, 14}};
  for (const ShippedLoadout& file : files) {
    const std::string path = std::string("Assets/LoadOuts/") + file.file;
    FileLoader loader;
    Recorder recorder(loader);
    FakeAssets assets;
    // An AI ship, so that the personality values are written and their range can be checked below.
    LoadoutShipValues ship = FreshShip(true);
    LogWatch log;
    ASSERT_TRUE(loader.LoadLoadout(path.c_str(), OwnerTag(ship), &ship, &assets)) << path;
    EXPECT_TRUE(log.Lines().empty()) << path;
    // The streamed part is evaluated only when the check fails, so begin() is not dereferenced on
    // an empty set.
    EXPECT_TRUE(assets.unknown.empty()) << path << ": " << *assets.unknown.begin();
    // Must stop on a mismatch, because the loop indexes both lists with the same i.
    ASSERT_EQ(recorder.events.size(), file.requests.size()) << path;
    for (size_t i = 0; i < file.requests.size(); ++i) {
      const Request& want = file.requests[i];
      const testsupport::RecordedEvent& got = recorder.events[i];
      EXPECT_EQ(got.name, want.event) << path << " #" << i;
      if (got.name == "CreateMissileDefense") {
        EXPECT_EQ(got.As<MissileDefenseRequest>().defenseType, want.objectType) << path;
        continue;
      }
      const WeaponDesc& w = got.As<WeaponDesc>();
      EXPECT_EQ(w.objectType, want.objectType) << path << " #" << i;
      EXPECT_EQ(w.projectileType, want.projectileType) << path << " #" << i;
      // The pair is checked against the builders' list as well as the table above, so changing a
      // file and its table row together to a pair that can't be built still fails.
      EXPECT_TRUE(buildable.count({w.objectType, w.projectileType})) << path << " #" << i;
      EXPECT_EQ(PivotAt(w.mountOffset), want.pivot) << path << " #" << i;
      EXPECT_GT(w.damage, 0.0f) << path;
      EXPECT_GT(w.fireInterval, 0.0f) << path;
      EXPECT_GT(w.projectileLife, 0.0f) << path;
      if (w.objectType == 26) { EXPECT_GT(w.range, 0.0f) << "a swarm launcher needs its lock range"; }
    }
    if (file.health > 0) {
      EXPECT_EQ(ship.health, file.health) << path;
      EXPECT_EQ(ship.maxShield, file.shield) << path;
      // Personality values must lie between 0 and 1 in each file that writes stats.
      for (float v : {ship.aggression, ship.caffeine, ship.stormtrooper, ship.grouping}) {
        EXPECT_GE(v, 0.0f) << path;
        EXPECT_LE(v, 1.0f) << path;
      }
    } else {
      // -1 is the health the ship starts with here, so finding it again shows that no stats were
      // written.
      EXPECT_EQ(ship.health, -1.0f) << path << ": an item file leaves the ship's stats alone";
    }
  }
}

}  // namespace
