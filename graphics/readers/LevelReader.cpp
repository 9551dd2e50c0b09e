// The level file: a flat list of named placements, each published as the
// creation event its name selects.

#include <string>

#include "core/DebugConsole.h"
#include "core/Events.h"
#include "graphics/readers/FileLoader.h"
#include "graphics/readers/ReaderXml.h"

namespace {

using tinyxml2::XMLElement;

// Row attribute names, row by row.
constexpr const char* kCells[4][4] = {{"XX", "XY", "XZ", "XW"},
                                      {"YX", "YY", "YZ", "YW"},
                                      {"ZX", "ZY", "ZZ", "ZW"},
                                      {"WX", "WY", "WZ", "WW"}};

// Matches anywhere in the name, so "ASTEROID_LARGE_02" contains both "ASTEROID" and "LARGE".
bool Has(const std::string& name, const char* part) { return name.find(part) != std::string::npos; }

// The four row elements of an entry's transform, or false when the entry
// lacks its transform or one of the rows.
bool Rows(const XMLElement* entry, const XMLElement* rows[4]) {
  const XMLElement* transform = entry->FirstChildElement();
  rows[0] = transform ? transform->FirstChildElement() : nullptr;
  // A missing row makes the rows after it null too, so testing the fourth covers all of them.
  for (int i = 1; i < 4; ++i) rows[i] = rows[i - 1] ? rows[i - 1]->NextSiblingElement() : nullptr;
  return rows[3] != nullptr;
}

// Each entry becomes a matrix, and its name then selects the event. The payloads are locals, so a
// receiver has to copy what it wants to keep.
void PublishLevel(FileLoader& loader, const tinyxml2::XMLDocument& doc) {
  const XMLElement* root = doc.FirstChildElement();
  if (!root) return;
  float last = 0.0f;  // a missing or non-numeric number repeats the last one read
  for (const XMLElement* entry = root->FirstChildElement(); entry; entry = entry->NextSiblingElement()) {
    const char* rawName = entry->Attribute("name");
    const XMLElement* rows[4];
    if (!rawName || !Rows(entry, rows)) {
      LogLineTo("MAIN", std::string("!!! Level entry skipped: ") + (rawName ? rawName : "(no name)"));
      // Skipped before a cell is read, so last still holds the value from the entry before.
      continue;
    }
    LevelPlacement m(1.0f);
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c) {
        if (const auto value = readers::RealAttribute(rows[r], kCells[r][c])) last = *value;
        // last outlives the entry: after ZW = 0 and WX = 7 a missing WY becomes 7, and a missing
        // XX takes the WW of the entry before.
        m[r][c] = last;
      }

    const std::string name = rawName;
    const char* event = nullptr;
    bool onlyPosition = false;
    // The first match wins, so the order counts: "SPACESTATION" also contains "STATION" and has to
    // be tested earlier, and a waypoint whose name contains "STATION" stays a waypoint.
    if (Has(name, "PLAYERSHIP")) event = ev::CreatePlayerShip;
    else if (Has(name, "ENEMYFIGHTER")) event = ev::CreateEnemyFighter;
    else if (Has(name, "CAPITALSHIP")) event = ev::CreateCapitalShip;
    else if (Has(name, "SPACESTATION")) event = ev::CreateSpaceStation;
    else if (Has(name, "SUN")) event = ev::CreateSun;
    else if (Has(name, "ASTEROID")) {
      onlyPosition = true;
      event = Has(name, "MEDIUM") ? ev::CreateMediumAsteroid : Has(name, "LARGE") ? ev::CreateLargeAsteroid : ev::CreateAsteroid;
    } else if (Has(name, "WAYPOINT")) {
      WaypointPlacement waypoint{m, name};
      loader.Publish(ev::CreateWaypoint, &waypoint);
      continue;
    } else if (Has(name, "STATION")) event = ev::CreateStation;
    else if (Has(name, "PICKUP")) event = ev::CreatePickUp;
    // Names that match nothing are passed over without a log line.
    if (!event) continue;

    if (onlyPosition) {
      // Asteroids keep just row W. Their axes go back to identity, so rotation and scale in the
      // file have no effect.
      const glm::vec4 position = m[3];
      m = LevelPlacement(1.0f);
      m[3] = position;
    }
    loader.Publish(event, &m);
  }
}

}  // namespace

void FileLoader::LoadLevel(const char* path) {
  tinyxml2::XMLDocument doc;
  if (readers::LoadContentXml(path, doc)) PublishLevel(*this, doc);
}

void FileLoader::LoadLevelText(const char* text, size_t size) {
  tinyxml2::XMLDocument doc;
  if (doc.Parse(text, size) == tinyxml2::XML_SUCCESS) PublishLevel(*this, doc);
}
